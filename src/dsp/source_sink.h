// How a wavefront run (stereo_wavefront.h) or a stage of no sections takes
// its input and gives its output: sources hand over the samples of a run's
// input, sinks take its outputs. The plain ones read and write pairs or f32
// channels; the NAT 2X pipes (halfband_pipes.h) are sources and sinks too,
// and the chain's first and last turn between left/right and mid/side ride
// on them (TurningSource, TurningSink). Audio thread only.
#pragma once

#include <algorithm>
#include <type_traits>

#include "dsp/mid_side_domain.h"
#include "dsp/simd.h"

namespace orvane {

// A sample that a source hands over in lane pair K of a vector of the run's
// width (a half-band pipe's output), so that one shuffle takes it into
// section 0.
template <class Vec, int K>
struct PairIn {
    Vec v;
};

template <class In>
struct IsPairIn : std::false_type {};
template <class Vec, int K>
struct IsPairIn<PairIn<Vec, K>> : std::true_type {};

// The sample itself, from a pair or from its lane pair.
ORVANE_HOT Double2 pairOf(Double2 x) { return x; }

template <class Vec, int K>
ORVANE_HOT Double2 pairOf(PairIn<Vec, K> x)
{
    return __builtin_shufflevector(x.v, x.v, 2 * K, 2 * K + 1);
}

// The sample in the last lane pair of a vector.
template <class Vec>
ORVANE_HOT Double2 lastPair(Vec y)
{
    constexpr int n = sizeof(Vec) / sizeof(double);
    return __builtin_shufflevector(y, y, n - 2, n - 1);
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
