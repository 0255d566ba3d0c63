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

ORVANE_HOT HalfbandLaneCoeffs halfbandLaneCoeffs()
{
    HalfbandLaneCoeffs h;
    for (int k = 0; k < 3; ++k)
        h.c[k] = Double4{kHalfbandBranch0[k], kHalfbandBranch0[k], kHalfbandBranch1[k], kHalfbandBranch1[k]};
    return h;
}

// Values below 1e-24 flushed to 0, in pieces of the `Width` lanes the
// instruction set compares at once (wider compares would go lane by lane).
template <int Width, class V>
ORVANE_HOT V flushTiny(V y)
{
    constexpr int kLanes = sizeof(V) / sizeof(double);
    if constexpr (kLanes > Width) {
        const DoubleVec<kLanes / 2> lo = flushTiny<Width>(pickLanes<V, 0>(y, std::make_index_sequence<kLanes / 2>{}));
        const DoubleVec<kLanes / 2> hi = flushTiny<Width>(pickLanes<V, kLanes / 2>(y, std::make_index_sequence<kLanes / 2>{}));
        return concatLanes(lo, hi, std::make_index_sequence<kLanes>{});
    } else {
        return absLanes<kLanes>(y) < splatTo<V>(1e-24) ? V{} : y;
    }
}

// One section of the four chains (or of eight: two pipes side by side):
// y = c (x - y1) + x1, an output below 1e-24 flushed to 0.
template <int Width, class V>
ORVANE_HOT V halfbandSection(V c, V& x1, V& y1, V x)
{
    const V y = flushTiny<Width>(c * (x - y1) + x1);
    x1 = x;
    y1 = y;
    return y;
}

// The smaller of `smallest` and |y| per lane. With AVX-512 one instruction
// (VRANGEPD, the smaller magnitude with the sign cleared), which no vector
// extension of the compiler spells; its kernels alone have Width >= 8.
template <int Width, class V>
ORVANE_HOT V smallerMagnitude(V smallest, V y)
{
    constexpr int kLanes = sizeof(V) / sizeof(double);
    if constexpr (Width >= 8 && kLanes == 8) {
        V r;
        __asm__("vrangepd $10, %g2, %g1, %g0" : "=v"(r) : "v"(smallest), "v"(y));
        return r;
    } else if constexpr (Width >= 8 && kLanes == 4) {
        V r;
        __asm__("vrangepd $10, %t2, %t1, %t0" : "=v"(r) : "v"(smallest), "v"(y));
        return r;
    } else {
        const V a = absLanes<kLanes>(y);
        return a < smallest ? a : smallest;
    }
}

// A watched section: the same step without the flush, the smallest |y| kept
// instead. While no output comes below 1e-24 the flush would have changed
// nothing, so a run whose smallest output stays above it is exact; its
// chains then cost three operations a section fewer.
template <int Width, class V>
ORVANE_HOT V watchedSection(V c, V& x1, V& y1, V x, V& smallest)
{
    const V y = c * (x - y1) + x1;
    smallest = smallerMagnitude<Width>(smallest, y);
    x1 = x;
    y1 = y;
    return y;
}

// True when no lane of a watched pipe came below the flush threshold.
template <class V>
ORVANE_HOT bool aboveFlush(V smallest)
{
    return !anyLane(!(smallest >= splatTo<V>(1e-24)));
}

// One step of the four chains: the three sections in turn.
template <int Width>
ORVANE_HOT Double4 halfbandStep(const HalfbandLaneCoeffs& h, HalfbandLanes& s, Double4 x)
{
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) x = halfbandSection<Width>(h.c[k], s.x1[k], s.y1[k], x);
    return x;
}

// The three sections of the chains as a wavefront over frames: an advance
// steps section 2 on section 1's last output, section 1 on section 0's last
// output (both held in y1) and section 0 on a new frame, three steps that do
// not wait for each other. Call v of a pipe fed with `frames` frames enters
// frame v, so section k works on frame v - k; calls frames and frames + 1
// drain it.
//
// Bit k of the result is set when section k has a real frame at call v.
ORVANE_HOT unsigned pipeBusy(int v, int frames)
{
    unsigned busy = 0;
    for (int k = 0; k < 3; ++k)
        if (v - k >= 0 && v - k < frames) busy |= 1u << k;
    return busy;
}

// One call on the sections' states: returns section 2's output (of frame
// v - 2). With Steady every section has a real frame; otherwise only those
// in `busy` step. Steady calls of a watched pipe (Watch) go without the
// flush and keep their smallest output in `smallest`.
template <int Width, bool Steady, bool Watch = false>
ORVANE_HOT Double4 advancePipe(const HalfbandLaneCoeffs& h, HalfbandLanes& s, Double4 x, unsigned busy,
                               Double4* smallest = nullptr)
{
    if constexpr (Steady && Watch) {
        const Double4 out = watchedSection<Width>(h.c[2], s.x1[2], s.y1[2], s.y1[1], *smallest);
        watchedSection<Width>(h.c[1], s.x1[1], s.y1[1], s.y1[0], *smallest);
        watchedSection<Width>(h.c[0], s.x1[0], s.y1[0], x, *smallest);
        return out;
    }
    Double4 out = {};
    if (Steady || (busy & 4u)) out = halfbandSection<Width>(h.c[2], s.x1[2], s.y1[2], s.y1[1]);
    if (Steady || (busy & 2u)) halfbandSection<Width>(h.c[1], s.x1[1], s.y1[1], s.y1[0]);
    if (Steady || (busy & 1u)) halfbandSection<Width>(h.c[0], s.x1[0], s.y1[0], x);
    return out;
}

ORVANE_HOT Double2 lowPair(Double4 v) { return __builtin_shufflevector(v, v, 0, 1); }
ORVANE_HOT Double2 highPair(Double4 v) { return __builtin_shufflevector(v, v, 2, 3); }
ORVANE_HOT Double4 joinPairs(Double2 lo, Double2 hi) { return __builtin_shufflevector(lo, hi, 0, 1, 2, 3); }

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
template <int Width>
ORVANE_HOT Double4 upsampleFrame(const HalfbandLaneCoeffs& h, StereoUpsampler& up, Double2 x)
{
    return halfbandStep<Width>(h, up.lanes, joinPairs(x, x));
}

// The downsampled frame from the output of the four chains:
// (P0(sub0 of this frame) + P1(sub1 of the previous frame)) / 2 per channel.
ORVANE_HOT Double2 downsampledFrame(Double4 chains) { return splat(0.5) * (lowPair(chains) + highPair(chains)); }

// True when two upsamplers hold the same state, bit for bit: fed the same
// input they then give the same sub-samples, so one computation serves both.
ORVANE_HOT bool sameUpsamplerState(const StereoUpsampler& a, const StereoUpsampler& b)
{
    return std::memcmp(&a.lanes, &b.lanes, sizeof(HalfbandLanes)) == 0;
}

} // namespace orvane
