// The vector passes of the block driver over one chunk of frames, each a
// template over the number of float lanes F of the kernel level, and the
// sources and sinks that feed a wavefront run (stereo_wavefront.h) or take its
// output. A frame count that is not a multiple of F is finished by running
// the same vector code over the last F frames once more, or, for fewer than F
// frames, over a zero-padded copy, so every frame sees exactly the same
// arithmetic. Audio thread only.
#pragma once

#include <algorithm>

#include "dsp/mid_side_domain.h"
#include "dsp/simd.h"
#include "dsp/stereo_halfband.h"
#include "dsp/stereo_wavefront.h"

namespace orvane {

// The block's peaks: of the sanitised input and of the output per channel,
// and `hostIn`, the largest |x| of the host's input over both channels (a
// NaN passed over, an infinity counted), for the signal detection.
struct ChunkPeaks {
    float inL = 0.0f, inR = 0.0f, outL = 0.0f, outR = 0.0f;
    float hostIn = 0.0f;
};

template <int F>
ORVANE_HOT FloatVec<F> maxLanes(FloatVec<F> a, FloatVec<F> b)
{
    return a > b ? a : b; // NaN in `a` keeps b
}

// Lane i of the result is lane i ^ Distance of v.
template <int F, int Distance, std::size_t... I>
ORVANE_HOT FloatVec<F> foldLanes(FloatVec<F> v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, int(I ^ Distance)...);
}

// The largest lane of v (no lane NaN): the lanes folded onto each other,
// half the distance each time, in registers of the full width.
template <int F, int Distance = F / 2>
ORVANE_HOT float largestLane(FloatVec<F> v)
{
    if constexpr (Distance == 0) return v[0];
    else return largestLane<F, Distance / 2>(maxLanes<F>(foldLanes<F, Distance>(v, std::make_index_sequence<F>{}), v));
}

// Runs body(x, y) over `n` frames, F at a time: x holds the F values of each
// input array, the body fills y for the first `Outputs` output arrays. The
// body works on each frame alone and gathers maxima only, and no output array
// is an input, so that a frame taken twice gives the same: after the whole
// groups, the last F frames go once more; a chunk shorter than F runs on
// zero-padded copies and copies its results back.
template <int F, int Inputs, int Outputs, int OutputSlots, class Body>
ORVANE_HOT void forEachGroup(int n, const float* const (&in)[Inputs], float* const (&out)[OutputSlots], Body body)
{
    const auto group = [&](int i) __attribute__((always_inline)) {
        FloatVec<F> x[Inputs], y[OutputSlots];
        for (int k = 0; k < Inputs; ++k) x[k] = loadVec<FloatVec<F>>(in[k] + i);
        body(x, y);
        for (int k = 0; k < Outputs; ++k) storeVec(out[k] + i, y[k]);
    };
    int i = 0;
    for (; i + F <= n; i += F) group(i);
    const int rest = n - i;
    if (rest == 0) return;
    if (n >= F) {
        group(n - F);
        return;
    }
    FloatVec<F> x[Inputs], y[OutputSlots];
    for (int k = 0; k < Inputs; ++k) {
        float padded[F] = {};
        for (int j = 0; j < rest; ++j) padded[j] = in[k][i + j];
        x[k] = loadVec<FloatVec<F>>(padded);
    }
    body(x, y);
    for (int k = 0; k < Outputs; ++k) {
        float padded[F];
        storeVec(padded, y[k]);
        for (int j = 0; j < rest; ++j) out[k][i + j] = padded[j];
    }
}

// Non-finite input becomes 0; input peaks, and the host input's peak.
template <int F>
ORVANE_HOT void sanitizeInput(const float* inL, const float* inR, float* l, float* r, int n, ChunkPeaks& peaks)
{
    FloatVec<F> peakL{}, peakR{}, hostPeak{};
    const float* const in[2] = {inL, inR};
    float* const out[2] = {l, r};
    forEachGroup<F, 2, 2>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>* y) __attribute__((always_inline)) {
        y[0] = finiteLanes<F>(x[0]) ? x[0] : FloatVec<F>{};
        y[1] = finiteLanes<F>(x[1]) ? x[1] : FloatVec<F>{};
        peakL = maxLanes<F>(absLanes<F>(y[0]), peakL);
        peakR = maxLanes<F>(absLanes<F>(y[1]), peakR);
        hostPeak = maxLanes<F>(absLanes<F>(x[0]), hostPeak); // a NaN keeps the peak
        hostPeak = maxLanes<F>(absLanes<F>(x[1]), hostPeak);
    });
    peaks.inL = std::max(peaks.inL, largestLane<F>(peakL));
    peaks.inR = std::max(peaks.inR, largestLane<F>(peakR));
    peaks.hostIn = std::max(peaks.hostIn, largestLane<F>(hostPeak));
}

// out = ((wet - dry) * mix + dry) * gain per channel, a non-finite result
// written as 0; output peaks.
template <int F>
// Written both into outL/outR (for the analyzer) and into the host's
// hostL/hostR, in that order, so a host that gave one buffer for both
// channels gets the right one in it.
ORVANE_HOT void blendOutput(const float* wetL, const float* wetR, const float* dryL, const float* dryR,
                            float mix, float gain, float* outL, float* outR, float* hostL, float* hostR, int n,
                            ChunkPeaks& peaks)
{
    const FloatVec<F> m = splatTo<FloatVec<F>>(mix);
    const FloatVec<F> g = splatTo<FloatVec<F>>(gain);
    FloatVec<F> peakL{}, peakR{};
    const float* const in[4] = {wetL, wetR, dryL, dryR};
    float* const out[4] = {outL, outR, hostL, hostR};
    forEachGroup<F, 4, 4>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>* y) __attribute__((always_inline)) {
        for (int c = 0; c < 2; ++c) {
            const FloatVec<F> o = ((x[c] - x[c + 2]) * m + x[c + 2]) * g;
            y[c] = finiteLanes<F>(o) ? o : FloatVec<F>{};
            y[c + 2] = y[c];
        }
        peakL = maxLanes<F>(absLanes<F>(y[0]), peakL);
        peakR = maxLanes<F>(absLanes<F>(y[1]), peakR);
    });
    peaks.outL = std::max(peaks.outL, largestLane<F>(peakL));
    peaks.outR = std::max(peaks.outR, largestLane<F>(peakR));
}

// The sanitised input as pairs of doubles (lane 0 left, lane 1 right).
ORVANE_HOT void inputPairs(const float* l, const float* r, Double2* pairs, int n)
{
    using Double8 = DoubleVec<8>;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Double8 x = __builtin_convertvector(
            __builtin_shufflevector(loadVec<FloatVec<4>>(l + i), loadVec<FloatVec<4>>(r + i), 0, 4, 1, 5, 2, 6, 3, 7),
            Double8);
        storeVec(pairs + i, x);
    }
    for (; i < n; ++i) pairs[i] = Double2{l[i], r[i]};
}

// Sources give sample t of a run's input (at<Ramp, Parity>(t)), sinks take
// output i in the last lane pair of y (put<Ramp, Parity>(i, y), y a pair or
// the last vector of a wavefront); Parity 0 or 1 tells them the index is
// even or odd, -1 leaves it to them. Steps outside a source's first kHead and last kTail
// samples, and outputs after a sink's first kHead, are steady: the source or
// sink may then leave out its checks for the chunk's edges. A kernel takes
// them by value, so that their state lives in its registers, and commits
// them only when it succeeded: the caller's copies stay as they were, ready
// for the exact re-run.
struct PairSource {
    static constexpr int kHead = 0, kTail = 0;
    static constexpr bool kFramed = false; // works sample by sample
    static constexpr bool kWatched = false;
    const Double2* x;
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT Double2 at(int t) const { return x[t]; }
    bool exact() const { return true; }
    void commit() const {}
};

struct FloatPairSource {
    static constexpr int kHead = 0, kTail = 0;
    static constexpr bool kFramed = false;
    static constexpr bool kWatched = false;
    const float* l;
    const float* r;
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT Double2 at(int t) const { return Double2{l[t], r[t]}; }
    bool exact() const { return true; }
    void commit() const {}
};

struct PairSink {
    static constexpr int kHead = 0;
    static constexpr bool kFramed = false;
    static constexpr bool kWatched = false;
    Double2* y;
    template <bool Ramp, int Parity = -1, class Vec>
    ORVANE_HOT void put(int i, Vec v) const { y[i] = lastPair(v); }
    bool exact() const { return true; }
    void commit() const {}
};

// The wet signal as f32 for the output stage.
struct FloatPairSink {
    static constexpr int kHead = 0;
    static constexpr bool kFramed = false;
    static constexpr bool kWatched = false;
    float* l;
    float* r;
    template <bool Ramp, int Parity = -1, class Vec>
    ORVANE_HOT void put(int i, Vec v) const { storePairAsFloats(lastPair(v), l + i, r + i); }
    bool exact() const { return true; }
    void commit() const {}
};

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
template <int Native, class Vec, bool Watch = false>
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
        const Double4 y = advancePipe<Native, !Ramp, Watch>(*h, lanes, x, busy, &smallest);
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
// (sameUpsamplerState), so one computation serves both. `Native`: the
// doubles the instruction set compares at once; Watch: watched pipes
// (watchedSection), whose exact() tells whether they may be committed.
template <int Native, bool Shared, bool Watch = false>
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
    DelayedDownsampler<Native, Double2, Watch> dry;
    Double2 odd = {}; // sub-sample 1 of the frame handed out last
    Double4 smallest = splatTo<Double4>(1.0);

    UpsampleSource(const HalfbandLaneCoeffs& coeffs, StereoUpsampler& wetUp, StereoUpsampler& dryUpIn,
                   StereoDownsampler& dryDownIn, const float* inL, const float* inR, DownsampledOutput dryOut,
                   int frameCount)
        : h(&coeffs), wetUpState(&wetUp), dryUpState(&dryUpIn), l(inL), r(inR), frames(frameCount),
          up(wetUp.lanes), dryUp(dryUpIn.lanes), dry(coeffs, dryDownIn, dryOut, frameCount)
    {
        for (int v = 0; v < 2; ++v) {
            advancePipe<Native, false>(*h, up, input<true>(v), pipeBusy(v, frames));
            if (!Shared) advancePipe<Native, false>(*h, dryUp, input<true>(v), pipeBusy(v, frames));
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
        const Double4 sub = advancePipe<Native, !Ramp, Watch>(*h, up, x, busyAhead, &smallest);
        const Double4 drySub = Shared ? sub : advancePipe<Native, !Ramp, Watch>(*h, dryUp, x, busyAhead, &smallest);
        dry.template push<Ramp>(f, lowPair(drySub), highPair(drySub));
        odd = highPair(sub);
        return lowPair(sub);
    }

    bool exact() const { return !Watch || (aboveFlush(smallest) && dry.exact()); }

    // The same source without the watch, from the same committed state.
    UpsampleSource<Native, Shared, false> exactTwin() const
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
template <int Native, bool Watch = false>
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
            next = watchedSection<Native>(c[2], x1[2], y1[2], y1Before[1], smallest);
            watchedSection<Native>(c[1], x1[1], y1[1], y1Before[0], smallest);
            watchedSection<Native>(c[0], x1[0], y1[0], entering, smallest);
        } else {
            next = halfbandSection<Native>(c[2], x1[2], y1[2], y1Before[1]);
            halfbandSection<Native>(c[1], x1[1], y1[1], y1Before[0]);
            halfbandSection<Native>(c[0], x1[0], y1[0], entering);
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

    PackedUpsampleSource<Native, false> exactTwin() const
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
// `Native` is also the width of the wavefront vectors it takes.
template <int Native, bool Watch = false>
struct DownsampleSink {
    static constexpr int kHead = 4; // the pipe fills during the first two frames
    static constexpr bool kFramed = true;
    static constexpr bool kWatched = Watch;
    using Vec = DoubleVec<Native>;

    DelayedDownsampler<Native, Vec, Watch> down;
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
        else v = DelayedDownsampler<Native, Vec, Watch>::pairAtEnd(lastPair(y));
        if (Parity == 0 || (Parity < 0 && !(i & 1))) {
            even = v;
            return;
        }
        down.template push<Ramp>(i >> 1, even, v);
    }

    bool exact() const { return down.exact(); }

    DownsampleSink<Native, false> exactTwin() const { return {*down.h, *down.state, down.out, down.frames}; }

    void commit() { down.finish(); }
};

// A source or sink without watched pipes is its own exact twin.
template <class T>
ORVANE_HOT auto exactTwinOf(const T& x)
{
    if constexpr (T::kWatched) return x.exactTwin();
    else return x;
}

// A source whose samples are turned between left/right and mid/side on the
// way (the chain's first turn, fused with the pass that takes its input).
template <class Source>
struct TurningSource {
    static constexpr int kHead = Source::kHead, kTail = Source::kTail;
    static constexpr bool kFramed = Source::kFramed;
    static constexpr bool kWatched = Source::kWatched;
    mutable Source source; // some sources advance their pipes as they are read
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT Double2 at(int t) const
    {
        return turnMidSide(pairOf(source.template at<Ramp, Parity>(t)));
    }
    bool exact() const { return source.exact(); }
    void commit() { source.commit(); }
    auto exactTwin() const { return TurningSource<decltype(exactTwinOf(source))>{exactTwinOf(source)}; }
};

// A sink that takes its samples turned (the chain's last turn, fused with
// the pass that gives its output).
template <class Sink>
struct TurningSink {
    static constexpr int kHead = Sink::kHead;
    static constexpr bool kFramed = Sink::kFramed;
    static constexpr bool kWatched = Sink::kWatched;
    mutable Sink sink;
    template <bool Ramp, int Parity = -1, class Vec>
    ORVANE_HOT void put(int i, Vec v) const
    {
        sink.template put<Ramp, Parity>(i, turnMidSide(lastPair(v)));
    }
    bool exact() const { return sink.exact(); }
    void commit() { sink.commit(); }
    auto exactTwin() const { return TurningSink<decltype(exactTwinOf(sink))>{exactTwinOf(sink)}; }
};

// A stage of no sections: the source straight into the sink. Returns false,
// with nothing committed, when a watched pipe needed its flush.
template <class Source, class Sink>
ORVANE_HOT bool passThrough(Source source, Sink sink, int length)
{
    const int first = std::max(Source::kHead, Sink::kHead);
    const int last = length - Source::kTail;
    int t = 0;
    for (; t < std::min(first, length); ++t) sink.template put<true>(t, pairOf(source.template at<true>(t)));
    if constexpr (Source::kFramed || Sink::kFramed) {
        if (t & 1 && t < last) {
            sink.template put<false, 1>(t, pairOf(source.template at<false, 1>(t)));
            ++t;
        }
        for (; t + 1 < last; t += 2) {
            sink.template put<false, 0>(t, pairOf(source.template at<false, 0>(t)));
            sink.template put<false, 1>(t + 1, pairOf(source.template at<false, 1>(t + 1)));
        }
    }
    for (; t < last; ++t) sink.template put<false>(t, pairOf(source.template at<false>(t)));
    for (; t < length; ++t) sink.template put<true>(t, pairOf(source.template at<true>(t)));
    if (!source.exact() || !sink.exact()) return false;
    source.commit();
    sink.commit();
    return true;
}

} // namespace orvane
