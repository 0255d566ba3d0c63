// The audio thread's view of one band: its cascade and state, its detector
// and its solo band-pass.
//
//   sections[0..activeSections-1]  designed coefficients, run in order
//   slots[i].z1[0], z2[0]          left slot  (also MID and LEFT routes)
//   slots[i].z1[1], z2[1]          right slot (also SIDE and RIGHT routes)
#pragma once

#include "dsp/biquad.h"
#include "dsp/filter_design.h"

namespace orvane {

// The two state slots of a section, laid out so that left and right sit in
// one vector register.
struct alignas(16) SectionSlots {
    double z1[2] = {0.0, 0.0};
    double z2[2] = {0.0, 0.0};
};

struct BandRuntime {
    BiquadCoeffs sections[kMaxSections];
    SectionSlots slots[kMaxSections];
    int activeSections = 0;
    BandDesignInputs design{}; // cached terms of the last design at the design rate

    BiquadCoeffs detector;     // band-pass at the host rate, single-channel state
    BiquadState detectorState;
    BiquadCoeffs solo;         // band-pass at the host rate for the listen path
    SectionSlots soloSlots;

    double powerEnv = 0.0;     // smoothed power of the detector signal
    double absEnv = 0.0;       // smoothed absolute value of the detector signal
    double dynOffsetDb = 0.0;  // current dynamic offset, used by every design
};

// Clears every state of the band; coefficients survive.
inline void clearBandState(BandRuntime& band)
{
    for (SectionSlots& s : band.slots) s = SectionSlots{};
    band.detectorState = BiquadState{};
    band.soloSlots = SectionSlots{};
    band.powerEnv = 0.0;
    band.absEnv = 0.0;
    band.dynOffsetDb = 0.0;
}

} // namespace orvane
