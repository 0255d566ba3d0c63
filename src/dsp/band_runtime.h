// The audio thread's view of one band: its cascade and state, its detector
// and its solo band-pass.
//
//   sections[0..activeSections-1]  designed coefficients, run in order
//   packed[i]                      the same, each coefficient in both lanes
//   slots[i].z1, z2                lane 0 the left or mid slot (MID, LEFT),
//                                  lane 1 the right or side slot (SIDE, RIGHT)
#pragma once

#include "dsp/biquad.h"
#include "dsp/filter_design.h"
#include "dsp/section_step.h"
#include "dsp/simd.h"

namespace orvane {

// A section's coefficients, each in both lanes.
using PackedSection = SectionTaps<Double2>;

struct SectionSlots {
    Double2 z1 = {0.0, 0.0};
    Double2 z2 = {0.0, 0.0};
};

struct BandRuntime {
    BiquadCoeffs sections[kMaxSections];
    PackedSection packed[kMaxSections];
    SectionSlots slots[kMaxSections];
    int activeSections = 0;
    bool anyBypassed = false;  // some active section is skipped
    BandDesignInputs design{}; // cached terms of the last design at the design rate

    BiquadCoeffs detector;     // band-pass at the host rate, single-channel state
    BiquadState detectorState;
    BiquadCoeffs solo;         // band-pass at the host rate for the listen path
    SectionSlots soloSlots;

    double powerEnv = 0.0;     // smoothed power of the detector signal
    double absEnv = 0.0;       // smoothed absolute value of the detector signal
    double dynOffsetDb = 0.0;  // current dynamic offset, used by every design
    bool slotsMidSide = false; // the section states are those of a mid/side pair
};

// Designs the band with `offsetDb` into its own sections; state is untouched.
ORVANE_HOT void redesignBand(BandRuntime& band, const BandSettings& settings, float scale,
                         double offsetDb, bool tight)
{
    band.activeSections =
        designBandPrepared(settings, band.design, scale, offsetDb, tight, band.sections);
    band.anyBypassed = false;
    for (int i = 0; i < band.activeSections; ++i) {
        const BiquadCoeffs& c = band.sections[i];
        band.packed[i] = {splat(c.b0), splat(c.b1), splat(c.b2), splat(c.a1), splat(c.a2)};
        band.anyBypassed = band.anyBypassed || c.bypassed;
    }
}

// Clears every state of the band; coefficients survive.
ORVANE_HOT void clearBandState(BandRuntime& band)
{
    for (SectionSlots& s : band.slots) s = SectionSlots{};
    band.detectorState = BiquadState{};
    band.soloSlots = SectionSlots{};
    band.powerEnv = 0.0;
    band.absEnv = 0.0;
    band.dynOffsetDb = 0.0;
}

} // namespace orvane
