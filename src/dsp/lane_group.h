// A group whose members each run at most one section (dynamic bells and
// shelves, static bands of one section, on any route) with the members in
// vector lanes: a left and a right lane per member (a one-lane member works
// on one of them and passes the other), eight members
// in 16 doubles. The members run `skew` steps apart as in runBandGroup (one
// update period), so that they all reach their update on the same step;
// each step, every member's input is the output its predecessor gave skew
// steps before, kept in a ring. Each member still sees its frames in order,
// each frame still meets the members in order, and each detector still reads
// the signal entering its band: the result is that of the plain per-sample
// chain, bit for bit, while one step works on all members at once.
//
//   lane pairs:  [ pad .. | member 0 | member 1 | ... | member g-1 ]
//   the input enters at pair `pad`, the output leaves from the last pair.
//
// Detectors, envelopes, sections and the updates of dynamic bells in the RBJ
// form run in the lanes (the other dynamic members redesign one at a time).
// A member's detector reads the output its predecessor gave, so it can run
// skew - 1 steps ahead of the member's sections: each update is designed
// that many steps before its coefficients are due, and the processor works
// on the sections meanwhile instead of waiting for the design's long chain
// of square root, logarithm, exponential and divisions. Audio thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "dsp/band_group.h"
#include "dsp/mid_side_domain.h"

namespace orvane {

// Whether every member of the group fits the lanes: a
// section count that stays at most one (dynamic bells and shelves redesign
// into one section or none).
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

constexpr int kPairs = kBandCount; // lane pairs: one per member
constexpr int kMaxSkew = 32;       // steps between members: 16 frames in NAT 2X

// Each lane pair takes the pair before it; the first takes the last pair of
// `before` (the vector before, or the input broadcast).
template <int N, std::size_t... I>
ORVANE_HOT DoubleVec<N> shiftPair(DoubleVec<N> before, DoubleVec<N> v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(before, v, (I < 2 ? N - 2 + I : N + I - 2)...);
}

// Lanes 0, 2, 4 .. (Odd 0) or 1, 3, 5 .. (Odd 1) of a followed by b.
template <int N, int Odd, std::size_t... I>
ORVANE_HOT DoubleVec<N> everyOther(DoubleVec<N> a, DoubleVec<N> b, std::index_sequence<I...>)
{
    return __builtin_shufflevector(a, b, (2 * I + Odd)...);
}

// Lanes 0, 0, 1, 1, .. (Half 0) or N/2, N/2, .. (Half 1): one value per member
// spread over the member's pair.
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

// The member tables in lane order, for loading into vectors.
struct Tables {
    alignas(64) double section[5][2 * kPairs]; // b0, b1, b2, a1, a2 per lane
    alignas(64) double live[2 * kPairs];       // 1 where the section runs
    alignas(64) double touch[2 * kPairs];      // 1 on the lanes the member works on
    alignas(64) double turnIn[2 * kPairs];     // 1 where the member's pair is turned as it enters
    alignas(64) double state[2][2 * kPairs];   // z1, z2 per lane
    alignas(64) double detector[5][kPairs];    // per pair
    alignas(64) double detectorState[2][kPairs];
    alignas(64) double envelope[2][kPairs];    // power, magnitude
    alignas(64) double dynamic[kPairs];        // 1 for a dynamic member
    alignas(64) double member[kPairs];         // member index, or far out for the pad
    alignas(64) double detectFrom[kPairs];     // the detector's input: kDetect...
};

// A member's detector input from its pair (a, b), by the lanes it works on
// (detectorInput): (a + b) / 2, a sqrt(1/2) (a stereo band in mid/side), a or b.
constexpr double kDetectMid = 0.0, kDetectMidOfMidSide = 1.0, kDetectLaneZero = 2.0, kDetectLaneOne = 3.0;

ORVANE_HOT double detectFromOf(const GroupMember& m)
{
    if (m.route == kRouteLeft) return kDetectLaneZero;
    if (m.route == kRouteRight) return kDetectLaneOne;
    return m.midSide ? kDetectMidOfMidSide : kDetectMid;
}

// A member's section (its coefficients, and on which of its lanes it runs)
// into its lanes; a lane the member does not work on passes its input.
ORVANE_HOT void tableSection(Tables& t, int p, const GroupMember& m)
{
    const BiquadCoeffs& c = m.band->sections[0];
    const bool live = m.band->activeSections >= 1 && !c.bypassed;
    const double values[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
    for (int k = 0; k < 5; ++k) t.section[k][2 * p] = t.section[k][2 * p + 1] = values[k];
    t.touch[2 * p] = m.route != kRouteRight ? 1.0 : 0.0;
    t.touch[2 * p + 1] = m.route != kRouteLeft ? 1.0 : 0.0;
    t.live[2 * p] = live ? t.touch[2 * p] : 0.0;
    t.live[2 * p + 1] = live ? t.touch[2 * p + 1] : 0.0;
}

} // namespace lane_group

// The group over signal[0 .. frames) in place (two pairs per frame in NAT 2X);
// `counter` is the sample counter at the chunk's first frame. For groups that
// fitsLaneGroup accepts; Native doubles per vector, at least four.
template <int Native, bool Nat2x>
ORVANE_HOT void runLaneGroup(const BandTiming& timing, const BandGroup& group, Double2* signal, int frames,
                             uint32_t counter)
{
    using namespace lane_group;
    using V = DoubleVec<Native>;
    using Mask = LaneMask<V>;
    static_assert(Native >= 4, "eight members in at most four vectors of pairs");
    constexpr int P = 2 * kPairs / Native; // vectors of lane pairs
    constexpr int Q = kPairs / Native;     // vectors of one lane per pair
    constexpr int kSub = Nat2x ? 2 : 1;
    const auto lanes = std::make_index_sequence<Native>{};
    const int g = group.count;
    const int pad = kPairs - g;
    const uint32_t mask = timing.phaseMask;
    const int skew = (static_cast<int>(mask) + 1) * kSub; // a power of two, at most kMaxSkew
    const int length = frames * kSub;
    const int span = skew * (g - 1);
    const int last = length + span;
    const bool tight = timing.design.tight;

    Tables t{};
    bool anyTurn = false;
    for (int p = 0; p < kPairs; ++p) {
        t.member[p] = 1e9; // never busy
        for (int k = 0; k < 5; ++k) t.section[k][2 * p] = t.section[k][2 * p + 1] = k == 0 ? 1.0 : 0.0;
    }
    // What the updates read, one lane per pair; lanes of the pad and of
    // members that do not take the RBJ form design harmless values.
    alignas(64) double tableThresh[kPairs] = {}, tableRange[kPairs] = {}, tableOffset[kPairs] = {};
    alignas(64) double tableRbj[kPairs] = {}, tableGain[kPairs] = {};
    alignas(64) double tableRate[kPairs], tableF0[kPairs] = {}, tableQ[kPairs], tableSin[kPairs] = {},
        tableCos[kPairs] = {};
    for (int p = 0; p < kPairs; ++p) tableRate[p] = tableQ[p] = 1.0;
    for (int j = 0; j < g; ++j) {
        const int p = pad + j;
        const GroupMember& m = group.members[j];
        const BandRuntime& b = *m.band;
        t.member[p] = j;
        t.detectFrom[p] = detectFromOf(m);
        t.turnIn[2 * p] = t.turnIn[2 * p + 1] = m.turnBefore ? 1.0 : 0.0;
        anyTurn = anyTurn || m.turnBefore;
        tableSection(t, p, m);
        for (int c = 0; c < 2; ++c) {
            t.state[0][2 * p + c] = b.slots[0].z1[c];
            t.state[1][2 * p + c] = b.slots[0].z2[c];
        }
        const BiquadCoeffs& d = b.detector;
        const double detector[5] = {d.b0, d.b1, d.b2, d.a1, d.a2};
        for (int k = 0; k < 5; ++k) t.detector[k][p] = detector[k];
        t.detectorState[0][p] = b.detectorState.z1;
        t.detectorState[1][p] = b.detectorState.z2;
        t.envelope[0][p] = b.powerEnv;
        t.envelope[1][p] = b.absEnv;
        t.dynamic[p] = m.dynamic ? 1.0 : 0.0;
        if (!m.dynamic) continue;
        const BandSettings& s = *m.settings;
        tableThresh[p] = static_cast<double>(s.thresh);
        tableRange[p] = static_cast<double>(s.dyn);
        tableOffset[p] = b.dynOffsetDb;
        const BandDesignInputs& in = b.design;
        if (redesignsInLanes(s, in)) {
            tableRbj[p] = 1.0;
            tableRate[p] = in.rate;
            tableF0[p] = in.f0;
            tableQ[p] = in.qb;
            tableSin[p] = in.sinW;
            tableCos[p] = in.cosW;
            tableGain[p] = static_cast<double>(s.gain);
        }
    }

    V c[5][P], z1[P], z2[P], pairMember[P];
    Mask live[P], touch[P], turnIn[P];
    for (int k = 0; k < P; ++k) {
        for (int i = 0; i < 5; ++i) c[i][k] = loadVec<V>(t.section[i] + k * Native);
        live[k] = loadVec<V>(t.live + k * Native) > 0.5;
        touch[k] = loadVec<V>(t.touch + k * Native) > 0.5;
        turnIn[k] = loadVec<V>(t.turnIn + k * Native) > 0.5;
        z1[k] = loadVec<V>(t.state[0] + k * Native);
        z2[k] = loadVec<V>(t.state[1] + k * Native);
        V member;
        for (int i = 0; i < Native; ++i) member[i] = t.member[(k * Native + i) / 2];
        pairMember[k] = member;
    }
    V dc[5][Q], dz1[Q], dz2[Q], power[Q], magnitude[Q], member[Q], thresh[Q], range[Q], offset[Q];
    Mask dynamic[Q], rbj[Q], fromMidSide[Q], fromZero[Q], fromOne[Q];
    BellInputs<V> bell[Q];
    for (int q = 0; q < Q; ++q) {
        const int at = q * Native;
        for (int i = 0; i < 5; ++i) dc[i][q] = loadVec<V>(t.detector[i] + at);
        dz1[q] = loadVec<V>(t.detectorState[0] + at);
        dz2[q] = loadVec<V>(t.detectorState[1] + at);
        power[q] = loadVec<V>(t.envelope[0] + at);
        magnitude[q] = loadVec<V>(t.envelope[1] + at);
        dynamic[q] = loadVec<V>(t.dynamic + at) > 0.5;
        const V from = loadVec<V>(t.detectFrom + at);
        fromMidSide[q] = from == splatTo<V>(kDetectMidOfMidSide);
        fromZero[q] = from == splatTo<V>(kDetectLaneZero);
        fromOne[q] = from == splatTo<V>(kDetectLaneOne);
        member[q] = loadVec<V>(t.member + at);
        thresh[q] = loadVec<V>(tableThresh + at);
        range[q] = loadVec<V>(tableRange + at);
        offset[q] = loadVec<V>(tableOffset + at);
        rbj[q] = loadVec<V>(tableRbj + at) > 0.5;
        bell[q] = {loadVec<V>(tableRate + at), loadVec<V>(tableF0 + at), loadVec<V>(tableQ + at),
                   loadVec<V>(tableSin + at), loadVec<V>(tableCos + at), loadVec<V>(tableGain + at),
                   splatTo<V>(static_cast<double>(timing.design.scale)), V{}};
    }
    // The lanes where the input enters (pair `pad`).
    Mask entry[P];
    for (int k = 0; k < P; ++k) entry[k] = pairMember[k] == splatTo<V>(0.0);
    const V attack = splatTo<V>(timing.envelope->attack);
    const V release = splatTo<V>(timing.envelope->release);
    const V zero{};

    // The design of the next update, due at step `dueAt`; the lanes it
    // changes; what the lanes designed last (written back at the end).
    V due[5][Q];
    Mask dueActive[Q], dueBypassed[Q], dueChanged[Q], designed[Q], finalActive[Q], finalBypassed[Q];
    for (int q = 0; q < Q; ++q) designed[q] = finalActive[q] = finalBypassed[q] = Mask{};
    int dueAt = -1;

    // The outputs of the last skew steps; the first skew steps read zeros
    // (only those slots are read before they are written).
    V ring[kMaxSkew][P];
    for (int s = 0; s < skew; ++s)
        for (int k = 0; k < P; ++k) ring[s][k] = V{};

    // Member j is busy at step s when 0 <= s - skew j < length.
    const auto busyAt = [&](V s, V m) __attribute__((always_inline)) {
        const V f = s - m * static_cast<double>(skew);
        return (f >= zero) & (f < splatTo<V>(static_cast<double>(length)));
    };

    // An update (updateDynamicLanes, in lanes): the level against the
    // threshold moves the offset, and a member whose offset moved is
    // redesigned, bells in the RBJ form in lanes, the others one at a time.
    // Its long chain runs in stages, one at each of the detector steps after
    // its own, so that the sections' work goes on meanwhile; it is finished
    // before it is due in any case.
    Mask updating[Q];
    V level[Q], next[Q], gain[Q], width[Q], amplitude[Q];
    Mask activeGain[Q];
    int stage = 0; // 0: none under way
    const auto advanceUpdate = [&]() __attribute__((always_inline)) {
        switch (stage) {
        case 1:
            for (int q = 0; q < Q; ++q) {
                V target, speed;
                dynamicTargetOf<V>(level[q], thresh[q], range[q], tight, target, speed);
                next[q] = offset[q] + (target - offset[q]) * speed;
                dueChanged[q] = updating[q] & (next[q] != offset[q]);
                offset[q] = updating[q] ? next[q] : offset[q];
                BellInputs<V> in = bell[q];
                in.offsetDb = next[q];
                gain[q] = bellGainOf(in);
                activeGain[q] = notMask(absOf(gain[q]) < constant<V>(bell_design::kMinGainDb));
                width[q] = bellQOf(in, gain[q], tight);
            }
            break;
        case 2:
            for (int q = 0; q < Q; ++q) amplitude[q] = shelfAmplitudeOf(gain[q]);
            break;
        default: {
            alignas(64) double nextLanes[kPairs];
            unsigned moved = 0, busy = 0;
            for (int q = 0; q < Q; ++q) {
                const SectionLanes<V> design =
                    guardedOf<V>(rbjPeakingOf<V>(amplitude[q], bell[q].sinW / (2.0 * width[q]), bell[q].cosW));
                due[0][q] = design.b0;
                due[1][q] = design.b1;
                due[2][q] = design.b2;
                due[3][q] = design.a1;
                due[4][q] = design.a2;
                dueActive[q] = activeGain[q];
                dueBypassed[q] = design.bypassed;
                designed[q] |= dueChanged[q] & rbj[q];
                storeVec(nextLanes + q * Native, next[q]);
                for (int i = 0; i < Native; ++i) {
                    moved |= (dueChanged[q][i] != 0 ? 1u : 0u) << (q * Native + i);
                    busy |= (updating[q][i] != 0 ? 1u : 0u) << (q * Native + i);
                }
            }
            for (int j = 0; j < g; ++j) {
                const int p = pad + j;
                if (!(busy & (1u << p))) continue;
                const GroupMember& m = group.members[j];
                m.display->store(static_cast<float>(nextLanes[p]), std::memory_order_relaxed);
                if (!(moved & (1u << p)) || tableRbj[p] > 0.5) continue;
                BandRuntime& b = *m.band;
                redesignBand(b, *m.settings, timing.design.scale, nextLanes[p], tight);
                const BiquadCoeffs& n = b.sections[0];
                const double values[5] = {n.b0, n.b1, n.b2, n.a1, n.a2};
                const int q = p / Native, i = p % Native;
                for (int k = 0; k < 5; ++k) due[k][q][i] = values[k];
                dueActive[q][i] = b.activeSections >= 1 ? -1 : 0;
                dueBypassed[q][i] = n.bypassed ? -1 : 0;
            }
            stage = 0;
            return;
        }
        }
        ++stage;
    };
    const auto finishUpdate = [&]() __attribute__((always_inline)) {
        while (stage != 0) advanceUpdate();
    };

    // Vector k of the members' inputs at step s: the outputs of step
    // s - skew one pair on (`previous`), the chunk's sample s entering at
    // pair `pad` (x, in every lane pair); turned for a member where the
    // domain changes.
    const auto entering = [&](const V (&previous)[P], V x, int k) __attribute__((always_inline)) {
        const V shifted = shiftPair<Native>(k == 0 ? x : previous[k - 1], previous[k], lanes);
        const V in = entry[k] ? x : shifted;
        if (__builtin_expect(!anyTurn, 1)) return in;
        return turnIn[k] ? turnPairs<Native>(in, lanes) : in;
    };
    const auto sampleAt = [&](int s) __attribute__((always_inline)) {
        return broadcastPair<Native>(s < length ? signal[s] : Double2{});
    };

    // The detectors of step s (followDetector, lane by lane), from the
    // outputs of step s - skew; at an update step, the update's design. Each
    // runs a period ahead of its sections, across the fill and the drain of
    // both, so it always takes its busy lanes.
    const auto detectors = [&](int s) __attribute__((always_inline)) {
        const V sv = splatTo<V>(static_cast<double>(s));
        const V(&previous)[P] = ring[s & (skew - 1)];
        const V x = sampleAt(s);
        Mask go[Q];
        for (int q = 0; q < Q; ++q) {
            const V pairs[2] = {entering(previous, x, 2 * q), entering(previous, x, 2 * q + 1)};
            const V a = everyOther<Native, 0>(pairs[0], pairs[1], lanes);
            const V b = everyOther<Native, 1>(pairs[0], pairs[1], lanes);
            const V mid = fromMidSide[q] ? a * kMidSideTurn : (a + b) * 0.5;
            const V d = fromZero[q] ? a : fromOne[q] ? b : mid;
            V y = dc[0][q] * d + dz1[q];
            V n1 = dc[1][q] * d - dc[3][q] * y + dz2[q];
            V n2 = dc[2][q] * d - dc[4][q] * y;
            const Mask finite = finiteOf(y);
            y = finite ? y : zero;
            n1 = finite ? n1 : zero;
            n2 = finite ? n2 : zero;
            go[q] = dynamic[q] & busyAt(sv, member[q]);
            dz1[q] = go[q] ? n1 : dz1[q];
            dz2[q] = go[q] ? n2 : dz2[q];
            const V p = y * y;
            const V mag = absLanes<Native>(y);
            const V np = power[q] + (p - power[q]) * (p > power[q] ? attack : release);
            const V nm = magnitude[q] + (mag - magnitude[q]) * (mag > magnitude[q] ? attack : release);
            power[q] = go[q] ? np : power[q];
            magnitude[q] = go[q] ? nm : magnitude[q];
        }
        if (((counter + static_cast<uint32_t>(s / kSub)) & mask) == 0) {
            // Every busy dynamic member is at its update; its stages follow.
            finishUpdate();
            for (int q = 0; q < Q; ++q) {
                updating[q] = go[q];
                level[q] = detectorLevelDbOf<Native>(power[q], magnitude[q], tight);
            }
            dueAt = s;
            stage = 1;
        } else if (stage != 0) {
            advanceUpdate();
        }
    };

    // The update due at step s takes the place of the changed members'
    // sections.
    const auto apply = [&]() __attribute__((always_inline)) {
        finishUpdate();
        for (int k = 0; k < P; ++k) {
            const int q = k / 2;
            const auto spread = [&](auto v) __attribute__((always_inline)) {
                return k % 2 == 0 ? spreadPairs<0>(v, lanes) : spreadPairs<1>(v, lanes);
            };
            const Mask changed = spread(dueChanged[q]);
            for (int i = 0; i < 5; ++i) c[i][k] = changed ? spread(due[i][q]) : c[i][k];
            live[k] = changed ? spread(dueActive[q] & ~dueBypassed[q]) & touch[k] : live[k];
        }
        for (int q = 0; q < Q; ++q) {
            finalActive[q] = dueChanged[q] ? dueActive[q] : finalActive[q];
            finalBypassed[q] = dueChanged[q] ? dueBypassed[q] : finalBypassed[q];
        }
        dueAt = -1;
    };

    // The sections of step s, on the outputs of step s - skew.
    const auto sections = [&](int s, auto ramp) __attribute__((always_inline)) {
        constexpr bool kRamp = decltype(ramp)::value;
        if (s == dueAt) apply();
        const V sv = splatTo<V>(static_cast<double>(s));
        V(&previous)[P] = ring[s & (skew - 1)];
        V in[P];
        const V x = sampleAt(s);
        for (int k = 0; k < P; ++k) in[k] = entering(previous, x, k);
        V out[P], y[P];
        Mask go[P];
        V unfinished = zero; // NaN where a running section's result is not finite
        for (int k = 0; k < P; ++k) {
            y[k] = c[0][k] * in[k] + z1[k];
            const V n1 = c[1][k] * in[k] - c[3][k] * y[k] + z2[k];
            const V n2 = c[2][k] * in[k] - c[4][k] * y[k];
            go[k] = kRamp ? live[k] & busyAt(sv, pairMember[k]) : live[k];
            z1[k] = go[k] ? n1 : z1[k];
            z2[k] = go[k] ? n2 : z2[k];
            out[k] = go[k] ? y[k] : in[k];
            unfinished += go[k] ? y[k] - y[k] : zero;
        }
        if (__builtin_expect(anyLane(unfinished != unfinished), 0)) {
            // A non-finite result on either side clears the member's state
            // and lets its pair through (sectionStereoStep).
            for (int k = 0; k < P; ++k) {
                const Mask bad = go[k] & ~finiteOf(y[k]);
                const Mask cleared = bad | swapPairs(bad, lanes);
                z1[k] = cleared ? zero : z1[k];
                z2[k] = cleared ? zero : z2[k];
                out[k] = cleared ? in[k] : out[k];
            }
        }
        for (int k = 0; k < P; ++k) previous[k] = out[k];
        if (s >= span) storeVec(signal + (s - span), pickLanes<V, Native - 2>(out[P - 1], std::make_index_sequence<2>{}));
    };

    // Step s: the sections of s, and the detectors of s + skew - 1 (the
    // detectors of the first skew - 1 steps run before the first step). In
    // NAT 2X the detectors run on even steps only.
    using Yes = std::true_type;
    using No = std::false_type;
    const int ahead = skew - 1;
    for (int s = 0; s < std::min(ahead, last); s += kSub) detectors(s);
    const auto steps = [&](int from, int to, auto ramp) __attribute__((always_inline)) {
        for (int s = from; s < to; s += kSub) {
            sections(s, ramp);
            if constexpr (Nat2x) {
                if (s + 1 + ahead < last) detectors(s + 1 + ahead);
                sections(s + 1, ramp);
            } else {
                if (s + ahead < last) detectors(s + ahead);
            }
        }
    };
    // Fill, steady, drain (span and length are whole frames).
    if (span < length) {
        steps(0, span, Yes{});
        steps(span, length, No{});
        steps(length, last, Yes{});
    } else {
        steps(0, last, Yes{});
    }

    for (int k = 0; k < P; ++k) {
        storeVec(t.state[0] + k * Native, z1[k]);
        storeVec(t.state[1] + k * Native, z2[k]);
        for (int i = 0; i < 5; ++i) storeVec(t.section[i] + k * Native, c[i][k]);
    }
    alignas(64) double active[kPairs], bypassed[kPairs], redesigned[kPairs];
    for (int q = 0; q < Q; ++q) {
        const int at = q * Native;
        storeVec(t.detectorState[0] + at, dz1[q]);
        storeVec(t.detectorState[1] + at, dz2[q]);
        storeVec(t.envelope[0] + at, power[q]);
        storeVec(t.envelope[1] + at, magnitude[q]);
        storeVec(tableOffset + at, offset[q]);
        storeVec(active + at, finalActive[q] ? splatTo<V>(1.0) : zero);
        storeVec(bypassed + at, finalBypassed[q] ? splatTo<V>(1.0) : zero);
        storeVec(redesigned + at, designed[q] ? splatTo<V>(1.0) : zero);
    }
    for (int j = 0; j < g; ++j) {
        const int p = pad + j;
        BandRuntime& b = *group.members[j].band;
        b.slots[0].z1 = Double2{t.state[0][2 * p], t.state[0][2 * p + 1]};
        b.slots[0].z2 = Double2{t.state[1][2 * p], t.state[1][2 * p + 1]};
        if (!group.members[j].dynamic) continue;
        b.detectorState = BiquadState{t.detectorState[0][p], t.detectorState[1][p]};
        b.powerEnv = t.envelope[0][p];
        b.absEnv = t.envelope[1][p];
        b.dynOffsetDb = tableOffset[p];
        if (redesigned[p] < 0.5) continue;
        // The last design in lanes.
        const BiquadCoeffs last = {t.section[0][2 * p], t.section[1][2 * p], t.section[2][2 * p],
                                   t.section[3][2 * p], t.section[4][2 * p], bypassed[p] > 0.5};
        storeLaneBell(b, active[p] > 0.5, last);
    }
}

} // namespace orvane
