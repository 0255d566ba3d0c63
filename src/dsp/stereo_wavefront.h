// A run of stereo sections over a chunk as a wavefront: at step t, section j
// works on sample t - j. Every sample still meets the sections in order and
// every section still sees its samples in order, so the result is exactly
// that of running each sample through all sections; but the sections of one
// step are independent, so the processor runs them side by side instead of
// waiting for one section's result before the next.
//
// The sections sit in the lanes of V vectors of W doubles, a left and a right
// lane per section, W/2 sections per vector. A run shorter than V*W/2 leaves
// the first lane pairs of vector 0 unused ("pad"), so that the last section
// is always the last lane pair of the last vector:
//
//   vector 0: [ pad .. | s0 | s1 ]  vector 1: [ s2 | s3 | s4 | s5 ]   (W = 8: four pairs)
//   each step: inputs shift one pair to the right, the new sample enters at
//   pair `pad` of vector 0, the output leaves from the last pair.
//
// The kernel leaves out the per-section test for non-finite results. A
// non-finite result leaves a non-finite state behind (the recursion carries
// it on for good), so testing the states once at the end finds it; then the
// kernel commits nothing and the caller runs the chunk again, exactly, from
// its unchanged input.
#pragma once

#include <algorithm>

#include "dsp/band_runtime.h"
#include "dsp/simd.h"

namespace orvane {

constexpr int kMaxRunSections = 8;

// Consecutive stereo sections of static bands: at most the run width of the
// kernel level in use (block_plan.h).
struct WavefrontRun {
    const PackedSection* coeffs[kMaxRunSections];
    SectionSlots* slots[kMaxRunSections];
    int sections = 0;
};

// Sample by sample with the per-section handling of non-finite results.
// Audio thread.
void runSectionsExactly(WavefrontRun& run, Double2* x, int length);

// The registers of a run: coefficients, states and the outputs of the last
// step, lane pair p of vector v holding section v*W/2 + p - pad.
template <int W, int V>
struct WavefrontLanes {
    using Vec = DoubleVec<W>;
    using Mask = MaskVec<W>;
    static constexpr int kPairs = W / 2;

    Vec b0[V], b1[V], b2[V], a1[V], a2[V];
    Vec z1[V], z2[V], y[V];
    Vec section[V]; // section index per lane; negative for pad lanes
    Mask entry;     // set on the lane pair where new samples enter
    int sections;

    ORVANE_HOT explicit WavefrontLanes(const WavefrontRun& run) : sections(run.sections)
    {
        const int pad = V * kPairs - sections;
        double c[5][V * W] = {}, s1[V * W] = {}, s2[V * W] = {};
        double index[V * W];
        for (int lane = 0; lane < V * W; ++lane) {
            const int j = lane / 2 - pad;
            index[lane] = j;
            if (j < 0) continue;
            const PackedSection& k = *run.coeffs[j];
            c[0][lane] = k.b0[0];
            c[1][lane] = k.b1[0];
            c[2][lane] = k.b2[0];
            c[3][lane] = k.a1[0];
            c[4][lane] = k.a2[0];
            s1[lane] = run.slots[j]->z1[lane & 1];
            s2[lane] = run.slots[j]->z2[lane & 1];
        }
        for (int v = 0; v < V; ++v) {
            b0[v] = loadVec<Vec>(c[0] + v * W);
            b1[v] = loadVec<Vec>(c[1] + v * W);
            b2[v] = loadVec<Vec>(c[2] + v * W);
            a1[v] = loadVec<Vec>(c[3] + v * W);
            a2[v] = loadVec<Vec>(c[4] + v * W);
            z1[v] = loadVec<Vec>(s1 + v * W);
            z2[v] = loadVec<Vec>(s2 + v * W);
            y[v] = Vec{};
            section[v] = loadVec<Vec>(index + v * W);
        }
        entry = section[0] == Vec{};
    }

    // Pair 0 of the result is the last pair of `a`, pair p >= 1 is pair p - 1
    // of `b`: the inputs of the next step from the outputs of this one.
    ORVANE_HOT static Vec shiftPairs(Vec a, Vec b)
    {
        if constexpr (W == 2) {
            return a;
        } else {
            Mask order;
            for (int i = 0; i < W; ++i) order[i] = W - 2 + i;
            return __builtin_shuffle(a, b, order);
        }
    }

    // One step with sample `in` entering. On a ramp step only the sections
    // busy with a real sample (0 <= t - section < length) change their state.
    template <bool Ramp>
    ORVANE_HOT Double2 step(Double2 in, int t, int length)
    {
        const Vec fresh = broadcastPair<W>(in);
        Vec x[V];
        x[0] = shiftPairs(fresh, y[0]);
        if constexpr (W > 2) x[0] = entry ? fresh : x[0];
#pragma GCC unroll 8
        for (int v = 1; v < V; ++v) x[v] = shiftPairs(y[v - 1], y[v]);
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) {
            const Vec out = b0[v] * x[v] + z1[v];
            const Vec n1 = b1[v] * x[v] - a1[v] * out + z2[v];
            const Vec n2 = b2[v] * x[v] - a2[v] * out;
            if constexpr (Ramp) {
                // Busy: 0 <= t - section < length.
                const Vec now = splatTo<Vec>(static_cast<double>(t));
                const Vec ended = splatTo<Vec>(static_cast<double>(t - length));
                const Mask busy = (section[v] <= now) & (section[v] > ended);
                z1[v] = busy ? n1 : z1[v];
                z2[v] = busy ? n2 : z2[v];
            } else {
                z1[v] = n1;
                z2[v] = n2;
            }
            y[v] = out;
        }
        return __builtin_shufflevector(y[V - 1], y[V - 1], W - 2, W - 1);
    }

    // True when every section's state is finite.
    ORVANE_HOT bool statesFinite() const
    {
        Vec gathered{};
        for (int v = 0; v < V; ++v) {
            const Vec bad = (z1[v] - z1[v]) + (z2[v] - z2[v]); // NaN where not finite
            gathered += section[v] >= Vec{} ? bad : Vec{};
        }
        return !anyLane(gathered != gathered);
    }

    ORVANE_HOT void storeStates(const WavefrontRun& run) const
    {
        const int pad = V * kPairs - sections;
        for (int j = 0; j < sections; ++j) {
            const int lane = 2 * (j + pad);
            run.slots[j]->z1 = Double2{z1[lane / W][lane % W], z1[lane / W][lane % W + 1]};
            run.slots[j]->z2 = Double2{z2[lane / W][lane % W], z2[lane / W][lane % W + 1]};
        }
    }
};

// Runs `run` (more than (V-1)*W/2 sections, at most V*W/2, and no more than
// `length`) over `length` samples: source(t) gives sample t, sink(i, y) takes
// output i; on success the states, the source and the sink are committed.
// Returns false, with nothing committed, when a result was not finite; the
// caller then runs the chunk again exactly.
template <int W, int V, class Source, class Sink>
ORVANE_HOT bool runWavefront(WavefrontRun& run, Source source, Sink sink, int length)
{
    WavefrontLanes<W, V> lanes(run);
    const int n = run.sections;
    // Steady steps: every section busy, the source and the sink past their edges.
    const int first = std::max(n - 1 + Sink::kHead, Source::kHead);
    const int last = length - Source::kTail;
    const auto rampStep = [&](int t) {
        const Double2 in = t < length ? source.template at<true>(t) : Double2{0.0, 0.0};
        const Double2 out = lanes.template step<true>(in, t, length);
        if (t >= n - 1) sink.template put<true>(t - n + 1, out);
    };
    const int steps = length + n - 1;
    int t = 0;
    for (; t < std::min(first, steps); ++t) rampStep(t);
    for (; t < last; ++t)
        sink.template put<false>(t - n + 1, lanes.template step<false>(source.template at<false>(t), t, length));
    for (; t < steps; ++t) rampStep(t);
    if (!lanes.statesFinite()) return false;
    lanes.storeStates(run);
    source.commit();
    sink.commit();
    return true;
}

} // namespace orvane
