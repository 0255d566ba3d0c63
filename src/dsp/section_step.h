// One step of a second-order section in transposed direct form II (the
// diagram in biquad.h), written once over the sample type T: one double, or
// a vector of doubles (simd.h) with a section lane per lane. Every path that
// runs a section (the per-sample chain, the wavefront runs, the lane group,
// the detectors, the K-weighting) takes its step from here, so that each
// computes the same operations in the same order, bit for bit:
//
//   y  = b0 x + z1
//   z1 = b1 x - a1 y + z2
//   z2 = b2 x - a2 y
//
// The coefficients are any record with fields b0, b1, b2, a1, a2
// (BiquadCoeffs, SectionTaps, SectionLanes), each a T or one double for every
// lane. What a non-finite output does is the caller's: the per-sample chain
// passes its input, a detector counts it as silence, a wavefront run finds
// the non-finite state at the end of its chunk.
#pragma once

#include "dsp/simd.h"

namespace orvane {

// A section's five coefficients as T (a0 divided out).
template <class T>
struct SectionTaps {
    T b0, b1, b2, a1, a2;
};

// A step's output and the section's next state.
template <class T>
struct SectionStep {
    T y, z1, z2;
};

template <class Coeffs, class T>
ORVANE_HOT SectionStep<T> sectionStep(const Coeffs& c, T x, T z1, T z2)
{
    const T y = c.b0 * x + z1;
    return {y, c.b1 * x - c.a1 * y + z2, c.b2 * x - c.a2 * y};
}

} // namespace orvane
