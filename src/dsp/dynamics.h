// Dynamic bands: a detector band-pass follows the level around the band's
// frequency, and above the threshold the band's gain moves by up to its
// dynamic range. Audio thread only, apart from the display value.
#pragma once

#include <atomic>

#include "dsp/band_runtime.h"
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

// The offset a dynamic band moves towards at detector level `levelDb`, and the
// fraction of the remaining distance it moves per update.
void dynamicTarget(const BandSettings& band, double levelDb, bool tight, double& target,
                   double& speed);

// What every redesign of a band on the audio thread needs besides the band.
struct DesignContext {
    float scale = 1.0f;
    bool tight = true;
};

// Once per base-rate sample for a dynamic band, before its sections run:
// detector, envelopes and, when `redesignNow` (update phase 0), the new offset
// and the band's redesign. (l, r) is the pair entering the band.
void dynamicUpdate(BandRuntime& band, const BandSettings& settings, const EnvelopeTiming& timing,
                   const DesignContext& context, bool redesignNow, double l, double r,
                   std::atomic<float>& displayDb);

// For a band that is on but not dynamic: a leftover offset goes back to 0 and
// the band is redesigned once at its static settings.
void settleStaticBand(BandRuntime& band, const BandSettings& settings, const DesignContext& context,
                      std::atomic<float>& displayDb);

} // namespace orvane
