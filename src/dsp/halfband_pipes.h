// The half-band pipes of NAT 2X as the sources and sinks of a run
// (source_sink.h): the upsampler that turns each frame of the input into two
// sub-samples, with the dry path's phase-matched pair beside it, and the
// downsampler that turns the wet sub-samples back into frames. Each runs
// the half-band chains of stereo_halfband.h as a pipe over frames. Audio
// thread only.
#pragma once

#include "dsp/simd.h"
#include "dsp/source_sink.h"
#include "dsp/stereo_halfband.h"

namespace orvane {

// The frames a downsampling pipe gives, as f32: (P0 + P1) / 2 per channel of
// each pipe output (downsampledFrame), four frames at a time; frame f's
// output is chains[f * Stride].
template <int Stride>
ORVANE_HOT void downsampledToFloats(const Double4* chains, float* l, float* r, int n)
{
    using Double8 = DoubleVec<8>;
    const auto two = [&](int f) __attribute__((always_inline)) {
        if constexpr (Stride == 1) return loadVec<Double8>(chains + f);
        else return concatLanes(chains[f * Stride], chains[(f + 1) * Stride], std::make_index_sequence<8>{});
    };
    int f = 0;
    for (; f + 4 <= n; f += 4) {
        const Double8 a = two(f);
        const Double8 b = two(f + 2);
        const Double8 p0 = __builtin_shufflevector(a, b, 0, 1, 4, 5, 8, 9, 12, 13);
        const Double8 p1 = __builtin_shufflevector(a, b, 2, 3, 6, 7, 10, 11, 14, 15);
        const FloatVec<8> y = __builtin_convertvector(splatTo<Double8>(0.5) * (p0 + p1), FloatVec<8>);
        storeVec(l + f, __builtin_shufflevector(y, y, 0, 2, 4, 6));
        storeVec(r + f, __builtin_shufflevector(y, y, 1, 3, 5, 7));
    }
    for (; f < n; ++f) storePairAsFloats(downsampledFrame(chains[f * Stride]), l + f, r + f);
}

// Where a downsampling pipe's frames go: its outputs, one Double4 a frame,
// into `chains` (room for two a frame: the dry pipe that shares a register
// with the upsampler stores both), turned into f32 l, r once the chunk is
// done.
struct DownsampledOutput {
    Double4* chains;
    float* l;
    float* r;
};

// A downsampler whose pipe runs two frames behind: push<Ramp>(v, sub0, sub1)
// enters frame v (each sub-sample in the last lane pair of its vector), and
// frame v - 2 leaves; finish() lets the last two leave, writes the f32
// frames and stores the state. Watch: a watched pipe (watchedSection).
template <int Width, class Vec, bool Watch = false>
struct DelayedDownsampler {
    const HalfbandLaneCoeffs* h;
    StereoDownsampler* state;
    DownsampledOutput out;
    int frames;
    HalfbandLanes lanes;
    Vec previousOdd; // sub-sample 1 of the frame before, in the last lane pair
    Double4 smallest = splatTo<Double4>(1.0);

    DelayedDownsampler(const HalfbandLaneCoeffs& coeffs, StereoDownsampler& down, DownsampledOutput output,
                       int frameCount)
        : h(&coeffs), state(&down), out(output), frames(frameCount), lanes(down.lanes),
          previousOdd(pairAtEnd(down.previousOdd))
    {
    }

    ORVANE_HOT static Vec pairAtEnd(Double2 pair)
    {
        if constexpr (sizeof(Vec) == sizeof(Double2)) return pair;
        else return broadcastPair<sizeof(Vec) / sizeof(double)>(pair);
    }

    template <bool Ramp>
    ORVANE_HOT void push(int v, Vec sub0, Vec sub1)
    {
        constexpr int n = sizeof(Vec) / sizeof(double);
        feed<Ramp>(v, __builtin_shufflevector(sub0, previousOdd, n - 2, n - 1, 2 * n - 2, 2 * n - 1));
        previousOdd = sub1;
    }

    template <bool Ramp>
    ORVANE_HOT void feed(int v, Double4 x)
    {
        const unsigned busy = Ramp ? pipeBusy(v, frames) : 7u;
        const Double4 y = advancePipe<Width, !Ramp, Watch>(*h, lanes, x, busy, &smallest);
        if (Ramp && !(busy & 4u)) return;
        out.chains[v - 2] = y;
    }

    bool exact() const { return !Watch || aboveFlush(smallest); }

    void finish()
    {
        feed<true>(frames, Double4{});
        feed<true>(frames + 1, Double4{});
        downsampledToFloats<1>(out.chains, out.l, out.r, frames);
        state->lanes = lanes;
        state->previousOdd = lastPair(previousOdd);
    }
};

// NAT 2X on the way in: each frame of the sanitised input becomes two
// sub-samples (sub0 at t = 2f, sub1 at t = 2f + 1), and alongside, the dry
// path's half-band pair gives the phase-matched dry frame as f32. The
// upsampler's pipe runs two frames ahead of the sub-samples it hands out;
// the dry downsampler's pipe two frames behind, finishing in commit(). With
// Shared, the dry path's upsampler holds the wet one's state bit for bit
// (sameUpsamplerState), so one computation serves both. `Width`: the
// doubles the instruction set compares at once; Watch: watched pipes
// (watchedSection), whose exact() tells whether they may be committed.
template <int Width, bool Shared, bool Watch = false>
struct UpsampleSource {
    static constexpr int kHead = 4; // the dry pipe fills during the first two frames
    static constexpr int kTail = 4; // the look-ahead runs out during the last two
    static constexpr bool kFramed = true; // works by frames of two sub-samples
    static constexpr bool kWatched = Watch;

    const HalfbandLaneCoeffs* h;
    StereoUpsampler* wetUpState;
    StereoUpsampler* dryUpState;
    const float* l;
    const float* r;
    int frames;
    HalfbandLanes up, dryUp;
    DelayedDownsampler<Width, Double2, Watch> dry;
    Double2 odd = {}; // sub-sample 1 of the frame handed out last
    Double4 smallest = splatTo<Double4>(1.0);

    UpsampleSource(const HalfbandLaneCoeffs& coeffs, StereoUpsampler& wetUp, StereoUpsampler& dryUpIn,
                   StereoDownsampler& dryDownIn, const float* inL, const float* inR, DownsampledOutput dryOut,
                   int frameCount)
        : h(&coeffs), wetUpState(&wetUp), dryUpState(&dryUpIn), l(inL), r(inR), frames(frameCount),
          up(wetUp.lanes), dryUp(dryUpIn.lanes), dry(coeffs, dryDownIn, dryOut, frameCount)
    {
        for (int v = 0; v < 2; ++v) {
            advancePipe<Width, false>(*h, up, input<true>(v), pipeBusy(v, frames));
            if (!Shared) advancePipe<Width, false>(*h, dryUp, input<true>(v), pipeBusy(v, frames));
        }
    }

    template <bool Ramp>
    ORVANE_HOT Double4 input(int f) const
    {
        if (Ramp && f >= frames) return Double4{};
        const Double2 x = {l[f], r[f]};
        return joinPairs(x, x);
    }

    template <bool Ramp, int Parity = -1>
    ORVANE_HOT Double2 at(int t)
    {
        if (Parity == 1 || (Parity < 0 && (t & 1))) return odd;
        const int f = t >> 1;
        const unsigned busyAhead = Ramp ? pipeBusy(f + 2, frames) : 7u;
        const Double4 x = input<Ramp>(f + 2);
        const Double4 sub = advancePipe<Width, !Ramp, Watch>(*h, up, x, busyAhead, &smallest);
        const Double4 drySub = Shared ? sub : advancePipe<Width, !Ramp, Watch>(*h, dryUp, x, busyAhead, &smallest);
        dry.template push<Ramp>(f, lowPair(drySub), highPair(drySub));
        odd = highPair(sub);
        return lowPair(sub);
    }

    bool exact() const { return !Watch || (aboveFlush(smallest) && dry.exact()); }

    // The same source without the watch, from the same committed state.
    UpsampleSource<Width, Shared, false> exactTwin() const
    {
        return {*h, *wetUpState, *dryUpState, *dry.state, l, r, dry.out, frames};
    }

    void commit()
    {
        dry.finish();
        wetUpState->lanes = up;
        dryUpState->lanes = Shared ? up : dryUp;
    }
};

// The same for the usual case of a dry upsampler that agrees with the wet
// one, with the wet upsampler and the dry downsampler side by side in one
// pipe of eight lanes:
//
//   [ upsampler P0 L, R, P1 L, R | dry downsampler P0 L, R, P1 L, R ]
//
// At call v the upsampler's section k works on frame v - k and the dry
// downsampler's on frame v - 3 - k (it takes the upsampler's output of the
// call before), so each section of the pipe is one step for both.
template <int Width, bool Watch = false>
struct PackedUpsampleSource {
    static constexpr int kHead = 6; // the dry half fills during the first three frames
    static constexpr int kTail = 4; // the look-ahead runs out during the last two
    static constexpr bool kFramed = true;
    static constexpr bool kWatched = Watch;
    using Double8 = DoubleVec<8>;

    const HalfbandLaneCoeffs* coeffs;
    StereoUpsampler* upState;
    StereoUpsampler* dryUpState;
    StereoDownsampler* dryDownState;
    const Double2* pairs; // the sanitised input as pairs, three readable pairs beyond the chunk
    DownsampledOutput dryOut;
    int frames;
    Double8 c[3], x1[3], y1[3];
    Double8 out = {};   // the pipe's output of the last call: lanes 0 .. 3 the upsampled frame
    Double8 older;      // lanes 2, 3: the dry downsampler's previous sub-sample 1
    Double8 smallest = splatTo<Double8>(1.0);

    PackedUpsampleSource(const HalfbandLaneCoeffs& h, StereoUpsampler& wetUp, StereoUpsampler& dryUpIn,
                         StereoDownsampler& dryDownIn, const Double2* inPairs, DownsampledOutput dry, int frameCount)
        : coeffs(&h), upState(&wetUp), dryUpState(&dryUpIn), dryDownState(&dryDownIn), pairs(inPairs), dryOut(dry),
          frames(frameCount), older(broadcastPair<8>(dryDownIn.previousOdd))
    {
        const auto eight = std::make_index_sequence<8>{};
        for (int k = 0; k < 3; ++k) {
            c[k] = concatLanes(h.c[k], h.c[k], eight);
            x1[k] = concatLanes(wetUp.lanes.x1[k], dryDownIn.lanes.x1[k], eight);
            y1[k] = concatLanes(wetUp.lanes.y1[k], dryDownIn.lanes.y1[k], eight);
        }
        call<true>(0);
        call<true>(1);
    }

    ORVANE_HOT static bool real(int frame, int frames) { return frame >= 0 && frame < frames; }

    // Call v: returns the upsampler's output of frame v - 2; writes the dry
    // frame v - 5 when it leaves.
    template <bool Ramp>
    ORVANE_HOT Double8 call(int v)
    {
        // [ x | x | the upsampler's sub-sample 0 of the call before | the
        // dry downsampler's previous sub-sample 1 ]
        const Double8 in = !Ramp || v < frames ? loadVec<Double8>(pairs + v) : Double8{};
        const Double8 dryIn = __builtin_shufflevector(out, older, 0, 1, 2, 3, 0, 1, 10, 11);
        const Double8 entering = __builtin_shufflevector(in, dryIn, 0, 1, 0, 1, 12, 13, 14, 15);
        const Double8 y1Before[2] = {y1[0], y1[1]};
        const Double8 state[2][3] = {{x1[0], x1[1], x1[2]}, {y1[0], y1[1], y1[2]}};
        Double8 next;
        if constexpr (Watch && !Ramp) {
            next = watchedSection<Width>(c[2], x1[2], y1[2], y1Before[1], smallest);
            watchedSection<Width>(c[1], x1[1], y1[1], y1Before[0], smallest);
            watchedSection<Width>(c[0], x1[0], y1[0], entering, smallest);
        } else {
            next = halfbandSection<Width>(c[2], x1[2], y1[2], y1Before[1]);
            halfbandSection<Width>(c[1], x1[1], y1[1], y1Before[0]);
            halfbandSection<Width>(c[0], x1[0], y1[0], entering);
        }
        if (Ramp) {
            // Sections without a real frame keep their state (the masks from
            // comparisons, which the instruction sets select with directly).
            const Double8 dryLanes = {0, 0, 0, 0, 1, 1, 1, 1};
            for (int k = 0; k < 3; ++k) {
                const Double8 up = splatTo<Double8>(real(v - k, frames) ? 1.0 : 0.0);
                const Double8 dry = splatTo<Double8>(real(v - 3 - k, frames) ? 1.0 : 0.0);
                const Double8 busy = dryLanes > 0.5 ? dry : up;
                x1[k] = busy > 0.5 ? x1[k] : state[0][k];
                y1[k] = busy > 0.5 ? y1[k] : state[1][k];
            }
        }
        if (!Ramp || real(v - 3, frames)) older = out;
        if (!Ramp || real(v - 5, frames)) storeVec(dryOut.chains + 2 * (v - 5), next); // the dry half in lanes 4 .. 7
        out = next;
        return next;
    }

    // Sub-sample 0 of frame f comes from call f + 2, sub-sample 1 from the
    // same call's output; with the parity known, in the lane pair where the
    // pipe leaves it.
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT auto at(int t)
    {
        if constexpr (Parity < 0) {
            if (t & 1) return Double2{out[2], out[3]};
            const Double8 sub = call<Ramp>((t >> 1) + 2);
            return Double2{sub[0], sub[1]};
        } else if constexpr (Parity == 1) {
            return PairIn<Double8, 1>{out};
        } else {
            return PairIn<Double8, 0>{call<Ramp>((t >> 1) + 2)};
        }
    }

    bool exact() const { return !Watch || aboveFlush(smallest); }

    PackedUpsampleSource<Width, false> exactTwin() const
    {
        return {*coeffs, *upState, *dryUpState, *dryDownState, pairs, dryOut, frames};
    }

    void commit()
    {
        for (int v = frames + 2; v < frames + 5; ++v) call<true>(v);
        downsampledToFloats<2>(dryOut.chains + 1, dryOut.l, dryOut.r, frames);
        HalfbandLanes up, dry;
        for (int k = 0; k < 3; ++k) {
            up.x1[k] = pickLanes<Double8, 0>(x1[k], std::make_index_sequence<4>{});
            up.y1[k] = pickLanes<Double8, 0>(y1[k], std::make_index_sequence<4>{});
            dry.x1[k] = pickLanes<Double8, 4>(x1[k], std::make_index_sequence<4>{});
            dry.y1[k] = pickLanes<Double8, 4>(y1[k], std::make_index_sequence<4>{});
        }
        upState->lanes = up;
        dryUpState->lanes = up;
        dryDownState->lanes = dry;
        dryDownState->previousOdd = Double2{older[2], older[3]};
    }
};

// NAT 2X on the way out: each pair of sub-samples back to one wet frame
// (f32); the pipe runs two frames behind and finishes in commit().
// `Width` is also the width of the wavefront vectors it takes.
template <int Width, bool Watch = false>
struct DownsampleSink {
    static constexpr int kHead = 4; // the pipe fills during the first two frames
    static constexpr bool kFramed = true;
    static constexpr bool kWatched = Watch;
    using Vec = DoubleVec<Width>;

    DelayedDownsampler<Width, Vec, Watch> down;
    Vec even = {};

    DownsampleSink(const HalfbandLaneCoeffs& coeffs, StereoDownsampler& wetDown, DownsampledOutput wet,
                   int frameCount)
        : down(coeffs, wetDown, wet, frameCount)
    {
    }

    template <bool Ramp, int Parity = -1, class In>
    ORVANE_HOT void put(int i, In y)
    {
        Vec v;
        if constexpr (sizeof(In) == sizeof(Vec)) v = y;
        else v = DelayedDownsampler<Width, Vec, Watch>::pairAtEnd(lastPair(y));
        if (Parity == 0 || (Parity < 0 && !(i & 1))) {
            even = v;
            return;
        }
        down.template push<Ramp>(i >> 1, even, v);
    }

    bool exact() const { return down.exact(); }

    DownsampleSink<Width, false> exactTwin() const { return {*down.h, *down.state, down.out, down.frames}; }

    void commit() { down.finish(); }
};

} // namespace orvane
