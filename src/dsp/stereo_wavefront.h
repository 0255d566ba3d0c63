// A run of stereo sections over a chunk as a wavefront: at step t, section j
// works on sample t - j. Every sample still meets the sections in order and
// every section still sees its samples in order, so the result is exactly
// that of running each sample through all sections; but the sections of one
// step are independent, so the processor runs them side by side instead of
// waiting for one section's result before the next.
//
// The sections sit in the lanes of V vectors of Width doubles, a left and a
// right lane per section, Width/2 sections per vector. A run shorter than
// V*Width/2 leaves the first lane pairs of vector 0 unused ("pad"), so that
// the last section is always the last lane pair of the last vector:
//
//   vector 0: [ pad .. | s0 | s1 ]  vector 1: [ s2 | s3 | s4 | s5 ]   (Width = 8: four pairs)
//   each step: inputs shift one pair to the right, the new sample enters at
//   pair `pad` of vector 0, the output leaves from the last pair.
//
// The first and the last n - 1 steps of n sections (the fill and the drain)
// have sections without a real sample, which keep their states. A run
// without pad lanes between plain sources and sinks takes them as steps
// known when compiling: a fixed lane choice instead of a comparison per
// step, and a vector without a busy section left out; for a short block they
// are a good part of the run.
//
// The kernel leaves out the per-section test for non-finite results. A
// non-finite result leaves a non-finite state behind (the recursion carries
// it on for good), so testing the states once at the end finds it; then the
// kernel commits nothing and the caller runs the chunk again, exactly, from
// its unchanged input.
#pragma once

#include <algorithm>
#include <type_traits>

#include "dsp/band_runtime.h"
#include "dsp/section_step.h"
#include "dsp/simd.h"
#include "dsp/source_sink.h"
#include "dsp/wavefront_run.h"

namespace orvane {

// The registers of a run: coefficients, states and the outputs of the last
// step, lane pair p of vector v holding section v*Width/2 + p - pad. `Lean`: the
// coefficients are read from the run at each step instead of held in
// registers, which leaves the registers to the states of a source and a sink
// that work alongside (the half-band pipes of NAT 2X); the loads cost no
// time on the recursions.
template <int Width, int V, bool Lean = false>
struct WavefrontLanes {
    using Vec = DoubleVec<Width>;
    using Mask = MaskVec<Width>;
    static constexpr int kPairs = Width / 2;

    Vec b0[V], b1[V], b2[V], a1[V], a2[V];
    Vec z1[V], z2[V], y[V];
    Vec section[V]; // section index per lane; negative for pad lanes
    Mask touch[V];  // lanes whose section works; the others pass their input
    const double* coeffLanes;
    int sections;

    ORVANE_HOT explicit WavefrontLanes(const WavefrontRun& run) : coeffLanes(run.coeffLanes[0]), sections(run.sections)
    {
        for (int v = 0; v < V; ++v) {
            b0[v] = loadVec<Vec>(run.coeffLanes[0] + v * Width);
            b1[v] = loadVec<Vec>(run.coeffLanes[1] + v * Width);
            b2[v] = loadVec<Vec>(run.coeffLanes[2] + v * Width);
            a1[v] = loadVec<Vec>(run.coeffLanes[3] + v * Width);
            a2[v] = loadVec<Vec>(run.coeffLanes[4] + v * Width);
            section[v] = loadVec<Vec>(run.sectionLanes + v * Width);
            touch[v] = loadVec<Vec>(run.touchLanes + v * Width) != Vec{};
            z1[v] = loadVec<Vec>(run.stateLanes[0] + v * Width);
            z2[v] = loadVec<Vec>(run.stateLanes[1] + v * Width);
            y[v] = Vec{};
        }
    }

    // Pair 0 of the result is the last pair of `a`, pair p >= 1 is pair p - 1
    // of `b`: the inputs of the next step from the outputs of this one.
    ORVANE_HOT static Vec shiftPairs(Vec a, Vec b)
    {
        if constexpr (Width == 2) return a;
        else return shiftPairsWith(a, b, std::make_index_sequence<Width>{});
    }

    template <size_t... I>
    ORVANE_HOT static Vec shiftPairsWith(Vec a, Vec b, std::index_sequence<I...>)
    {
        return __builtin_shufflevector(a, b, int(Width - 2 + I)...);
    }

    // Section 0's input for sample `in`: `Full`, a run without pad lanes,
    // whose new sample enters at pair 0, so that the shuffles that bring it
    // there fold into one.
    template <bool Full, class In>
    ORVANE_HOT Vec entering(In in) const
    {
        if constexpr (Full && IsPairIn<In>::value && sizeof(In) == sizeof(Vec)) {
            return enterFrom(in, std::make_index_sequence<Width - 2>{});
        } else {
            const Vec fresh = broadcastPair<Width>(pairOf(in));
            const Vec x = shiftPairs(fresh, y[0]);
            if constexpr (Width > 2 && !Full) return section[0] == Vec{} ? fresh : x; // new samples enter section 0
            else return x;
        }
    }

    // The run's coefficients for this step: the registers, or with `Lean`
    // the run's memory.
    ORVANE_HOT const double* stepCoeffs() const
    {
        const double* c = coeffLanes;
        if constexpr (Lean) __asm__("" : "+r"(c)); // the compiler may not keep the loads out of the loop
        return c;
    }

    // Vector v's sections on input x: the outputs and the new states.
    ORVANE_HOT SectionStep<Vec> sectionsOf(int v, Vec x, const double* c) const
    {
        constexpr int kStride = 2 * kMaxRunSections;
        const Vec cb0 = Lean ? loadVec<Vec>(c + v * Width) : b0[v];
        const Vec cb1 = Lean ? loadVec<Vec>(c + kStride + v * Width) : b1[v];
        const Vec cb2 = Lean ? loadVec<Vec>(c + 2 * kStride + v * Width) : b2[v];
        const Vec ca1 = Lean ? loadVec<Vec>(c + 3 * kStride + v * Width) : a1[v];
        const Vec ca2 = Lean ? loadVec<Vec>(c + 4 * kStride + v * Width) : a2[v];
        return sectionStepOf(cb0, cb1, cb2, ca1, ca2, x, z1[v], z2[v]);
    }

    // One step with sample `in` entering; returns the last vector, whose
    // last lane pair is the sample leaving the run. On a ramp step only the
    // sections busy with a real sample (0 <= t - section < length) change
    // their state.
    template <bool Ramp, bool Full = false, class In>
    ORVANE_HOT Vec step(In in, int t, int length)
    {
        Vec x[V];
        x[0] = entering<Full>(in);
#pragma GCC unroll 8
        for (int v = 1; v < V; ++v) x[v] = shiftPairs(y[v - 1], y[v]);
        const double* c = stepCoeffs();
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) {
            const SectionStep<Vec> r = sectionsOf(v, x[v], c);
            if constexpr (Ramp) {
                // Busy: 0 <= t - section < length, as one comparison,
                // |t - section - h| <= h with h = (length - 1) / 2 (exact:
                // small integers and halves), so that every instruction set
                // selects with the comparison's mask directly.
                const double h = 0.5 * static_cast<double>(length - 1);
                const Vec centre = splatTo<Vec>(static_cast<double>(t) - h);
                const MaskVec<Width> busy = absLanes<Width>(centre - section[v]) <= splatTo<Vec>(h);
                z1[v] = busy ? r.z1 : z1[v];
                z2[v] = busy ? r.z2 : z2[v];
            } else {
                z1[v] = r.z1;
                z2[v] = r.z2;
            }
            y[v] = touch[v] ? r.y : x[v];
        }
        return y[V - 1];
    }

    // A step of a full run's fill or drain, where only sections First ..
    // Last have a real sample: the others keep their states, known when
    // compiling, and a vector without a busy section is left out (its
    // outputs reach only sections without a real sample).
    template <int First, int Last, class In>
    ORVANE_HOT Vec edgeStep(In in)
    {
        Vec x[V];
        edgeInputs<First, Last>(in, x, std::make_index_sequence<V>{});
        const double* c = stepCoeffs();
        edgeVectors<First, Last>(x, c, std::make_index_sequence<V>{});
        return y[V - 1];
    }

    // The lanes of vector v whose sections lie in First .. Last, as bits.
    template <int First, int Last>
    static constexpr unsigned busyLanes(int v)
    {
        unsigned bits = 0;
        for (int lane = 0; lane < Width; ++lane) {
            const int j = v * kPairs + lane / 2;
            if (j >= First && j <= Last) bits |= 1u << lane;
        }
        return bits;
    }

    template <int First, int Last, class In, std::size_t... I>
    ORVANE_HOT void edgeInputs(In in, Vec (&x)[V], std::index_sequence<I...>) const
    {
        const auto input = [&](auto vector) __attribute__((always_inline)) {
            constexpr int v = decltype(vector)::value;
            if constexpr (busyLanes<First, Last>(v) == 0) return;
            else if constexpr (v == 0) x[0] = entering<true>(in);
            else x[v] = shiftPairs(y[v - 1], y[v]);
        };
        (input(std::integral_constant<int, int(I)>{}), ...);
    }

    template <int First, int Last, std::size_t... I>
    ORVANE_HOT void edgeVectors(const Vec (&x)[V], const double* c, std::index_sequence<I...>)
    {
        const auto advance = [&](auto vector) __attribute__((always_inline)) {
            constexpr int v = decltype(vector)::value;
            constexpr unsigned busy = busyLanes<First, Last>(v);
            if constexpr (busy != 0) {
                const SectionStep<Vec> r = sectionsOf(v, x[v], c);
                z1[v] = pickBusy<busy>(r.z1, z1[v], std::make_index_sequence<Width>{});
                z2[v] = pickBusy<busy>(r.z2, z2[v], std::make_index_sequence<Width>{});
                y[v] = touch[v] ? r.y : x[v];
            }
        };
        (advance(std::integral_constant<int, int(I)>{}), ...);
    }

    // Lane i from `busy` where bit i of Busy is set, else from `idle`.
    template <unsigned Busy, std::size_t... I>
    ORVANE_HOT static Vec pickBusy(Vec busy, Vec idle, std::index_sequence<I...>)
    {
        return __builtin_shufflevector(busy, idle, int((Busy >> I) & 1u ? I : Width + I)...);
    }

    // Section 0's input of a full run: the new sample from lane pair K of the
    // source's vector, then the outputs of vector 0 shifted by one pair.
    template <int K, std::size_t... I>
    ORVANE_HOT Vec enterFrom(PairIn<Vec, K> in, std::index_sequence<I...>) const
    {
        return __builtin_shufflevector(in.v, y[0], 2 * K, 2 * K + 1, (Width + I)...);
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

    ORVANE_HOT void storeStates(WavefrontRun& run) const
    {
        for (int v = 0; v < V; ++v) {
            storeVec(run.stateLanes[0] + v * Width, z1[v]);
            storeVec(run.stateLanes[1] + v * Width, z2[v]);
        }
    }
};

// body(k) for k = 0 .. Count - 1, in order, each k known when compiling.
template <class Body, std::size_t... K>
ORVANE_HOT void fullRunStepsWith(Body&& body, std::index_sequence<K...>)
{
    (body(std::integral_constant<int, int(K)>{}), ...);
}

template <int Count, class Body>
ORVANE_HOT void fullRunSteps(Body&& body)
{
    fullRunStepsWith(body, std::make_index_sequence<Count>{});
}

// A run's turn on the way in or out as the bits of a lane mask, every bit
// set or none, that the compiler cannot see is a bool: from a bool, GCC 12
// made the select an AVX-512 mask of the bool's own bits, which turned
// lane 0 alone.
struct TurnBits {
    long long bits;
};

ORVANE_HOT TurnBits turnBits(bool turn)
{
    long long bits = -static_cast<long long>(turn);
    __asm__("" : "+r"(bits));
    return {bits};
}

// A source's sample, or the vector whose last lane pair leaves the run,
// turned between left/right and mid/side where `turn` says so, with the
// arithmetic of turnMidSide; every lane pair of a vector is turned (as
// cheap as one), so the sample in any of them comes out turned. Without
// Turns, as it is.
template <bool Turns, class In>
ORVANE_HOT In turnedIf(TurnBits turn, In x)
{
    if constexpr (!Turns) {
        return x;
    } else if constexpr (IsPairIn<In>::value) {
        return In{turnedIf<Turns>(turn, x.v)};
    } else {
        constexpr int kLanes = sizeof(In) / sizeof(double);
        const MaskVec<kLanes> on = splatTo<MaskVec<kLanes>>(turn.bits) != MaskVec<kLanes>{};
        return on ? turnPairs<kLanes>(x, std::make_index_sequence<kLanes>{}) : x;
    }
}

// Runs `run` (more than (V-1)*Width/2 sections, at most V*Width/2, and no
// more than `length`; exactly V*Width/2 when `Full`) over `length` samples:
// source(t) gives sample t, sink(i, y) takes output i in the last lane pair
// of y. With Turns, the samples are turned between left/right and mid/side
// on the way in and the outputs on the way out where the run says so
// (turnIn, turnOut); without, the run must turn neither. On success the
// states, the source and the sink are committed. Returns false, with
// nothing committed, when a result was not finite or a watched half-band
// pipe of the source or the sink needed its flush; the caller then runs
// the chunk again exactly.
template <int Width, int V, bool Full, bool Turns, class Source, class Sink>
ORVANE_HOT bool runWavefront(WavefrontRun& run, Source source, Sink sink, int length)
{
    WavefrontLanes<Width, V, Source::kFramed || Sink::kFramed> lanes(run);
    const int n = run.sections;
    // Steady steps: every section busy, the source and the sink past their edges.
    const int first = std::max(n - 1 + Sink::kHead, Source::kHead);
    const int last = length - Source::kTail;
    // The turns' masks only in a kernel that turns: the barrier that hides
    // them from the optimiser stays in the code even unused, and moved the
    // others' registers and schedule.
    const TurnBits turnIn = Turns ? turnBits(run.turnIn) : TurnBits{};
    const TurnBits turnOut = Turns ? turnBits(run.turnOut) : TurnBits{};
    const auto rampStep = [&](int t) __attribute__((always_inline)) {
        const Double2 in = t < length ? pairOf(source.template at<true>(t)) : Double2{0.0, 0.0};
        const auto out = lanes.template step<true, Full>(turnedIf<Turns>(turnIn, in), t, length);
        if (t >= n - 1) sink.template put<true>(t - n + 1, turnedIf<Turns>(turnOut, out));
    };
    const auto steadyStep = [&](int t, auto inParity, auto outParity) __attribute__((always_inline)) {
        constexpr int kIn = decltype(inParity)::value, kOut = decltype(outParity)::value;
        const auto in = turnedIf<Turns>(turnIn, source.template at<false, kIn>(t));
        const auto out = lanes.template step<false, Full>(in, t, length);
        sink.template put<false, kOut>(t - n + 1, turnedIf<Turns>(turnOut, out));
    };
    using Even = std::integral_constant<int, 0>;
    using Odd = std::integral_constant<int, 1>;
    using Unknown = std::integral_constant<int, -1>;
    const int steps = length + n - 1;
    int t = 0;
    // The fill and the drain as steps known when compiling, for runs
    // without pad lanes between plain sources and sinks (which have no edges
    // of their own); behind the half-band pipes the ramp steps stay, so that
    // the pipes' code is not repeated for each step (that took the sanitizer
    // builds many minutes).
    constexpr bool kCompiledEdges = Full && !Source::kFramed && !Sink::kFramed;
    static_assert(!kCompiledEdges || (Source::kHead == 0 && Source::kTail == 0 && Sink::kHead == 0));
    constexpr int kEdgeSteps = V * Width / 2 - 1;
    if constexpr (kCompiledEdges) {
        // The fill: sample t has reached sections 0 .. t.
        fullRunSteps<kEdgeSteps>([&](auto step) __attribute__((always_inline)) {
            constexpr int k = decltype(step)::value;
            lanes.template edgeStep<0, k>(turnedIf<Turns>(turnIn, pairOf(source.template at<true>(k))));
        });
        t = n - 1;
    } else {
        for (; t < std::min(first, steps); ++t) rampStep(t);
    }
    // Two steps at a time, so that a source or sink that works by frames of
    // two samples knows which sample of its frame each one is.
    if constexpr (Source::kFramed || Sink::kFramed) {
        if (t & 1 && t < last) steadyStep(t++, Odd{}, Unknown{});
        if (((t - n + 1) & 1) == 0) {
            for (; t + 1 < last; t += 2) {
                steadyStep(t, Even{}, Even{});
                steadyStep(t + 1, Odd{}, Odd{});
            }
        } else {
            for (; t + 1 < last; t += 2) {
                steadyStep(t, Even{}, Odd{});
                steadyStep(t + 1, Odd{}, Even{});
            }
        }
    }
    for (; t < last; ++t) steadyStep(t, Unknown{}, Unknown{});
    if constexpr (kCompiledEdges) {
        // The drain: step length + k, the last sample in section k + 1.
        fullRunSteps<kEdgeSteps>([&](auto step) __attribute__((always_inline)) {
            constexpr int k = decltype(step)::value;
            sink.template put<true>(length - n + 1 + k,
                                    turnedIf<Turns>(turnOut, lanes.template edgeStep<k + 1, kEdgeSteps>(Double2{})));
        });
    } else {
        for (; t < steps; ++t) rampStep(t);
    }
    if (!lanes.statesFinite() || !source.exact() || !sink.exact()) return false;
    lanes.storeStates(run);
    source.commit();
    sink.commit();
    return true;
}

} // namespace orvane
