// The half-band pair for both channels at once: the same allpass chains as
// halfband.h, with left and right in the two lanes of one vector, so that
// each lane computes exactly what the single-channel chain computes.
#pragma once

#include "dsp/halfband.h"
#include "dsp/simd.h"

namespace orvane {

struct StereoAllpassChain {
    Double2 x1[3] = {};
    Double2 y1[3] = {};
};

ORVANE_HOT Double2 allpassChainStep(StereoAllpassChain& chain, const Double2 (&c)[3], Double2 x)
{
    const Mask2 magnitudeBits = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    const Double2 flushBelow = {1e-24, 1e-24};
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        Double2 y = c[k] * (x - chain.y1[k]) + chain.x1[k];
        const Double2 magnitude = reinterpret_cast<Double2>(reinterpret_cast<Mask2>(y) & magnitudeBits);
        const Mask2 tiny = magnitude < flushBelow;
        y = reinterpret_cast<Double2>(reinterpret_cast<Mask2>(y) & ~tiny);
        chain.x1[k] = x;
        chain.y1[k] = y;
        x = y;
    }
    return x;
}

struct StereoHalfbandCoeffs {
    Double2 branch0[3];
    Double2 branch1[3];
};

inline StereoHalfbandCoeffs stereoHalfbandCoeffs()
{
    StereoHalfbandCoeffs c;
    for (int k = 0; k < 3; ++k) {
        c.branch0[k] = splat(kHalfbandBranch0[k]);
        c.branch1[k] = splat(kHalfbandBranch1[k]);
    }
    return c;
}

struct StereoUpsampler {
    StereoAllpassChain p0, p1;
};

struct StereoDownsampler {
    StereoAllpassChain p0, p1;
    Double2 previousOdd = {};
};

// sub0 = P0(x), sub1 = P1(x), per channel.
ORVANE_HOT void upsample(const StereoHalfbandCoeffs& c, StereoUpsampler& up, Double2 x, Double2& sub0,
                     Double2& sub1)
{
    sub0 = allpassChainStep(up.p0, c.branch0, x);
    sub1 = allpassChainStep(up.p1, c.branch1, x);
}

// (P0(sub0 of this sample) + P1(sub1 of the previous sample)) / 2, per channel.
ORVANE_HOT Double2 downsample(const StereoHalfbandCoeffs& c, StereoDownsampler& down, Double2 sub0,
                          Double2 sub1)
{
    const Double2 even = allpassChainStep(down.p0, c.branch0, sub0);
    const Double2 odd = allpassChainStep(down.p1, c.branch1, down.previousOdd);
    down.previousOdd = sub1;
    return splat(0.5) * (even + odd);
}

} // namespace orvane
