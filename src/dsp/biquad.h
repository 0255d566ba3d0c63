// One second-order section, H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2),
// run in transposed direct form II:
//
//   x ──┬── b0 ──(+)──┬──▶ y        y  = b0 x + z1
//       │          z1 │             z1 = b1 x - a1 y + z2
//       ├── b1 ──(+)──┤ -a1         z2 = b2 x - a2 y
//       │          z2 │
//       └── b2 ──(+)──┘ -a2
//
// Coefficients (written by the designer) are kept apart from state (written
// only by processing), so that a redesign never touches the state.
#pragma once

#include <cmath>

namespace orvane {

constexpr int kMaxSections = 8;

struct BiquadCoeffs {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    bool bypassed = true; // skipped by processing and by the response evaluator
};

// The identity: passes audio unchanged and is skipped.
inline BiquadCoeffs identitySection() { return BiquadCoeffs{}; }

struct BiquadState {
    double z1 = 0.0;
    double z2 = 0.0;
};

// One slot step: a non-finite result clears the slot and lets x through.
// The operations of sectionStep (section_step.h) in the same order, spelt
// out: this header is read before the kernel units' target pragma, where the
// vector template must not be.
inline double biquadStep(const BiquadCoeffs& c, BiquadState& s, double x)
{
    if (c.bypassed) return x;
    const double y = c.b0 * x + s.z1;
    s.z1 = c.b1 * x - c.a1 * y + s.z2;
    s.z2 = c.b2 * x - c.a2 * y;
    if (!std::isfinite(y)) {
        s = BiquadState{};
        return x;
    }
    return y;
}

} // namespace orvane
