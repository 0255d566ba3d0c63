// The loop of the vector passes over f32 channels: a chunk of frames, F
// float lanes at a time, each frame computed exactly as its neighbours, and
// the largest lane of a vector for their peaks. Audio thread only.
#pragma once

#include <utility>

#include "dsp/simd.h"

namespace orvane {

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

} // namespace orvane
