// The polyphase IIR half-band pair of the 2x oversampler (and of the dry path
// that has to stay phase-aligned with it).
//
// Each branch is a chain of three first-order allpass sections, an allpass in
// z^2 at the doubled rate, so it runs once per base-rate sample:
//
//   x ──▶ [A(c0)] ──▶ [A(c1)] ──▶ [A(c2)] ──▶ y      A(c): y = c (x - y1) + x1
//
//   up:    x ──┬──▶ P0 ──▶ sub-sample 0                 (doubled-rate sample 2n)
//              └──▶ P1 ──▶ sub-sample 1                 (doubled-rate sample 2n+1)
//
//   down:  sub-sample 0 ───────────────▶ P0 ──┐
//          sub-sample 1 ──▶ [z^-1] ────▶ P1 ──┴──(+)── x1/2 ──▶ y
//
// Every function here runs on the audio thread; none allocates.
#pragma once

#include <cmath>

namespace orvane {

// Per section k: x1[k] = its previous input, y1[k] = its previous output.
struct AllpassChain {
    double x1[3] = {0.0, 0.0, 0.0};
    double y1[3] = {0.0, 0.0, 0.0};
};

// Branch coefficients of the half-band pair (P0 and P1).
extern const double kHalfbandBranch0[3];
extern const double kHalfbandBranch1[3];

// One sample through the three sections. Outputs below 1e-24 are flushed to 0
// so a decaying tail ends in exact zeros instead of denormals.
inline double allpassChainStep(AllpassChain& chain, const double (&c)[3], double x)
{
    for (int k = 0; k < 3; ++k) {
        double y = c[k] * (x - chain.y1[k]) + chain.x1[k];
        if (std::fabs(y) < 1e-24) y = 0.0;
        chain.x1[k] = x;
        chain.y1[k] = y;
        x = y;
    }
    return x;
}

// Upsampler of one channel: one chain per branch.
struct HalfbandUpsampler {
    AllpassChain p0;
    AllpassChain p1;
};

// One base-rate sample to two doubled-rate sub-samples (sub0 first).
inline void upsample(HalfbandUpsampler& up, double x, double& sub0, double& sub1)
{
    sub0 = allpassChainStep(up.p0, kHalfbandBranch0, x);
    sub1 = allpassChainStep(up.p1, kHalfbandBranch1, x);
}

// Downsampler of one channel: one chain per branch and the previous sample's
// sub-sample 1, which P1 sees one base-rate sample late.
struct HalfbandDownsampler {
    AllpassChain p0;
    AllpassChain p1;
    double previousOdd = 0.0;
};

// Two doubled-rate sub-samples to one base-rate sample:
// y = (P0(sub0) + P1(previous sub1)) / 2; then sub1 becomes the previous one.
inline double downsample(HalfbandDownsampler& down, double sub0, double sub1)
{
    const double even = allpassChainStep(down.p0, kHalfbandBranch0, sub0);
    const double odd = allpassChainStep(down.p1, kHalfbandBranch1, down.previousOdd);
    down.previousOdd = sub1;
    return 0.5 * (even + odd);
}

} // namespace orvane
