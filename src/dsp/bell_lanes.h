// The bell design (RBJ form) and the stability guard, written once over T:
// one double (the designer, filter_design.cpp) or a vector of doubles, a band
// per lane (the dynamic bands' redesigns on the audio thread,
// dynamic_lanes.h). Every lane computes what the scalar code computes, bit
// for bit: decisions become choices between results computed in every lane.
// `Width` is the width of the kernel's vectors (sqrtOf); 1 for a double.
// Pure; any thread.
#pragma once

#include <type_traits>

#include "dsp/design_math.h"
#include "dsp/simd.h"

namespace orvane {

namespace bell_design {
constexpr double kMinGainDb = 0.005; // below this a gain band has no sections
constexpr double kSwitch = 0.12;     // bells above 0.12*R use the matched form
} // namespace bell_design

// One section's coefficients (a0 divided out) and whether processing skips it.
template <class T>
struct SectionLanes {
    T b0, b1, b2, a1, a2;
    LaneMask<T> bypassed;
};

// What a bell design reads: the band's prepared terms at the design rate
// (BandDesignInputs), its gain in dB, the global scale and its dynamic offset.
template <class T>
struct BellInputs {
    T rate, f0, qb, sinW, cosW;
    T gainDb, scale, offsetDb;
};

// x < lo ? lo : (x > hi ? hi : x); NaN passes through.
template <class T, class Bound>
ORVANE_HOT T clampOf(T x, Bound lo, Bound hi)
{
    T l, h;
    if constexpr (std::is_same_v<Bound, T>) {
        l = lo;
        h = hi;
    } else {
        l = constant<T>(lo);
        h = constant<T>(hi);
    }
    return choose<T>(x < l, l, choose<T>(x > h, h, x));
}

// std::max, NaN handling included: a unless a < b.
template <class T>
ORVANE_HOT T maxOf(T a, T b)
{
    return choose<T>(a < b, b, a);
}

// Divided through by a0: one division and five products.
template <class T>
ORVANE_HOT SectionLanes<T> normalizedLanes(T b0, T b1, T b2, T a0, T a1, T a2)
{
    const T inverse = 1.0 / a0;
    return {b0 * inverse, b1 * inverse, b2 * inverse, a1 * inverse, a2 * inverse, LaneMask<T>{}};
}

// A = 10^(g/40), the amplitude term of the RBJ forms, as e^(g ln 10 / 40):
// dynamic bands redesign often.
template <class T>
ORVANE_HOT T shelfAmplitudeOf(T gainDb)
{
    constexpr double kLn10Over40 = 2.302585092994046 / 40.0;
    return designExp(gainDb * kLn10Over40);
}

// The RBJ cookbook peaking form (bilinear transform of the analog prototype,
// pre-warped at f0). A = 10^(g/40), alpha = sin(w)/(2Q).
template <class T>
ORVANE_HOT SectionLanes<T> rbjPeakingOf(T A, T alpha, T cosW)
{
    return normalizedLanes<T>(1.0 + alpha * A, -2.0 * cosW, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cosW,
                              1.0 - alpha / A);
}

// Stability guard: non-finite coefficients become the identity with bypassed
// set; poles on or past the unit circle are pulled just inside it, or, when
// that moves a1 or a2 by more than 1e-8, the section becomes identity
// coefficients with bypassed clear (audio passes rather than rings).
template <class T>
ORVANE_HOT SectionLanes<T> guardedOf(SectionLanes<T> c)
{
    const LaneMask<T> finite = finiteOf(c.b0) & finiteOf(c.b1) & finiteOf(c.b2) & finiteOf(c.a1) & finiteOf(c.a2);
    constexpr double kEdge = 0.9999995;
    const LaneMask<T> edge = (absOf(c.a2) >= constant<T>(kEdge)) | (absOf(c.a1) >= (c.a2 + 1.0) * kEdge);
    const T a2 = clampOf(c.a2, -0.999999999, 0.999999999);
    const T m = (a2 + 1.0) * 0.9999999999;
    const T a1 = clampOf(c.a1, -m, m);
    const LaneMask<T> tooFar = maxOf<T>(absOf(a2 - c.a2), absOf(a1 - c.a1)) > constant<T>(1e-8);
    const LaneMask<T> identity = notMask(finite) | (edge & tooFar);
    const LaneMask<T> pulled = finite & edge & notMask(tooFar);
    const T zero = constant<T>(0.0);
    return {choose<T>(identity, constant<T>(1.0), c.b0),
            choose<T>(identity, zero, c.b1),
            choose<T>(identity, zero, c.b2),
            choose<T>(identity, zero, choose<T>(pulled, a1, c.a1)),
            choose<T>(identity, zero, choose<T>(pulled, a2, c.a2)),
            notMask(finite)};
}

// The effective gain clamped to +-30 dB; below kMinGainDb the bell has no
// section.
template <class T>
ORVANE_HOT T bellGainOf(const BellInputs<T>& in)
{
    return clampOf(in.gainDb * in.scale + in.offsetDb, -30.0, 30.0);
}

// TIGHT narrows the bell as it moves: strongly while the dynamics cut, gently
// for static boosts and cuts.
template <class T>
ORVANE_HOT T bellQOf(const BellInputs<T>& in, T g, bool tight)
{
    if (!tight) return in.qb;
    const T cut = in.qb * (1.0 + 0.18 * absOf(in.offsetDb) + 0.03 * maxOf<T>(-in.gainDb, constant<T>(0.0)));
    const T boost = in.qb * (1.0 + 0.05 * g);
    const T still = in.qb * (1.0 + 0.035 * absOf(g));
    const T q = choose<T>(in.offsetDb < constant<T>(-0.05), cut, choose<T>(g > constant<T>(0.0), boost, still));
    return clampOf(q, 0.15, 36.0);
}

// Whether the bell takes the matched form (above 0.12 of the design rate,
// unless that has no real numerator).
template <class T>
ORVANE_HOT LaneMask<T> bellWantsMatched(const BellInputs<T>& in)
{
    return notMask(in.f0 <= bell_design::kSwitch * in.rate);
}

// The RBJ bell through the guard, for the lanes that do not take the matched
// form; `active` is clear where the gain is too small for a section.
template <class T>
ORVANE_HOT SectionLanes<T> rbjBellOf(const BellInputs<T>& in, bool tight, LaneMask<T>& active)
{
    const T g = bellGainOf(in);
    active = notMask(absOf(g) < constant<T>(bell_design::kMinGainDb)); // NaN designs, as the scalar code
    const T q = bellQOf(in, g, tight);
    return guardedOf<T>(rbjPeakingOf<T>(shelfAmplitudeOf(g), in.sinW / (2.0 * q), in.cosW));
}

} // namespace orvane
