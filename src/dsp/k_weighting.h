// The BS.1770 K-weighting: a high shelf (the head's acoustic effect, about
// +4 dB above 2 kHz) followed by the RLB high-pass (about 38 Hz), used to
// compare the loudness of the dry and the wet signal.
//
//   x ──▶ shelf (TDF2, f64) ──▶ round to f32 ──▶ high-pass (TDF2, f64) ──▶ round to f32 ──▶ y
#pragma once

#include "dsp/biquad.h"

namespace orvane {

struct KWeightingCoeffs {
    BiquadCoeffs shelf;
    BiquadCoeffs highPass;
};

// Both sections for sample rate fs (clamped to 8000..384000 Hz). Control
// thread (from setSampleRate) or audio thread; no allocation.
KWeightingCoeffs designKWeighting(double fs);

// One channel's filter state.
struct KWeightingState {
    BiquadState shelf;
    BiquadState highPass;
};

// One sample through both sections. A section whose result is not finite
// clears its state and passes its input on. Audio thread.
inline float kWeight(const KWeightingCoeffs& c, KWeightingState& s, float x)
{
    const float shelved = static_cast<float>(biquadStep(c.shelf, s.shelf, x));
    return static_cast<float>(biquadStep(c.highPass, s.highPass, shelved));
}

} // namespace orvane
