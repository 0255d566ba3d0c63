// The band filter designer and the response evaluator: the single source of
// coefficients for the audio path, the parameter path and the editor curves.
//
//   BandSettings ─prepareBandDesign(rate)─▶ BandDesignInputs (cached per band)
//                └─designBandPrepared(gain scale, dynamic offset, TIGHT)─▶ up to 8 sections
//   sections ─cascadeResponseDb(hz)─▶ magnitude in dB (the same design the audio runs)
//
// Every function here is pure (no state, no allocation, no locks, no I/O) and
// may be called from any thread, the audio thread included.
#pragma once

#include "dsp/biquad.h"
#include "dsp/engine_settings.h"

namespace orvane {

// Rate-dependent terms of one band that do not depend on gain or the dynamic offset.
struct BandDesignInputs {
    double rate;   // design rate, clamped to 8000..768000
    double f0;     // freq clamped to 12..0.485*rate
    double qb;     // q clamped to 0.15..36
    double omega;  // 2*pi*f0/rate
    double sinW, cosW;
    double sinHalfSquared; // sin^2(omega/2), for the matched forms
};

// Any thread. The design rate is the host rate, doubled in NAT 2X.
BandDesignInputs prepareBandDesign(const BandSettings& band, double designRate);

// Any thread, audio thread included. Resets out[0..7] to identitySection(), then
// fills the active sections (each with bypassed cleared and through the stability
// guard) and returns their count (0..8). Off bands and bell, shelf or tilt bands
// whose effective gain is below 0.005 dB return 0.
int designBandPrepared(const BandSettings& band, const BandDesignInputs& in, float scale,
                       double dynOffsetDb, bool tight, BiquadCoeffs out[kMaxSections]);

// Any thread: prepareBandDesign followed by designBandPrepared.
int designBand(const BandSettings& band, float scale, double dynOffsetDb, double designRate,
               bool tight, BiquadCoeffs out[kMaxSections]);

// Any thread. Non-finite coefficients become the identity with bypassed set;
// poles on or past the unit circle are pulled just inside it, or, when that moves
// a1 or a2 by more than 1e-8, the section becomes identity coefficients with its
// bypassed flag left as it was.
void applyStabilityGuard(BiquadCoeffs& c);

// Any thread. RBJ band-passes with a 0 dB peak at the host rate fs (never
// doubled), f = freq clamped to 16..0.45*fs.
// Detector: Q = q clamped to 0.5..6, bypassed false, no guard.
BiquadCoeffs designDetectorBandPass(const BandSettings& band, double fs);
// Solo: Q = q clamped to 0.7..12, bypassed false, then the stability guard.
BiquadCoeffs designSoloBandPass(const BandSettings& band, double fs);

// Any thread. |H(e^jw)|^2 of one section: 1 for a bypassed section or when the
// denominator is below 1e-24 or not finite, else max(num/den, 1e-12).
double sectionPowerResponse(const BiquadCoeffs& c, double omega);

// Any thread. Magnitude in dB of the first `count` sections at hz, with hz clamped
// to 10..0.49*hostRate and evaluated at omega = 2*pi*fe/designRate.
double cascadeResponseDb(const BiquadCoeffs* sections, int count, double hz, double designRate,
                         double hostRate);

} // namespace orvane
