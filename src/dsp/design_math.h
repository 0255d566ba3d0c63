// e^x and log10(x) for the filter designs and the detector law, which run on
// the audio thread whenever a dynamic band moves (every 8 or 16 samples per
// band). The same arithmetic everywhere, so the DLL and the .so design the
// same coefficients; within a few units in the last place of the library
// functions. Pure; any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvane {

// e^x: x = k ln 2 + r with |r| <= ln 2 / 2 (ln 2 split in two parts, so r
// is exact), e^r from its Taylor series to r^13 (remainder below 2e-18), then
// scaled by 2^k. Overflows to +inf, underflows to 0, NaN stays NaN.
inline double designExp(double x)
{
    if (!(x > -708.0)) return x != x ? x : 0.0; // NaN, or below the normal range
    if (x > 709.0) return HUGE_VAL;
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2High = 6.93147180369123816490e-01; // 32 significant bits: k * high is exact
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kRoundShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const double k = (x * kLog2e + kRoundShift) - kRoundShift;
    const double r = (x - k * kLn2High) - k * kLn2Low;
    // Estrin's scheme: the terms in pairs, the pairs in powers of r^2.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double p01 = 1.0 + r;
    const double p23 = 1.0 / 2 + r * (1.0 / 6);
    const double p45 = 1.0 / 24 + r * (1.0 / 120);
    const double p67 = 1.0 / 720 + r * (1.0 / 5040);
    const double p89 = 1.0 / 40320 + r * (1.0 / 362880);
    const double p1011 = 1.0 / 3628800 + r * (1.0 / 39916800);
    const double p1213 = 1.0 / 479001600 + r * (1.0 / 6227020800);
    const double q0 = p01 + r2 * p23;
    const double q1 = p45 + r2 * p67;
    const double q2 = p89 + r2 * p1011;
    const double e = (q0 + r4 * q1) + r8 * (q2 + r4 * p1213);
    // 2^k in two factors, so that k near the ends of the range stays normal.
    const int64_t half = static_cast<int64_t>(k) / 2;
    const auto power = [](int64_t n) {
        const uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
        double p;
        std::memcpy(&p, &bits, sizeof p);
        return p;
    };
    return e * power(half) * power(static_cast<int64_t>(k) - half);
}

// log10(x) for a positive normal x: x = 2^e m with m in [sqrt(1/2), sqrt(2)),
// ln m = 2 atanh(f) with f = (m - 1) / (m + 1), |f| < 0.172, from its series
// to f^19 (remainder below 1e-17). Zero, negative, subnormal or non-finite x
// go to the library function, which the callers never give.
inline double designLog10(double x)
{
    if (!(x >= 2.2250738585072014e-308) || !(x <= 1.7976931348623157e308)) return std::log10(x);
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int e = static_cast<int>(bits >> 52) - 1023;
    bits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL; // m in [1, 2)
    double m;
    std::memcpy(&m, &bits, sizeof m);
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++e;
    }
    const double f = (m - 1.0) / (m + 1.0);
    const double s = f * f;
    const double s2 = s * s;
    const double s4 = s2 * s2;
    const double s8 = s4 * s4;
    const double p0 = 1.0 + s * (1.0 / 3);
    const double p1 = 1.0 / 5 + s * (1.0 / 7);
    const double p2 = 1.0 / 9 + s * (1.0 / 11);
    const double p3 = 1.0 / 13 + s * (1.0 / 15);
    const double p4 = 1.0 / 17 + s * (1.0 / 19);
    const double series = (p0 + s2 * p1) + s4 * (p2 + s2 * p3) + s8 * p4;
    constexpr double kLn2High = 6.93147180369123816490e-01; // e * high is exact
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kLog10e = 0.4342944819032518;
    const double ed = static_cast<double>(e);
    return (ed * kLn2High + (ed * kLn2Low + 2.0 * f * series)) * kLog10e;
}

} // namespace orvane
