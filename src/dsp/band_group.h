// Bands that need work frame by frame (dynamic bands with their detectors,
// bands with skipped sections), on any route, run together as a
// wavefront over the chunk: at step t, member j works on frame t - skew j. Each
// band still sees its frames in order, each frame still meets the bands in
// order, and each detector still reads the signal entering its band, so the
// result is that of the plain per-sample chain; but the members' long
// dependent chains (sections, detector, envelopes) of one step are
// independent, and the processor overlaps them. Audio thread only.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "dsp/band_chain.h"
#include "dsp/band_group_members.h"
#include "dsp/band_runtime.h"
#include "dsp/dynamic_lanes.h"
#include "dsp/dynamics.h"
#include "dsp/mid_side_domain.h"

namespace orvane {

// The band's live sections on one pair, with the lanes known at compile time.
template <int Route>
ORVANE_HOT Double2 runRoutedSections(BandRuntime& band, Double2 x)
{
    if (Route != kRouteStereo || __builtin_expect(band.anyBypassed, 0)) return runBandSections(band, Route, x);
    return runStereoSections(band, x);
}

// The member's lanes as a compile-time constant for body(route).
template <class Body>
ORVANE_HOT void withRoute(int route, Body body)
{
    switch (route) {
    case kRouteLeft: body(std::integral_constant<int, kRouteLeft>{}); break;
    case kRouteRight: body(std::integral_constant<int, kRouteRight>{}); break;
    default: body(std::integral_constant<int, kRouteStereo>{}); break;
    }
}

// A dynamic member's detector on its frame (the first sub-sample in NAT 2X).
ORVANE_HOT void memberDetector(const BandTiming& timing, const GroupMember& m, const Double2* x)
{
    withRoute(m.route, [&](auto route) __attribute__((always_inline)) {
        followDetector(*m.band, *timing.envelope, detectorInput<decltype(route)::value>(x[0], m.midSide));
    });
}

// The member's sections on its frame (both sub-samples in NAT 2X).
template <bool Nat2x>
ORVANE_HOT void memberSections(const GroupMember& m, Double2* x)
{
    withRoute(m.route, [&](auto route) __attribute__((always_inline)) {
        constexpr int kRoute = decltype(route)::value;
        x[0] = runRoutedSections<kRoute>(*m.band, x[0]);
        if (Nat2x) x[1] = runRoutedSections<kRoute>(*m.band, x[1]);
    });
}

// The member's frame turned as it enters, where the domain changes at it.
template <bool Nat2x>
ORVANE_HOT void memberTurn(const GroupMember& m, Double2* x)
{
    if (!m.turnBefore) return;
    x[0] = turnMidSide(x[0]);
    if (Nat2x) x[1] = turnMidSide(x[1]);
}

// One member on one frame; `sample` is the frame's value of the sample
// counter.
template <bool Nat2x>
ORVANE_HOT void memberFrame(const BandTiming& timing, const GroupMember& m, Double2* x, uint32_t sample)
{
    memberTurn<Nat2x>(m, x);
    if (m.dynamic) {
        memberDetector(timing, m, x);
        if ((sample & timing.phaseMask) == 0) updateDynamicOffset(*m.band, *m.settings, timing.design, *m.display);
    }
    memberSections<Nat2x>(m, x);
}

// The group over signal[0 .. frames) in place (two pairs per frame in NAT 2X);
// `counter` is the sample counter at the chunk's first frame. Members are
// `skew` frames apart: at step t, member j works on frame t - skew j. With
// several dynamic members the skew is one update period, so that they all
// reach their update on the same step, and update side by side in the
// lanes of Width doubles (dynamic_lanes.h).
template <int Width, bool Nat2x>
ORVANE_HOT void runBandGroup(const BandTiming& timing, const BandGroup& group, Double2* signal, int frames,
                             uint32_t counter)
{
    constexpr int kSub = Nat2x ? 2 : 1;
    const int g = group.count;
    int dynamicMembers = 0;
    for (int j = 0; j < g; ++j) dynamicMembers += group.members[j].dynamic ? 1 : 0;
    const uint32_t mask = timing.phaseMask;
    const int period = static_cast<int>(mask) + 1;
    // Short chunks keep the plain wavefront: the skewed one would spend most
    // of its steps filling and draining.
    const int skew = dynamicMembers >= 2 && frames >= 4 * period ? period : 1;
    const int steps = frames + skew * (g - 1);
    for (int t = 0; t < steps; ++t) {
        const int first = t < frames ? 0 : (t - frames + skew) / skew; // t - skew j < frames
        const int last = std::min(g - 1, t / skew);
        if (skew == 1 || ((counter + static_cast<uint32_t>(t)) & mask) != 0) {
            for (int j = first; j <= last; ++j) {
                const int f = t - skew * j;
                memberFrame<Nat2x>(timing, group.members[j], signal + kSub * f, counter + static_cast<uint32_t>(f));
            }
            continue;
        }
        // Every member here is at an update: the detectors, the updates side
        // by side, then the sections.
        DynamicLane lanes[kBandCount];
        int count = 0;
        for (int j = first; j <= last; ++j) {
            const GroupMember& m = group.members[j];
            memberTurn<Nat2x>(m, signal + kSub * (t - skew * j));
            if (!m.dynamic) continue;
            memberDetector(timing, m, signal + kSub * (t - skew * j));
            lanes[count++] = {m.band, m.settings, m.display};
        }
        for (int i = 0; i < count; i += Width)
            updateDynamicLanes<Width>(lanes + i, std::min(Width, count - i), timing.design.scale, timing.design.tight);
        for (int j = first; j <= last; ++j) memberSections<Nat2x>(group.members[j], signal + kSub * (t - skew * j));
    }
}

} // namespace orvane
