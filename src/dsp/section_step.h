// One step of a second-order section in transposed direct form II (the
// diagram in biquad.h), written once over the sample type T: one double, or
// a vector of doubles (simd.h) with a section lane per lane. Every path that
// runs a section (the per-sample chain, the wavefront runs, the lane group,
// the detectors, the K-weighting) takes its step from here, so that each
// computes the same operations in the same order, bit for bit. One copy
// stays apart: biquadStep (biquad.h), the step of the per-sample model and
// of the K-weighting's scalar path, is read by the kernel units before their
// target pragma (kernel_baseline_headers.h), and a template read there would
// be compiled for the baseline in the vector paths too; it spells out the
// same operations in the same order, and the equivalence tests hold the two
// equal.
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

// The step with the five coefficients, each a T or one double. By
// reference: with values the compiler scheduled the wavefront runs
// differently (and slower), though they computed the same.
template <class C, class T>
ORVANE_HOT SectionStep<T> sectionStepOf(const C& b0, const C& b1, const C& b2, const C& a1, const C& a2, const T& x,
                                        const T& z1, const T& z2)
{
    const T y = b0 * x + z1;
    return {y, b1 * x - a1 * y + z2, b2 * x - a2 * y};
}

// The step with the coefficients of a record.
template <class Coeffs, class T>
ORVANE_HOT SectionStep<T> sectionStep(const Coeffs& c, const T& x, const T& z1, const T& z2)
{
    return sectionStepOf(c.b0, c.b1, c.b2, c.a1, c.a2, x, z1, z2);
}

} // namespace orvane
