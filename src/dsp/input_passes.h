// The passes that take a chunk of the host's input: non-finite samples to 0
// with the input peaks, and the sanitised input as pairs of doubles for the
// bands. Templates over the float lanes F of the kernel level; audio thread
// only.
#pragma once

#include <algorithm>

#include "dsp/chunk_peaks.h"
#include "dsp/frame_groups.h"
#include "dsp/simd.h"

namespace orvane {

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

} // namespace orvane
