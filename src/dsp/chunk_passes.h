// The vector passes of the block driver over one chunk of frames, each a
// template over the number of float lanes F of the kernel level, and the
// sources and sinks that feed a wavefront run (stereo_wavefront.h) or take its
// output. A frame count that is not a multiple of F is finished by running
// the same vector code over a zero-padded copy of the last frames, so every
// frame sees exactly the same arithmetic. Audio thread only.
#pragma once

#include <algorithm>

#include "dsp/simd.h"
#include "dsp/stereo_halfband.h"

namespace orvane {

struct ChunkPeaks {
    float inL = 0.0f, inR = 0.0f, outL = 0.0f, outR = 0.0f;
};

template <int F>
ORVANE_HOT FloatVec<F> maxLanes(FloatVec<F> a, FloatVec<F> b)
{
    return a > b ? a : b; // NaN in `a` keeps b
}

template <int F>
ORVANE_HOT float largestLane(FloatVec<F> v)
{
    float m = v[0];
    for (int i = 1; i < F; ++i) m = v[i] > m ? v[i] : m;
    return m;
}

// Runs body(x, y) over `n` frames, F at a time: x holds the F values of each
// input array, the body fills y for the first `Outputs` output arrays. The last
// partial group runs on zero-padded copies and copies its results back.
template <int F, int Inputs, int Outputs, int OutputSlots, class Body>
ORVANE_HOT void forEachGroup(int n, const float* const (&in)[Inputs], float* const (&out)[OutputSlots], Body body)
{
    int i = 0;
    for (; i + F <= n; i += F) {
        FloatVec<F> x[Inputs], y[OutputSlots];
        for (int k = 0; k < Inputs; ++k) x[k] = loadVec<FloatVec<F>>(in[k] + i);
        body(x, y);
        for (int k = 0; k < Outputs; ++k) storeVec(out[k] + i, y[k]);
    }
    const int rest = n - i;
    if (rest == 0) return;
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

// Non-finite input becomes 0; input peaks.
template <int F>
ORVANE_HOT void sanitizeInput(const float* inL, const float* inR, float* l, float* r, int n, ChunkPeaks& peaks)
{
    FloatVec<F> peakL{}, peakR{};
    const float* const in[2] = {inL, inR};
    float* const out[2] = {l, r};
    forEachGroup<F, 2, 2>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>* y) __attribute__((always_inline)) {
        y[0] = finiteLanes<F>(x[0]) ? x[0] : FloatVec<F>{};
        y[1] = finiteLanes<F>(x[1]) ? x[1] : FloatVec<F>{};
        peakL = maxLanes<F>(absLanes<F>(y[0]), peakL);
        peakR = maxLanes<F>(absLanes<F>(y[1]), peakR);
    });
    peaks.inL = std::max(peaks.inL, largestLane<F>(peakL));
    peaks.inR = std::max(peaks.inR, largestLane<F>(peakR));
}

// out = ((wet - dry) * mix + dry) * gain per channel, a non-finite result
// written as 0; output peaks.
template <int F>
ORVANE_HOT void blendOutput(const float* wetL, const float* wetR, const float* dryL, const float* dryR,
                            float mix, float gain, float* outL, float* outR, int n, ChunkPeaks& peaks)
{
    const FloatVec<F> m = splatTo<FloatVec<F>>(mix);
    const FloatVec<F> g = splatTo<FloatVec<F>>(gain);
    FloatVec<F> peakL{}, peakR{};
    const float* const in[4] = {wetL, wetR, dryL, dryR};
    float* const out[2] = {outL, outR};
    forEachGroup<F, 4, 2>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>* y) __attribute__((always_inline)) {
        for (int c = 0; c < 2; ++c) {
            const FloatVec<F> o = ((x[c] - x[c + 2]) * m + x[c + 2]) * g;
            y[c] = finiteLanes<F>(o) ? o : FloatVec<F>{};
        }
        peakL = maxLanes<F>(absLanes<F>(y[0]), peakL);
        peakR = maxLanes<F>(absLanes<F>(y[1]), peakR);
    });
    peaks.outL = std::max(peaks.outL, largestLane<F>(peakL));
    peaks.outR = std::max(peaks.outR, largestLane<F>(peakR));
}

// The largest |x| over both channels; NaN is passed over, an infinity counts.
template <int F>
ORVANE_HOT float largestMagnitude(const float* l, const float* r, int n)
{
    FloatVec<F> peak{};
    const float* const in[2] = {l, r};
    float* const out[1] = {nullptr};
    forEachGroup<F, 2, 0>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>*) __attribute__((always_inline)) {
        peak = maxLanes<F>(absLanes<F>(x[0]), peak);
        peak = maxLanes<F>(absLanes<F>(x[1]), peak);
    });
    return largestLane<F>(peak);
}

// Sources give sample t of a run's input (at<Ramp, Parity>(t)), sinks take
// output i (put<Ramp, Parity>(i, y)); Parity 0 or 1 tells them the index is
// even or odd, -1 leaves it to them. Steps outside a source's first kHead and last kTail
// samples, and outputs after a sink's first kHead, are steady: the source or
// sink may then leave out its checks for the chunk's edges. A kernel takes
// them by value, so that their state lives in its registers, and commits
// them only when it succeeded: the caller's copies stay as they were, ready
// for the exact re-run.
struct PairSource {
    static constexpr int kHead = 0, kTail = 0;
    static constexpr bool kFramed = false; // works sample by sample
    const Double2* x;
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT Double2 at(int t) const { return x[t]; }
    void commit() const {}
};

struct FloatPairSource {
    static constexpr int kHead = 0, kTail = 0;
    static constexpr bool kFramed = false;
    const float* l;
    const float* r;
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT Double2 at(int t) const { return Double2{l[t], r[t]}; }
    void commit() const {}
};

struct PairSink {
    static constexpr int kHead = 0;
    static constexpr bool kFramed = false;
    Double2* y;
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT void put(int i, Double2 v) const { y[i] = v; }
    void commit() const {}
};

// The wet signal as f32 for the output stage.
struct FloatPairSink {
    static constexpr int kHead = 0;
    static constexpr bool kFramed = false;
    float* l;
    float* r;
    template <bool Ramp, int Parity = -1>
    ORVANE_HOT void put(int i, Double2 v) const { storePairAsFloats(v, l + i, r + i); }
    void commit() const {}
};

// A downsampler whose pipe runs two frames behind: push<Ramp>(v, sub0, sub1)
// enters frame v, and frame v - 2 leaves as f32 into l, r; finish() lets the
// last two leave and stores the state.
template <int Native>
struct DelayedDownsampler {
    const HalfbandLaneCoeffs* h;
    StereoDownsampler* state;
    float* l;
    float* r;
    int frames;
    HalfbandLanes lanes;
    Double2 previousOdd; // sub-sample 1 of the frame before

    DelayedDownsampler(const HalfbandLaneCoeffs& coeffs, StereoDownsampler& down, float* outL, float* outR,
                       int frameCount)
        : h(&coeffs), state(&down), l(outL), r(outR), frames(frameCount), lanes(down.lanes),
          previousOdd(down.previousOdd)
    {
    }

    template <bool Ramp>
    ORVANE_HOT void push(int v, Double2 sub0, Double2 sub1)
    {
        feed<Ramp>(v, joinPairs(sub0, previousOdd));
        previousOdd = sub1;
    }

    template <bool Ramp>
    ORVANE_HOT void feed(int v, Double4 x)
    {
        const unsigned busy = Ramp ? pipeBusy(v, frames) : 7u;
        const Double4 y = advancePipe<Native, !Ramp>(*h, lanes, x, busy);
        if (Ramp && !(busy & 4u)) return;
        storePairAsFloats(downsampledFrame(y), l + v - 2, r + v - 2);
    }

    void finish()
    {
        feed<true>(frames, Double4{});
        feed<true>(frames + 1, Double4{});
        state->lanes = lanes;
        state->previousOdd = previousOdd;
    }
};

// NAT 2X on the way in: each frame of the sanitised input becomes two
// sub-samples (sub0 at t = 2f, sub1 at t = 2f + 1), and alongside, the dry
// path's half-band pair gives the phase-matched dry frame as f32. The
// upsampler's pipe runs two frames ahead of the sub-samples it hands out;
// the dry downsampler's pipe two frames behind, finishing in commit(). With
// Shared, the dry path's upsampler holds the wet one's state bit for bit
// (sameUpsamplerState), so one computation serves both. `Native`: the
// doubles the instruction set compares at once.
template <int Native, bool Shared>
struct UpsampleSource {
    static constexpr int kHead = 4; // the dry pipe fills during the first two frames
    static constexpr int kTail = 4; // the look-ahead runs out during the last two
    static constexpr bool kFramed = true; // works by frames of two sub-samples

    const HalfbandLaneCoeffs* h;
    StereoUpsampler* wetUpState;
    StereoUpsampler* dryUpState;
    const float* l;
    const float* r;
    int frames;
    HalfbandLanes up, dryUp;
    DelayedDownsampler<Native> dry;
    Double2 odd = {}; // sub-sample 1 of the frame handed out last

    UpsampleSource(const HalfbandLaneCoeffs& coeffs, StereoUpsampler& wetUp, StereoUpsampler& dryUpIn,
                   StereoDownsampler& dryDownIn, const float* inL, const float* inR, float* outDryL,
                   float* outDryR, int frameCount)
        : h(&coeffs), wetUpState(&wetUp), dryUpState(&dryUpIn), l(inL), r(inR), frames(frameCount),
          up(wetUp.lanes), dryUp(dryUpIn.lanes), dry(coeffs, dryDownIn, outDryL, outDryR, frameCount)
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
        const Double4 sub = advancePipe<Native, !Ramp>(*h, up, x, busyAhead);
        const Double4 drySub = Shared ? sub : advancePipe<Native, !Ramp>(*h, dryUp, x, busyAhead);
        dry.template push<Ramp>(f, lowPair(drySub), highPair(drySub));
        odd = highPair(sub);
        return lowPair(sub);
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
template <int Native>
struct PackedUpsampleSource {
    static constexpr int kHead = 6; // the dry half fills during the first three frames
    static constexpr int kTail = 4; // the look-ahead runs out during the last two
    static constexpr bool kFramed = true;
    using Double8 = DoubleVec<8>;

    StereoUpsampler* upState;
    StereoUpsampler* dryUpState;
    StereoDownsampler* dryDownState;
    const float* l;
    const float* r;
    float* dryL;
    float* dryR;
    int frames;
    Double8 c[3], x1[3], y1[3];
    Double4 lastUp = {}; // the upsampler's output of the call before
    Double2 dryOdd;      // the dry downsampler's previous sub-sample 1
    Double2 odd = {};    // sub-sample 1 of the frame handed out last

    PackedUpsampleSource(const HalfbandLaneCoeffs& h, StereoUpsampler& wetUp, StereoUpsampler& dryUpIn,
                         StereoDownsampler& dryDownIn, const float* inL, const float* inR, float* outDryL,
                         float* outDryR, int frameCount)
        : upState(&wetUp), dryUpState(&dryUpIn), dryDownState(&dryDownIn), l(inL), r(inR), dryL(outDryL),
          dryR(outDryR), frames(frameCount), dryOdd(dryDownIn.previousOdd)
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
    ORVANE_HOT Double4 call(int v)
    {
        Double4 in = {};
        if (!Ramp || v < frames) {
            const Double2 x = {l[v], r[v]};
            in = joinPairs(x, x);
        }
        const Double8 entering = concatLanes(in, joinPairs(lowPair(lastUp), dryOdd), std::make_index_sequence<8>{});
        const Double8 y1Before[2] = {y1[0], y1[1]};
        const Double8 state[2][3] = {{x1[0], x1[1], x1[2]}, {y1[0], y1[1], y1[2]}};
        const Double8 out = halfbandSection<Native>(c[2], x1[2], y1[2], y1Before[1]);
        halfbandSection<Native>(c[1], x1[1], y1[1], y1Before[0]);
        halfbandSection<Native>(c[0], x1[0], y1[0], entering);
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
        if (!Ramp || real(v - 3, frames)) dryOdd = highPair(lastUp);
        if (!Ramp || real(v - 5, frames)) {
            const Double4 dry = pickLanes<Double8, 4>(out, std::make_index_sequence<4>{});
            storePairAsFloats(downsampledFrame(dry), dryL + v - 5, dryR + v - 5);
        }
        lastUp = pickLanes<Double8, 0>(out, std::make_index_sequence<4>{});
        return lastUp;
    }

    template <bool Ramp, int Parity = -1>
    ORVANE_HOT Double2 at(int t)
    {
        if (Parity == 1 || (Parity < 0 && (t & 1))) return odd;
        const Double4 sub = call<Ramp>((t >> 1) + 2);
        odd = highPair(sub);
        return lowPair(sub);
    }

    void commit()
    {
        for (int v = frames + 2; v < frames + 5; ++v) call<true>(v);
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
        dryDownState->previousOdd = dryOdd;
    }
};

// NAT 2X on the way out: each pair of sub-samples back to one wet frame
// (f32); the pipe runs two frames behind and finishes in commit().
template <int Native>
struct DownsampleSink {
    static constexpr int kHead = 4; // the pipe fills during the first two frames
    static constexpr bool kFramed = true;

    DelayedDownsampler<Native> down;
    Double2 even = {};

    DownsampleSink(const HalfbandLaneCoeffs& coeffs, StereoDownsampler& wetDown, float* wetL, float* wetR,
                   int frameCount)
        : down(coeffs, wetDown, wetL, wetR, frameCount)
    {
    }

    template <bool Ramp, int Parity = -1>
    ORVANE_HOT void put(int i, Double2 v)
    {
        if (Parity == 0 || (Parity < 0 && !(i & 1))) {
            even = v;
            return;
        }
        down.template push<Ramp>(i >> 1, even, v);
    }

    void commit() { down.finish(); }
};

// A stage of no sections: the source straight into the sink.
template <class Source, class Sink>
ORVANE_HOT void passThrough(Source source, Sink sink, int length)
{
    const int first = std::max(Source::kHead, Sink::kHead);
    const int last = length - Source::kTail;
    int t = 0;
    for (; t < std::min(first, length); ++t) sink.template put<true>(t, source.template at<true>(t));
    if constexpr (Source::kFramed || Sink::kFramed) {
        if (t & 1 && t < last) {
            sink.template put<false, 1>(t, source.template at<false, 1>(t));
            ++t;
        }
        for (; t + 1 < last; t += 2) {
            sink.template put<false, 0>(t, source.template at<false, 0>(t));
            sink.template put<false, 1>(t + 1, source.template at<false, 1>(t + 1));
        }
    }
    for (; t < last; ++t) sink.template put<false>(t, source.template at<false>(t));
    for (; t < length; ++t) sink.template put<true>(t, source.template at<true>(t));
    source.commit();
    sink.commit();
}

} // namespace orvane
