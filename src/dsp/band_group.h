// Bands that need work frame by frame (dynamic bands with their detectors,
// routes other than stereo, bands with skipped sections), run together as a
// wavefront over the chunk: at step t, member j works on frame t - j. Each
// band still sees its frames in order, each frame still meets the bands in
// order, and each detector still reads the signal entering its band, so the
// result is that of the plain per-sample chain; but the members' long
// dependent chains (sections, detector, envelopes) of one step are
// independent, and the processor overlaps them. Audio thread only.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "dsp/band_chain.h"
#include "dsp/band_runtime.h"
#include "dsp/dynamics.h"

namespace orvane {

struct GroupMember {
    BandRuntime* band;
    const BandSettings* settings;
    std::atomic<float>* display;
    int route;
    bool dynamic;
};

struct BandGroup {
    GroupMember members[kBandCount];
    int count = 0;
};

// The per-block values every dynamic update reads.
struct BandTiming {
    DesignContext design;
    const EnvelopeTiming* envelope = nullptr;
    uint32_t phaseMask = 7; // an update where (sample counter & mask) == 0
};

// The band's live sections on one pair, with the route known at compile time.
template <int Route>
ORVANE_HOT Double2 runRoutedSections(BandRuntime& band, Double2 x)
{
    if (Route != kRouteStereo || __builtin_expect(band.anyBypassed, 0)) return runBandSections(band, Route, x);
    return runStereoSections(band, x);
}

// One member on one frame (two sub-samples in NAT 2X); `sample` is the
// frame's value of the sample counter. The detector runs on the first
// sub-sample only.
template <bool Nat2x, int Route>
ORVANE_HOT void memberFrame(const BandTiming& timing, const GroupMember& m, Double2* x, uint32_t sample)
{
    BandRuntime& band = *m.band;
    if (m.dynamic) {
        followDetector(band, *timing.envelope, detectorInput<Route>(x[0]));
        if ((sample & timing.phaseMask) == 0) updateDynamicOffset(band, *m.settings, timing.design, *m.display);
    }
    x[0] = runRoutedSections<Route>(band, x[0]);
    if (Nat2x) x[1] = runRoutedSections<Route>(band, x[1]);
}

template <bool Nat2x>
ORVANE_HOT void memberFrame(const BandTiming& timing, const GroupMember& m, Double2* x, uint32_t sample)
{
    switch (m.route) {
    case kRouteMid: memberFrame<Nat2x, kRouteMid>(timing, m, x, sample); break;
    case kRouteSide: memberFrame<Nat2x, kRouteSide>(timing, m, x, sample); break;
    case kRouteLeft: memberFrame<Nat2x, kRouteLeft>(timing, m, x, sample); break;
    case kRouteRight: memberFrame<Nat2x, kRouteRight>(timing, m, x, sample); break;
    default: memberFrame<Nat2x, kRouteStereo>(timing, m, x, sample); break;
    }
}

// The group over signal[0 .. frames) in place (two pairs per frame in NAT 2X);
// `counter` is the sample counter at the chunk's first frame.
template <bool Nat2x>
ORVANE_HOT void runBandGroup(const BandTiming& timing, const BandGroup& group, Double2* signal, int frames,
                             uint32_t counter)
{
    constexpr int kSub = Nat2x ? 2 : 1;
    const int g = group.count;
    for (int t = 0; t < frames + g - 1; ++t) {
        const int first = std::max(0, t - frames + 1);
        const int last = std::min(g - 1, t);
        for (int j = first; j <= last; ++j) {
            const int f = t - j;
            memberFrame<Nat2x>(timing, group.members[j], signal + kSub * f, counter + static_cast<uint32_t>(f));
        }
    }
}

} // namespace orvane
