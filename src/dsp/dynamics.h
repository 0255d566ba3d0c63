// Dynamic bands: a detector band-pass follows the level around the band's
// frequency, and above the threshold the band's gain moves by up to its
// dynamic range. Audio thread only, apart from the display value.
#pragma once

#include <atomic>
#include <cmath>

#include "dsp/band_runtime.h"
#include "dsp/envelope_follower.h"
#include "dsp/simd.h"
#include "dsp/engine_settings.h"

namespace orvane {

// Envelope smoothing of one mode: c(tau) = 1 - e^(-1/(fs tau)).
struct EnvelopeTiming {
    double attack = 0.0;
    double release = 0.0;
};

struct DynamicsTiming {
    EnvelopeTiming smooth; // 10 ms attack, 110 ms release
    EnvelopeTiming tight;  // 2 ms attack, 55 ms release
};

DynamicsTiming designDynamicsTiming(double fs);

// On, a range of more than 0.05 dB either way, and a shape whose gain can move
// (bell, shelves, tilt).
bool isDynamicBand(const BandSettings& band);

// The detector level in dB from the envelopes: 20 log10 of the RMS, or in
// TIGHT of 0.35 RMS + 0.65 peak, floored at 1e-6. Pure.
double detectorLevelDb(double powerEnv, double absEnv, bool tight);

// The offset a dynamic band moves towards at detector level `levelDb`, and the
// fraction of the remaining distance it moves per update.
void dynamicTarget(const BandSettings& band, double levelDb, bool tight, double& target,
                   double& speed);

// What every redesign of a band on the audio thread needs besides the band.
struct DesignContext {
    float scale = 1.0f;
    bool tight = true;
};

// The detector's input from the pair entering the band, by the lanes the
// band touches in its domain (mid_side_domain.h): lane 0 or lane 1 itself;
// for a stereo band the mid, (l + r) / 2, which in the mid/side domain is
// m sqrt(1/2).
template <int LaneRoute>
ORVANE_HOT double detectorInput(Double2 pair, bool midSide)
{
    constexpr double kSqrtHalf = 0.7071067811865476;
    switch (LaneRoute) {
    case kRouteLeft: return pair[0];
    case kRouteRight: return pair[1];
    default: return midSide ? pair[0] * kSqrtHalf : (pair[0] + pair[1]) * 0.5;
    }
}

// Once per base-rate sample for a dynamic band, before its sections run: the
// detector band-pass and both envelopes.
ORVANE_HOT void followDetector(BandRuntime& band, const EnvelopeTiming& t, double x)
{
    const SectionStep<double> d = detectorStepOf(band.detector, x, band.detectorState.z1, band.detectorState.z2);
    band.detectorState.z1 = d.z1;
    band.detectorState.z2 = d.z2;
    const Envelopes<double> e = followEnvelopes(Envelopes<double>{band.powerEnv, band.absEnv}, d.y, t.attack, t.release);
    band.powerEnv = e.power;
    band.absEnv = e.magnitude;
}

// At update phase 0 (every 8th sample in TIGHT, every 16th in SMOOTH): the
// level against the threshold moves the offset, and the band is redesigned.
void updateDynamicOffset(BandRuntime& band, const BandSettings& settings,
                         const DesignContext& context, std::atomic<float>& displayDb);

// For a band that is on but not dynamic: a leftover offset goes back to 0 and
// the band is redesigned once at its static settings.
void settleStaticBand(BandRuntime& band, const BandSettings& settings, const DesignContext& context,
                      std::atomic<float>& displayDb);

} // namespace orvane
