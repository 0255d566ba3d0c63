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
        std::copy(in[k] + i, in[k] + n, padded);
        x[k] = loadVec<FloatVec<F>>(padded);
    }
    body(x, y);
    for (int k = 0; k < Outputs; ++k) {
        float padded[F];
        storeVec(padded, y[k]);
        std::copy(padded, padded + rest, out[k] + i);
    }
}

// Non-finite input becomes 0; input peaks.
template <int F>
ORVANE_HOT void sanitizeInput(const float* inL, const float* inR, float* l, float* r, int n, ChunkPeaks& peaks)
{
    FloatVec<F> peakL{}, peakR{};
    const float* const in[2] = {inL, inR};
    float* const out[2] = {l, r};
    forEachGroup<F, 2, 2>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>* y) {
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
    forEachGroup<F, 4, 2>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>* y) {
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
    forEachGroup<F, 2, 0>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>*) {
        peak = maxLanes<F>(absLanes<F>(x[0]), peak);
        peak = maxLanes<F>(absLanes<F>(x[1]), peak);
    });
    return largestLane<F>(peak);
}

// Sources give sample t of a run's input, sinks take output i; reset()
// returns them to the engine's state, commit() writes their state back.
struct PairSource {
    const Double2* x;
    ORVANE_HOT Double2 operator()(int t) const { return x[t]; }
    void reset() {}
    void commit() {}
};

struct FloatPairSource {
    const float* l;
    const float* r;
    ORVANE_HOT Double2 operator()(int t) const { return Double2{l[t], r[t]}; }
    void reset() {}
    void commit() {}
};

struct PairSink {
    Double2* y;
    ORVANE_HOT void operator()(int i, Double2 v) const { y[i] = v; }
    void reset() {}
    void commit() {}
};

// The wet signal as f32 for the output stage.
struct FloatPairSink {
    float* l;
    float* r;
    ORVANE_HOT void operator()(int i, Double2 v) const
    {
        l[i] = static_cast<float>(v[0]);
        r[i] = static_cast<float>(v[1]);
    }
    void reset() {}
    void commit() {}
};

// NAT 2X on the way in: each frame of the sanitised input becomes two
// sub-samples (sub0 at t = 2f, sub1 at t = 2f + 1), and alongside, the dry
// path's half-band pair gives the phase-matched dry frame as f32. When the
// two upsamplers agree (sameUpsamplerState) one computation serves both.
// The states are local copies, kept in registers across the loop.
struct UpsampleSource {
    const HalfbandLaneCoeffs& h;
    StereoUpsampler& wetUpState;
    StereoUpsampler& dryUpState;
    StereoDownsampler& dryDownState;
    const float* l;
    const float* r;
    float* dryL;
    float* dryR;
    bool shared;
    StereoUpsampler up, dryUp;
    StereoDownsampler dryDown;
    Double2 odd = {};

    UpsampleSource(const HalfbandLaneCoeffs& coeffs, StereoUpsampler& wetUp, StereoUpsampler& dryUpIn,
                   StereoDownsampler& dryDownIn, const float* inL, const float* inR, float* outDryL,
                   float* outDryR)
        : h(coeffs), wetUpState(wetUp), dryUpState(dryUpIn), dryDownState(dryDownIn), l(inL), r(inR),
          dryL(outDryL), dryR(outDryR)
    {
        reset();
    }

    void reset()
    {
        up = wetUpState;
        dryUp = dryUpState;
        dryDown = dryDownState;
        shared = sameUpsamplerState(up, dryUp);
    }

    ORVANE_HOT Double2 operator()(int t)
    {
        if (t & 1) return odd;
        const int f = t >> 1;
        const Double2 x = {l[f], r[f]};
        const Double4 sub = upsampleFrame(h, up, x);
        const Double4 drySub = shared ? sub : upsampleFrame(h, dryUp, x);
        const Double2 dry = downsampleFrame(h, dryDown, lowPair(drySub), highPair(drySub));
        dryL[f] = static_cast<float>(dry[0]);
        dryR[f] = static_cast<float>(dry[1]);
        odd = highPair(sub);
        return lowPair(sub);
    }

    void commit()
    {
        wetUpState = up;
        dryUpState = shared ? up : dryUp;
        dryDownState = dryDown;
    }
};

// NAT 2X on the way out: each pair of sub-samples back to one wet frame (f32).
struct DownsampleSink {
    const HalfbandLaneCoeffs& h;
    StereoDownsampler& state;
    float* l;
    float* r;
    StereoDownsampler down;
    Double2 even = {};

    DownsampleSink(const HalfbandLaneCoeffs& coeffs, StereoDownsampler& wetDown, float* wetL, float* wetR)
        : h(coeffs), state(wetDown), l(wetL), r(wetR), down(wetDown)
    {
    }

    void reset() { down = state; }

    ORVANE_HOT void operator()(int i, Double2 v)
    {
        if (!(i & 1)) {
            even = v;
            return;
        }
        const Double2 y = downsampleFrame(h, down, even, v);
        l[i >> 1] = static_cast<float>(y[0]);
        r[i >> 1] = static_cast<float>(y[1]);
    }

    void commit() { state = down; }
};

// A stage of no sections: the source straight into the sink.
template <class Source, class Sink>
ORVANE_HOT void passThrough(Source& source, Sink& sink, int length)
{
    for (int t = 0; t < length; ++t) sink(t, source(t));
    source.commit();
    sink.commit();
}

} // namespace orvane
