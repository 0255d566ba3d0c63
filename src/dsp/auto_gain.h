// MATCH: keeps the wet signal as loud as the dry one, by K-weighted RMS.
//
//   dry L/R ──▶ K-weighting ──▶ mean square ──▶ one-pole (cp) ──▶ dryPower ──▶ rd ─┐
//   wet L/R ──▶ K-weighting ──▶ mean square ──▶ one-pole (cp) ──▶ wetPower ──▶ rw ─┴▶ target
//   target ──▶ one-pole (cg) ──▶ matchGain ──▶ x wet L/R
//
// The target is rd/rw within -12..+12 dB while the dry signal is above about
// -55 dBFS, unity once it falls below about -66 dBFS, and the current gain in
// between, so fades and pauses neither pump nor jump.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/k_weighting.h"

namespace orvane {

// Rate-dependent constants: the weighting filters and the power (0.35 s) and
// gain (0.16 s) smoothing coefficients.
struct AutoGainCoeffs {
    KWeightingCoeffs weighting;
    float cp = 0.0f;
    float cg = 0.0f;
};

// Constants for sample rate fs (clamped to 8000..384000 Hz). Control thread
// (from setSampleRate); no allocation.
AutoGainCoeffs designAutoGain(double fs);

// Filter state per signal and channel, the smoothed mean squares and the gain.
struct AutoGainState {
    KWeightingState dryL;
    KWeightingState dryR;
    KWeightingState wetL;
    KWeightingState wetR;
    float dryPower = 0.0f;
    float wetPower = 0.0f;
    float matchGain = 1.0f;
};

// Clears the filters and powers and sets the gain to 1. Audio thread (or any
// thread while the audio thread is not running).
void resetAutoGain(AutoGainState& s);

// The readout of the current gain, 20 log10(max(matchGain, 0.0001)) dB. Only
// the value after a block's last sample is shown, so the driver computes it
// once per block rather than per sample.
float autoGainReadoutDb(const AutoGainState& s);

// One sample: dryL/dryR is the sanitised input, wetL/wetR the signal after the
// character stage, scaled in place by the new gain. A non-finite gain
// restarts at 1 (used for this sample); a non-finite power restarts at 0.
// Audio thread.
void autoGainStep(const AutoGainCoeffs& c, AutoGainState& s, float dryL, float dryR, float& wetL,
                   float& wetR);

namespace match {
constexpr float kDryActive = 0.00178f;  // about -55 dBFS: follow the dry level above this
constexpr float kWetActive = 0.00001f;  // below this the wet level is too small to divide by
constexpr float kDrySilent = 0.0005f;   // about -66 dBFS: return to unity below this
constexpr float kMinMatch = 0.2511886f; // -12 dB
constexpr float kMaxMatch = 3.9810717f; // +12 dB

// One-pole smoothing of a mean square; a non-finite result restarts at 0
// instead of holding the stage forever.
inline void smoothPower(float& power, float target, float coeff)
{
    power += (target - power) * coeff;
    if (!std::isfinite(power)) power = 0.0f;
}

} // namespace match

// The part of autoGainStep after the K-weighting: the K-weighted dry pair
// kd and wet pair kw to the smoothed powers and the gain, which scales the
// wet pair. Audio thread.
inline void matchFromWeighted(const AutoGainCoeffs& c, AutoGainState& s, float kdL, float kdR, float kwL,
                              float kwR, float& wetL, float& wetR)
{
    using namespace match;
    const float pd = (kdL * kdL + kdR * kdR) * 0.5f;
    const float pw = (kwL * kwL + kwR * kwR) * 0.5f;
    smoothPower(s.dryPower, pd, c.cp);
    smoothPower(s.wetPower, pw, c.cp);

    const float rd = std::sqrt(std::max(s.dryPower, 0.0f));
    const float rw = std::sqrt(std::max(s.wetPower, 0.0f));
    float target;
    if (rd >= kDryActive && rw >= kWetActive) {
        target = std::clamp(rd / rw, kMinMatch, kMaxMatch);
    } else if (rd < kDrySilent) {
        target = 1.0f;
    } else {
        target = s.matchGain; // hold
    }

    s.matchGain += (target - s.matchGain) * c.cg;
    if (!std::isfinite(s.matchGain)) s.matchGain = 1.0f;

    wetL *= s.matchGain;
    wetR *= s.matchGain;
}

} // namespace orvane
