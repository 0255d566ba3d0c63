// e^x and log10(x) for the filter designs and the detector
// law, which run on the audio thread whenever a dynamic band moves (every 8
// or 16 samples per band). The same arithmetic everywhere, so the DLL and
// the .so design the same coefficients, and the same arithmetic for one
// double as for each lane of a vector of doubles (simd.h), so that the audio
// thread may design several bands side by side and get what one at a time
// gives, bit for bit; within a few units in the last place of the library
// functions. Pure; any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/simd.h"

namespace orvane {

// e^x: x = k ln 2 + r with |r| <= ln 2 / 2 (ln 2 split in two parts, so r
// is exact), e^r from its Taylor series to r^13 (remainder below 2e-18), then
// scaled by 2^k (k from -1021 to 1023 in the range left, so 2^k is a normal
// double and the scaling exact). Overflows to +inf, underflows to 0, NaN
// stays NaN.
template <class T, class = typename LaneTraits<T>::Mask>
ORVANE_HOT T designExp(T x)
{
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2High = 6.93147180369123816490e-01; // 32 significant bits: k * high is exact
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kRoundShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const LaneMask<T> inRange = (x > constant<T>(-708.0)) & (x <= constant<T>(709.0));
    const T xr = choose<T>(inRange, x, constant<T>(0.0)); // keeps 2^k normal in the lanes left out
    const T shifted = xr * kLog2e + kRoundShift;
    const T k = shifted - kRoundShift;
    const T r = (xr - k * kLn2High) - k * kLn2Low;
    // Estrin's scheme: the terms in pairs, the pairs in powers of r^2.
    const T r2 = r * r;
    const T r4 = r2 * r2;
    const T r8 = r4 * r4;
    const T p01 = 1.0 + r;
    const T p23 = 1.0 / 2 + r * (1.0 / 6);
    const T p45 = 1.0 / 24 + r * (1.0 / 120);
    const T p67 = 1.0 / 720 + r * (1.0 / 5040);
    const T p89 = 1.0 / 40320 + r * (1.0 / 362880);
    const T p1011 = 1.0 / 3628800 + r * (1.0 / 39916800);
    const T p1213 = 1.0 / 479001600 + r * (1.0 / 6227020800);
    const T q0 = p01 + r2 * p23;
    const T q1 = p45 + r2 * p67;
    const T q2 = p89 + r2 * p1011;
    const T e = (q0 + r4 * q1) + r8 * (q2 + r4 * p1213);
    // k is in the low bits of `shifted`; 2^k has the biased exponent k + 1023.
    const auto power = (bitsOf(shifted) - bitsOf(constant<T>(kRoundShift)) + 1023) << 52;
    const T scaled = e * fromBits<T>(power);
    // Beyond the range: +inf above, 0 below, NaN as it came.
    const T outside = choose<T>(x > constant<T>(709.0), constant<T>(HUGE_VAL), choose<T>(x == x, constant<T>(0.0), x));
    return choose<T>(inRange, scaled, outside);
}

// log10(x) for a positive normal x: x = 2^e m with m in [sqrt(1/2), sqrt(2)),
// ln m = 2 atanh(f) with f = (m - 1) / (m + 1), |f| < 0.172, from its series
// to f^19 (remainder below 1e-17). Zero, negative, subnormal or non-finite x
// go to the library function, which the callers never give.
template <class T, class = typename LaneTraits<T>::Mask>
ORVANE_HOT T designLog10(T x)
{
    const LaneMask<T> normal = (x >= constant<T>(2.2250738585072014e-308)) & (x <= constant<T>(1.7976931348623157e308));
    const T xn = choose<T>(normal, x, constant<T>(1.0));
    const auto bits = bitsOf(xn);
    // The exponent as a double, through the bits of 2^52 + 2^51 + e (exact).
    constexpr double kIntShift = 6755399441055744.0;
    const auto biased = (bits >> 52) & 0x7ff;
    T e = fromBits<T>(bitsOf(constant<T>(kIntShift)) + biased) - (kIntShift + 1023.0);
    T m = fromBits<T>((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL); // m in [1, 2)
    const LaneMask<T> high = m > constant<T>(1.4142135623730951);
    m = choose<T>(high, m * 0.5, m);
    e = choose<T>(high, e + 1.0, e);
    const T f = (m - 1.0) / (m + 1.0);
    const T s = f * f;
    const T s2 = s * s;
    const T s4 = s2 * s2;
    const T s8 = s4 * s4;
    const T p0 = 1.0 + s * (1.0 / 3);
    const T p1 = 1.0 / 5 + s * (1.0 / 7);
    const T p2 = 1.0 / 9 + s * (1.0 / 11);
    const T p3 = 1.0 / 13 + s * (1.0 / 15);
    const T p4 = 1.0 / 17 + s * (1.0 / 19);
    const T series = (p0 + s2 * p1) + s4 * (p2 + s2 * p3) + s8 * p4;
    constexpr double kLn2High = 6.93147180369123816490e-01; // e * high is exact
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kLog10e = 0.4342944819032518;
    T result = (e * kLn2High + (e * kLn2Low + 2.0 * f * series)) * kLog10e;
    if (__builtin_expect(!anyOf(notMask(normal)), 1)) return result;
    if constexpr (LaneTraits<T>::kLanes == 1) {
        return std::log10(x);
    } else {
        for (int i = 0; i < LaneTraits<T>::kLanes; ++i)
            if (!normal[i]) result[i] = std::log10(x[i]);
        return result;
    }
}

// For one double; a float argument becomes a double here.
ORVANE_HOT double designExp(double x) { return designExp<double>(x); }
ORVANE_HOT double designLog10(double x) { return designLog10<double>(x); }

} // namespace orvane
