// A dynamic band's detector: its band-pass step and the two envelopes that
// follow the band-passed signal (its power and its magnitude), written once
// over the sample type T, one double or a vector of doubles with a band per
// lane. The per-sample group (dynamics.h) and the lane group take their
// detector from here, so both compute the same, bit for bit.
#pragma once

#include <cmath>

#include "dsp/section_step.h"
#include "dsp/simd.h"

namespace orvane {

// The envelopes of one detector: the smoothed power and the smoothed
// absolute value of the detector signal.
template <class T>
struct Envelopes {
    T power, magnitude;
};

// The detector band-pass's step: a non-finite output counts as silence, and
// clears the state.
template <class Coeffs, class T>
ORVANE_HOT SectionStep<T> detectorStepOf(const Coeffs& c, T x, T z1, T z2)
{
    const SectionStep<T> s = sectionStep(c, x, z1, z2);
    if constexpr (LaneTraits<T>::kLanes == 1) {
        if (__builtin_expect(!std::isfinite(s.y), 0)) return {0.0, 0.0, 0.0};
        return s;
    } else {
        const LaneMask<T> finite = finiteOf(s.y);
        const T zero{};
        return {finite ? s.y : zero, finite ? s.z1 : zero, finite ? s.z2 : zero};
    }
}

// One envelope's step towards x: the attack coefficient while x is above it,
// the release coefficient otherwise. The coefficients by reference: the
// per-sample path then loads only the one it takes.
template <class T>
ORVANE_HOT T followedOf(T envelope, T x, const T& attack, const T& release)
{
    return envelope + (x - envelope) * (x > envelope ? attack : release);
}

// |y|: for one double the library's, which stays in the vector registers.
template <class T>
ORVANE_HOT T magnitudeOf(T y)
{
    if constexpr (LaneTraits<T>::kLanes == 1) return std::fabs(y);
    else return absOf(y);
}

// Both envelopes' step on the detector's output y.
template <class T>
ORVANE_HOT Envelopes<T> followEnvelopes(Envelopes<T> e, T y, const T& attack, const T& release)
{
    const T power = y * y;
    const T magnitude = magnitudeOf(y);
    return {followedOf(e.power, power, attack, release), followedOf(e.magnitude, magnitude, attack, release)};
}

} // namespace orvane
