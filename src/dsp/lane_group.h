// A group whose members each run at most one section (dynamic bells and
// shelves, static bands of one section, on any route) with the members in
// vector lanes: a left and a right lane per member (a one-lane member works
// on one of them and passes the other), eight members in 16 doubles. The
// members run `skew` steps apart as in runBandGroup (one update period), so
// that they all reach their update on the same step; each step, every
// member's input is the output its predecessor gave skew steps before, kept
// in a ring. Each member still sees its frames in order, each frame still
// meets the members in order, and each detector still reads the signal
// entering its band: the result is that of the plain per-sample chain, bit
// for bit, while one step works on all members at once.
//
//   lane pairs:  [ pad .. | member 0 | member 1 | ... | member g-1 ]
//   the input enters at pair `pad`, the output leaves from the last pair.
//
// A run of the group (LaneGroupRun) goes through named phases: construction
// (the tables into vectors), the detectors of each step, the update pipeline
// (UpdateStage), apply (an update's design takes the place of the sections),
// the sections of each step, and the store (the vectors back into the
// tables). A member's detector reads the output its predecessor gave, so it
// can run skew - 1 steps ahead of the member's sections: each update is
// designed that many steps before its coefficients are due, and the
// processor works on the sections meanwhile instead of waiting for the
// design's long chain of square root, logarithm, exponential and divisions.
// Audio thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "dsp/band_group.h"
#include "dsp/dynamic_update.h"
#include "dsp/envelope_follower.h"
#include "dsp/lane_group_tables.h"
#include "dsp/mid_side_domain.h"
#include "dsp/section_step.h"

namespace orvane {

// Whether every member of the group fits the lanes: a section count that
// stays at most one (dynamic bells and shelves redesign into one section or
// none).
ORVANE_HOT bool fitsLaneGroup(const BandGroup& group)
{
    for (int j = 0; j < group.count; ++j) {
        const GroupMember& m = group.members[j];
        if (m.dynamic) {
            const int shape = m.settings->shape;
            if (shape != kShapeBell && shape != kShapeLowShelf && shape != kShapeHighShelf) return false;
        } else if (m.band->activeSections > 1) {
            return false;
        }
    }
    return true;
}

namespace lane_group {

// Each lane pair takes the pair before it; the first takes the last pair of
// `before` (the vector before, or the input broadcast).
template <int Width, std::size_t... I>
ORVANE_HOT DoubleVec<Width> shiftPair(DoubleVec<Width> before, DoubleVec<Width> v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(before, v, (I < 2 ? Width - 2 + I : Width + I - 2)...);
}

// Lanes 0, 2, 4 .. (Odd 0) or 1, 3, 5 .. (Odd 1) of a followed by b.
template <int Width, int Odd, std::size_t... I>
ORVANE_HOT DoubleVec<Width> everyOther(DoubleVec<Width> a, DoubleVec<Width> b, std::index_sequence<I...>)
{
    return __builtin_shufflevector(a, b, (2 * I + Odd)...);
}

// Lanes 0, 0, 1, 1, .. (Half 0) or n/2, n/2, .. (Half 1): one value per
// member spread over the member's pair.
template <int Half, class T, std::size_t... I>
ORVANE_HOT T spreadPairs(T v, std::index_sequence<I...>)
{
    constexpr int n = sizeof(T) / sizeof(v[0]);
    return __builtin_shufflevector(v, v, (Half * n / 2 + I / 2)...);
}

// Each lane takes its partner in the pair.
template <class M, std::size_t... I>
ORVANE_HOT M swapPairs(M m, std::index_sequence<I...>)
{
    return __builtin_shufflevector(m, m, (I ^ 1)...);
}

// Lane i set where bit `first + i` of `bits` is.
template <class V, std::size_t... I>
ORVANE_HOT LaneMask<V> maskOfBits(uint32_t bits, int first, std::index_sequence<I...>)
{
    using M = LaneMask<V>;
    const M lane = {(1LL << I)...};
    return (splatTo<M>(static_cast<long long>(bits >> first)) & lane) != M{};
}

// Bit `first + i` set where lane i of m is.
template <class M>
ORVANE_HOT uint32_t bitsOfMask(M m, int first)
{
    constexpr int n = sizeof(M) / sizeof(m[0]);
    uint32_t bits = 0;
    for (int i = 0; i < n; ++i) bits |= (m[i] != 0 ? 1u : 0u) << (first + i);
    return bits;
}

// The lanes' pair numbers: lane i of vector k in lane pairs (Pairs 2) or in
// one lane per pair (Pairs 1).
template <class V, int Pairs, std::size_t... I>
ORVANE_HOT V pairNumbers(int k, std::index_sequence<I...>)
{
    constexpr int n = sizeof(V) / sizeof(double);
    return V{static_cast<double>((k * n + static_cast<int>(I)) / Pairs)...};
}

// The steps of an update's design after the step that starts it: one at
// each detector step, so that the sections' work goes on meanwhile.
enum class UpdateStage {
    Idle,      // no update under way
    Target,    // the level against the threshold: the next offset, gain and width
    Amplitude, // the gain's amplitude term
    Design,    // the sections, and the redesigns one member at a time
};

// The step of no update due.
constexpr int kNothingDue = -1;

} // namespace lane_group

// What a run of the lane group indexes at run time: the ring of the last
// skew steps' outputs and the design due, one member's lanes of which the
// redesigns one at a time write. It stays apart from the run's record, since
// the compiler keeps a record's vectors in registers only while no access to
// it has a run-time index.
template <int Width>
struct LaneGroupScratch {
    using V = DoubleVec<Width>;
    static constexpr int kPairVectors = lane_group::kLanes / Width;
    static constexpr int kMemberVectors = lane_group::kPairs / Width;

    // The outputs of the last skew steps; the first skew steps read zeros
    // (only those slots are read before they are written).
    V ring[lane_group::kMaxSkew][kPairVectors];
    // The design of the next update, and whether it has a section and
    // whether that is bypassed.
    SectionTaps<V> due[kMemberVectors];
    LaneMask<V> dueActive[kMemberVectors], dueBypassed[kMemberVectors];
};

// One run of a lane group over signal[0 .. frames) in place (two pairs per
// frame in NAT 2X); `counter` is the sample counter at the chunk's first
// frame. Width doubles per vector, at least four.
template <int Width, bool Nat2x>
struct LaneGroupRun {
    static_assert(Width >= 4, "eight members in at most four vectors of pairs");
    using V = DoubleVec<Width>;
    using Mask = LaneMask<V>;
    using Lanes = std::make_index_sequence<Width>;
    using Stage = lane_group::UpdateStage;
    static constexpr int kPairVectors = lane_group::kLanes / Width; // vectors of lane pairs
    static constexpr int kMemberVectors = lane_group::kPairs / Width; // vectors of one lane per pair
    static constexpr int kSub = Nat2x ? 2 : 1;                        // steps per frame

    const BandTiming& timing;
    const BandGroup& group;
    LaneGroupTables& tables;
    LaneGroupScratch<Width>& scratch;
    Double2* const signal;
    const uint32_t counter;
    const int skew;   // steps between members: a power of two, at most kMaxSkew
    const int length; // steps of the chunk
    const int span;   // steps from the first member to the last
    const bool tight;
    const bool anyTurn; // whether a member turns its pair as it enters

    // The sections, in lane pairs; `start` is the step at which the lane's
    // member meets the chunk's first frame.
    SectionTaps<V> taps[kPairVectors];
    V z1[kPairVectors], z2[kPairVectors], start[kPairVectors];
    Mask live[kPairVectors], touch[kPairVectors], turnIn[kPairVectors], entry[kPairVectors];

    // The detectors and the dynamic law, one lane per pair.
    SectionTaps<V> detector[kMemberVectors];
    V dz1[kMemberVectors], dz2[kMemberVectors], detectorStart[kMemberVectors];
    Envelopes<V> envelope[kMemberVectors];
    Mask dynamic[kMemberVectors], rbj[kMemberVectors];
    Mask fromMidSide[kMemberVectors], fromLaneZero[kMemberVectors], fromLaneOne[kMemberVectors];
    V thresh[kMemberVectors], range[kMemberVectors], offset[kMemberVectors];
    BellInputs<V> bell[kMemberVectors];
    V attack, release;

    // The update under way: the lanes at it, and what its stages leave.
    Stage stage = Stage::Idle;
    Mask updating[kMemberVectors], activeGain[kMemberVectors];
    V level[kMemberVectors], next[kMemberVectors], gain[kMemberVectors], bellQ[kMemberVectors],
        amplitude[kMemberVectors];
    // Its design (in the scratch) is due at step `dueAt`; the lanes it changes.
    int dueAt = lane_group::kNothingDue;
    Mask dueChanged[kMemberVectors];
    // What the lanes designed last, for the store.
    Mask designed[kMemberVectors], finalActive[kMemberVectors], finalBypassed[kMemberVectors];

    // Construction: the tables into vectors.
    ORVANE_HOT LaneGroupRun(const BandTiming& bandTiming, const BandGroup& bandGroup, LaneGroupTables& t,
                            LaneGroupScratch<Width>& memory, Double2* chunk, int frames, uint32_t chunkCounter)
        : timing(bandTiming), group(bandGroup), tables(t), scratch(memory), signal(chunk), counter(chunkCounter),
          skew((static_cast<int>(bandTiming.phaseMask) + 1) * kSub), length(frames * kSub),
          span(skew * (bandGroup.count - 1)), tight(bandTiming.design.tight), anyTurn(t.anyTurn)
    {
        const double pad = lane_group::kPairs - group.count;
        const V skewSteps = splatTo<V>(static_cast<double>(skew));
        for (int k = 0; k < kPairVectors; ++k) {
            const int at = k * Width;
            taps[k] = {loadVec<V>(t.section[0] + at), loadVec<V>(t.section[1] + at), loadVec<V>(t.section[2] + at),
                       loadVec<V>(t.section[3] + at), loadVec<V>(t.section[4] + at)};
            z1[k] = loadVec<V>(t.state[0] + at);
            z2[k] = loadVec<V>(t.state[1] + at);
            live[k] = lane_group::maskOfBits<V>(t.liveLanes, at, Lanes{});
            touch[k] = lane_group::maskOfBits<V>(t.touchLanes, at, Lanes{});
            turnIn[k] = lane_group::maskOfBits<V>(t.turnLanes, at, Lanes{});
            const V member = lane_group::pairNumbers<V, 2>(k, Lanes{}) - pad;
            entry[k] = member == V{};
            start[k] = member * skewSteps;
        }
        for (int q = 0; q < kMemberVectors; ++q) {
            const int at = q * Width;
            detector[q] = {loadVec<V>(t.detector[0] + at), loadVec<V>(t.detector[1] + at),
                           loadVec<V>(t.detector[2] + at), loadVec<V>(t.detector[3] + at),
                           loadVec<V>(t.detector[4] + at)};
            dz1[q] = loadVec<V>(t.detectorState[0] + at);
            dz2[q] = loadVec<V>(t.detectorState[1] + at);
            envelope[q] = {loadVec<V>(t.envelope[0] + at), loadVec<V>(t.envelope[1] + at)};
            detectorStart[q] = (lane_group::pairNumbers<V, 1>(q, Lanes{}) - pad) * skewSteps;
            dynamic[q] = lane_group::maskOfBits<V>(t.dynamicPairs, at, Lanes{});
            rbj[q] = lane_group::maskOfBits<V>(t.rbjPairs, at, Lanes{});
            fromMidSide[q] = lane_group::maskOfBits<V>(t.detectMidSide, at, Lanes{});
            fromLaneZero[q] = lane_group::maskOfBits<V>(t.detectLaneZero, at, Lanes{});
            fromLaneOne[q] = lane_group::maskOfBits<V>(t.detectLaneOne, at, Lanes{});
            thresh[q] = loadVec<V>(t.thresh + at);
            range[q] = loadVec<V>(t.range + at);
            offset[q] = loadVec<V>(t.offset + at);
            bell[q] = {loadVec<V>(t.rate + at), loadVec<V>(t.f0 + at), loadVec<V>(t.qb + at),
                       loadVec<V>(t.sinW + at), loadVec<V>(t.cosW + at), loadVec<V>(t.gain + at),
                       splatTo<V>(static_cast<double>(timing.design.scale)), V{}};
            designed[q] = finalActive[q] = finalBypassed[q] = Mask{};
            updating[q] = activeGain[q] = dueChanged[q] = Mask{};
            level[q] = next[q] = gain[q] = bellQ[q] = amplitude[q] = V{};
        }
        attack = splatTo<V>(timing.envelope->attack);
        release = splatTo<V>(timing.envelope->release);
        for (int s = 0; s < skew; ++s)
            for (int k = 0; k < kPairVectors; ++k) scratch.ring[s][k] = V{};
    }

    // The lanes whose member works on its frame at step s: 0 <= s - start < length.
    ORVANE_HOT Mask busyAt(V s, V from) const
    {
        const V f = s - from;
        return (f >= V{}) & (f < splatTo<V>(static_cast<double>(length)));
    }

    // Vector k of the members' inputs at step s: the outputs of step
    // s - skew one pair on (`previous`), the chunk's sample s entering at
    // pair `pad` (x, in every lane pair); turned for a member where the
    // domain changes.
    ORVANE_HOT V entering(const V (&previous)[kPairVectors], V x, int k) const
    {
        const V shifted = lane_group::shiftPair<Width>(k == 0 ? x : previous[k - 1], previous[k], Lanes{});
        const V in = entry[k] ? x : shifted;
        if (__builtin_expect(!anyTurn, 1)) return in;
        return turnIn[k] ? turnPairs<Width>(in, Lanes{}) : in;
    }

    ORVANE_HOT V sampleAt(int s) const
    {
        return broadcastPair<Width>(s < length ? signal[s] : Double2{});
    }

    // A member's detector input from its pair (a, b), by the lanes it works
    // on (detectorInput): (a + b) / 2, a sqrt(1/2), a or b.
    ORVANE_HOT V detectorInputOf(V a, V b, int q) const
    {
        const V mid = fromMidSide[q] ? a * kMidSideTurn : (a + b) * 0.5;
        return fromLaneZero[q] ? a : fromLaneOne[q] ? b : mid;
    }

    // Detectors: those of step s (followDetector, lane by lane), from the
    // outputs of step s - skew; at an update step, the update starts. Each
    // runs a period ahead of its sections, across the fill and the drain of
    // both, so it always takes its busy lanes.
    ORVANE_HOT void detectorsAt(int s)
    {
        const V step = splatTo<V>(static_cast<double>(s));
        const V(&previous)[kPairVectors] = scratch.ring[s & (skew - 1)];
        const V x = sampleAt(s);
        Mask go[kMemberVectors];
        for (int q = 0; q < kMemberVectors; ++q) {
            const V low = entering(previous, x, 2 * q), high = entering(previous, x, 2 * q + 1);
            const V a = lane_group::everyOther<Width, 0>(low, high, Lanes{});
            const V b = lane_group::everyOther<Width, 1>(low, high, Lanes{});
            const SectionStep<V> d = detectorStepOf(detector[q], detectorInputOf(a, b, q), dz1[q], dz2[q]);
            go[q] = dynamic[q] & busyAt(step, detectorStart[q]);
            dz1[q] = go[q] ? d.z1 : dz1[q];
            dz2[q] = go[q] ? d.z2 : dz2[q];
            const Envelopes<V> e = followEnvelopes(envelope[q], d.y, attack, release);
            envelope[q].power = go[q] ? e.power : envelope[q].power;
            envelope[q].magnitude = go[q] ? e.magnitude : envelope[q].magnitude;
        }
        if (((counter + static_cast<uint32_t>(s / kSub)) & timing.phaseMask) == 0) startUpdate(s, go);
        else if (stage != Stage::Idle) advanceUpdate();
    }

    // The update pipeline. Every busy dynamic member is at its update at
    // step s (updateDynamicLanes, in lanes): the level against the threshold
    // moves the offset, and a member whose offset moved is redesigned, bells
    // in the RBJ form in lanes, the others one at a time. Its stages follow
    // at the next detector steps; it is finished before it is due in any
    // case.
    ORVANE_HOT void startUpdate(int s, const Mask (&go)[kMemberVectors])
    {
        finishUpdate();
        for (int q = 0; q < kMemberVectors; ++q) {
            updating[q] = go[q];
            level[q] = detectorLevelDbOf<Width>(envelope[q].power, envelope[q].magnitude, tight);
        }
        dueAt = s;
        stage = Stage::Target;
    }

    ORVANE_HOT void advanceUpdate()
    {
        switch (stage) {
        case Stage::Idle: return;
        case Stage::Target:
            updateTarget();
            stage = Stage::Amplitude;
            return;
        case Stage::Amplitude:
            for (int q = 0; q < kMemberVectors; ++q) amplitude[q] = shelfAmplitudeOf(gain[q]);
            stage = Stage::Design;
            return;
        case Stage::Design:
            updateDesign();
            stage = Stage::Idle;
            return;
        }
    }

    ORVANE_HOT void finishUpdate()
    {
        while (stage != Stage::Idle) advanceUpdate();
    }

    ORVANE_HOT void updateTarget()
    {
        for (int q = 0; q < kMemberVectors; ++q) {
            next[q] = nextOffsetOf<V>(offset[q], level[q], thresh[q], range[q], tight);
            dueChanged[q] = updating[q] & (next[q] != offset[q]);
            offset[q] = updating[q] ? next[q] : offset[q];
            BellInputs<V> in = bell[q];
            in.offsetDb = next[q];
            gain[q] = bellGainOf(in);
            activeGain[q] = notMask(absOf(gain[q]) < constant<V>(bell_design::kMinGainDb));
            bellQ[q] = bellQOf(in, gain[q], tight);
        }
    }

    // The sections of the update: the RBJ bells' in lanes, the display of
    // every member at it, and the redesigns of the others one at a time.
    ORVANE_HOT void updateDesign()
    {
        alignas(64) double nextLanes[lane_group::kPairs];
        uint32_t moved = 0, busy = 0;
        for (int q = 0; q < kMemberVectors; ++q) {
            const SectionLanes<V> design =
                guardedOf<V>(rbjPeakingOf<V>(amplitude[q], bell[q].sinW / (2.0 * bellQ[q]), bell[q].cosW));
            scratch.due[q] = {design.b0, design.b1, design.b2, design.a1, design.a2};
            scratch.dueActive[q] = activeGain[q];
            scratch.dueBypassed[q] = design.bypassed;
            designed[q] |= dueChanged[q] & rbj[q];
            storeVec(nextLanes + q * Width, next[q]);
            moved |= lane_group::bitsOfMask(dueChanged[q], q * Width);
            busy |= lane_group::bitsOfMask(updating[q], q * Width);
        }
        const int pad = lane_group::kPairs - group.count;
        for (int j = 0; j < group.count; ++j) {
            const int p = pad + j;
            const uint32_t bit = 1u << p;
            if (!(busy & bit)) continue;
            const GroupMember& m = group.members[j];
            m.display->store(static_cast<float>(nextLanes[p]), std::memory_order_relaxed);
            if (!(moved & bit) || (tables.rbjPairs & bit)) continue;
            BandRuntime& b = *m.band;
            redesignBand(b, *m.settings, timing.design.scale, nextLanes[p], tight);
            const BiquadCoeffs& n = b.sections[0];
            const int q = p / Width, i = p % Width;
            SectionTaps<V>& due = scratch.due[q];
            due.b0[i] = n.b0;
            due.b1[i] = n.b1;
            due.b2[i] = n.b2;
            due.a1[i] = n.a1;
            due.a2[i] = n.a2;
            scratch.dueActive[q][i] = b.activeSections >= 1 ? -1 : 0;
            scratch.dueBypassed[q][i] = n.bypassed ? -1 : 0;
        }
    }

    // Apply: the update due at this step takes the place of the changed
    // members' sections.
    ORVANE_HOT void apply()
    {
        finishUpdate();
        for (int k = 0; k < kPairVectors; ++k) {
            const int q = k / 2;
            const auto spread = [k](auto v) __attribute__((always_inline)) {
                return k % 2 == 0 ? lane_group::spreadPairs<0>(v, Lanes{}) : lane_group::spreadPairs<1>(v, Lanes{});
            };
            const Mask changed = spread(dueChanged[q]);
            const SectionTaps<V>& due = scratch.due[q];
            taps[k].b0 = changed ? spread(due.b0) : taps[k].b0;
            taps[k].b1 = changed ? spread(due.b1) : taps[k].b1;
            taps[k].b2 = changed ? spread(due.b2) : taps[k].b2;
            taps[k].a1 = changed ? spread(due.a1) : taps[k].a1;
            taps[k].a2 = changed ? spread(due.a2) : taps[k].a2;
            live[k] = changed ? spread(scratch.dueActive[q] & ~scratch.dueBypassed[q]) & touch[k] : live[k];
        }
        for (int q = 0; q < kMemberVectors; ++q) {
            finalActive[q] = dueChanged[q] ? scratch.dueActive[q] : finalActive[q];
            finalBypassed[q] = dueChanged[q] ? scratch.dueBypassed[q] : finalBypassed[q];
        }
        dueAt = lane_group::kNothingDue;
    }

    // Sections: those of step s, on the outputs of step s - skew. Ramp: in
    // the fill or the drain, where only the busy lanes may run.
    template <bool Ramp>
    ORVANE_HOT void sectionsAt(int s)
    {
        if (s == dueAt) apply();
        const V step = splatTo<V>(static_cast<double>(s));
        V(&previous)[kPairVectors] = scratch.ring[s & (skew - 1)];
        V in[kPairVectors];
        const V x = sampleAt(s);
        for (int k = 0; k < kPairVectors; ++k) in[k] = entering(previous, x, k);
        V out[kPairVectors], y[kPairVectors];
        Mask go[kPairVectors];
        V unfinished{}; // NaN where a running section's result is not finite
        for (int k = 0; k < kPairVectors; ++k) {
            const SectionStep<V> r = sectionStep(taps[k], in[k], z1[k], z2[k]);
            y[k] = r.y;
            go[k] = Ramp ? live[k] & busyAt(step, start[k]) : live[k];
            z1[k] = go[k] ? r.z1 : z1[k];
            z2[k] = go[k] ? r.z2 : z2[k];
            out[k] = go[k] ? y[k] : in[k];
            unfinished += go[k] ? y[k] - y[k] : V{};
        }
        if (__builtin_expect(anyLane(unfinished != unfinished), 0)) {
            // A non-finite result on either side clears the member's state
            // and lets its pair through (sectionStereoStep).
            for (int k = 0; k < kPairVectors; ++k) {
                const Mask bad = go[k] & ~finiteOf(y[k]);
                const Mask cleared = bad | lane_group::swapPairs(bad, Lanes{});
                z1[k] = cleared ? V{} : z1[k];
                z2[k] = cleared ? V{} : z2[k];
                out[k] = cleared ? in[k] : out[k];
            }
        }
        for (int k = 0; k < kPairVectors; ++k) previous[k] = out[k];
        if (s >= span) {
            const V leaving = out[kPairVectors - 1]; // the last member's pair
            storeVec(signal + (s - span), pickLanes<V, Width - 2>(leaving, std::make_index_sequence<2>{}));
        }
    }

    // Steps [from, to): the sections of s, and the detectors of s + skew - 1
    // (the detectors of the first skew - 1 steps run before the first step).
    // In NAT 2X the detectors run on even steps only.
    template <bool Ramp>
    ORVANE_HOT void stepsBetween(int from, int to)
    {
        const int ahead = skew - 1, end = length + span;
        for (int s = from; s < to; s += kSub) {
            sectionsAt<Ramp>(s);
            if constexpr (Nat2x) {
                if (s + 1 + ahead < end) detectorsAt(s + 1 + ahead);
                sectionsAt<Ramp>(s + 1);
            } else {
                if (s + ahead < end) detectorsAt(s + ahead);
            }
        }
    }

    // Every step: the fill, the steady part (none when the chunk is no
    // longer than the span) and the drain; span and length are whole frames.
    // One loop over the three parts, so that the compiler emits the ramp's
    // steps once.
    ORVANE_HOT void run()
    {
        const int end = length + span;
        for (int s = 0; s < std::min(skew - 1, end); s += kSub) detectorsAt(s);
        const int bounds[4] = {0, std::min(span, length), length, end};
        for (int part = 0; part < 3; ++part) {
            if (part == 1) stepsBetween<false>(bounds[1], bounds[2]);
            else stepsBetween<true>(bounds[part], bounds[part + 1]);
        }
    }

    // Store: the vectors back into the tables.
    ORVANE_HOT void store()
    {
        LaneGroupTables& t = tables;
        for (int k = 0; k < kPairVectors; ++k) {
            const int at = k * Width;
            storeVec(t.state[0] + at, z1[k]);
            storeVec(t.state[1] + at, z2[k]);
            storeVec(t.section[0] + at, taps[k].b0);
            storeVec(t.section[1] + at, taps[k].b1);
            storeVec(t.section[2] + at, taps[k].b2);
            storeVec(t.section[3] + at, taps[k].a1);
            storeVec(t.section[4] + at, taps[k].a2);
        }
        t.liveLanes = 0;
        for (int k = 0; k < kPairVectors; ++k) t.liveLanes |= lane_group::bitsOfMask(live[k], k * Width);
        t.redesignedPairs = t.activePairs = t.bypassedPairs = 0;
        for (int q = 0; q < kMemberVectors; ++q) {
            const int at = q * Width;
            storeVec(t.detectorState[0] + at, dz1[q]);
            storeVec(t.detectorState[1] + at, dz2[q]);
            storeVec(t.envelope[0] + at, envelope[q].power);
            storeVec(t.envelope[1] + at, envelope[q].magnitude);
            storeVec(t.offset + at, offset[q]);
            t.redesignedPairs |= lane_group::bitsOfMask(designed[q], at);
            t.activePairs |= lane_group::bitsOfMask(finalActive[q], at);
            t.bypassedPairs |= lane_group::bitsOfMask(finalBypassed[q], at);
        }
    }
};

// The group over signal[0 .. frames) in place (two pairs per frame in NAT
// 2X), through `tables`, laid out for the plan of `planSerial`; `counter` is
// the sample counter at the chunk's first frame. For groups that
// fitsLaneGroup accepts; Width doubles per vector, at least four.
template <int Width, bool Nat2x>
ORVANE_HOT void runLaneGroup(const BandTiming& timing, const BandGroup& group, LaneGroupTables& tables,
                             uint32_t planSerial, Double2* signal, int frames, uint32_t counter)
{
    layoutLaneGroup(tables, group, planSerial);
    loadLaneGroup(tables, group);
    LaneGroupScratch<Width> scratch;
    LaneGroupRun<Width, Nat2x> lanes(timing, group, tables, scratch, signal, frames, counter);
    lanes.run();
    lanes.store();
    storeLaneGroup(tables, group);
}

} // namespace orvane
