// The half-band pair for both channels at once: the allpass chains of
// halfband.h with both branches and both channels side by side in the four
// lanes of one vector, so that one step of a section serves all four chains
// and each lane computes exactly what the single-channel chain computes.
//
//   lanes:   [ P0 left | P0 right | P1 left | P1 right ]
//   up:      in  [x_L, x_R, x_L, x_R]              out [sub0_L, sub0_R, sub1_L, sub1_R]
//   down:    in  [sub0_L, sub0_R, prev1_L, prev1_R] out (lanes 0,1 + lanes 2,3) / 2
//
// Audio thread only; nothing here allocates.
#pragma once

#include "dsp/halfband.h"
#include "dsp/simd.h"

namespace orvane {

// Three sections of the four chains: previous input x1[k], previous output y1[k].
struct HalfbandLanes {
    Double4 x1[3] = {};
    Double4 y1[3] = {};
};

struct HalfbandLaneCoeffs {
    Double4 c[3];
};

inline HalfbandLaneCoeffs halfbandLaneCoeffs()
{
    HalfbandLaneCoeffs h;
    for (int k = 0; k < 3; ++k)
        h.c[k] = Double4{kHalfbandBranch0[k], kHalfbandBranch0[k], kHalfbandBranch1[k], kHalfbandBranch1[k]};
    return h;
}

// One step of the four chains; outputs below 1e-24 are flushed to 0.
ORVANE_HOT Double4 halfbandStep(const HalfbandLaneCoeffs& h, HalfbandLanes& s, Double4 x)
{
    const Double4 flushBelow = {1e-24, 1e-24, 1e-24, 1e-24};
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        Double4 y = h.c[k] * (x - s.y1[k]) + s.x1[k];
        const Mask4 tiny = absLanes<4>(y) < flushBelow;
        y = reinterpret_cast<Double4>(reinterpret_cast<Mask4>(y) & ~tiny);
        s.x1[k] = x;
        s.y1[k] = y;
        x = y;
    }
    return x;
}

ORVANE_HOT Double2 lowPair(Double4 v) { return Double2{v[0], v[1]}; }
ORVANE_HOT Double2 highPair(Double4 v) { return Double2{v[2], v[3]}; }
ORVANE_HOT Double4 joinPairs(Double2 lo, Double2 hi) { return Double4{lo[0], lo[1], hi[0], hi[1]}; }

// The upsampler of both channels: sub0 = P0(x), sub1 = P1(x), per channel.
struct StereoUpsampler {
    HalfbandLanes lanes;
};

// The downsampler of both channels and the previous sample's sub-sample 1.
struct StereoDownsampler {
    HalfbandLanes lanes;
    Double2 previousOdd = {};
};

// One frame (L, R) to its two sub-sample pairs, packed as [sub0 | sub1].
ORVANE_HOT Double4 upsampleFrame(const HalfbandLaneCoeffs& h, StereoUpsampler& up, Double2 x)
{
    return halfbandStep(h, up.lanes, joinPairs(x, x));
}

// (P0(sub0 of this frame) + P1(sub1 of the previous frame)) / 2 per channel;
// then sub1 becomes the previous one.
ORVANE_HOT Double2 downsampleFrame(const HalfbandLaneCoeffs& h, StereoDownsampler& down, Double2 sub0,
                                   Double2 sub1)
{
    const Double4 y = halfbandStep(h, down.lanes, joinPairs(sub0, down.previousOdd));
    down.previousOdd = sub1;
    return splat(0.5) * (lowPair(y) + highPair(y));
}

// True when two upsamplers hold the same state, bit for bit: fed the same
// input they then give the same sub-samples, so one computation serves both.
inline bool sameUpsamplerState(const StereoUpsampler& a, const StereoUpsampler& b)
{
    return std::memcmp(&a.lanes, &b.lanes, sizeof(HalfbandLanes)) == 0;
}

} // namespace orvane
