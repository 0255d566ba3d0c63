// The domain the chain's signal is in as it meets each band, and which of
// the pair's lanes a band touches there.
//
//   bands that are on, in chain order:  STEREO  MID  STEREO  SIDE  LEFT  STEREO
//   domain of the pair:                  L/R    M/S   M/S    M/S   L/R    L/R
//                                              ^ encode           ^ decode
//
// A MID or SIDE band turns the pair into mid/side unless it is already, a
// LEFT or RIGHT band turns it back; a STEREO band, the same filter on both
// lanes, takes the pair in whichever domain it comes, and the chain ends in
// left/right. Encode and decode are the same turn, ((a + b) h, (a - b) h)
// with h = sqrt(1/2). In its domain a MID or LEFT band touches lane 0 only,
// a SIDE or RIGHT band lane 1 only; the other lane passes unchanged.
#pragma once

#include <utility>

#include "dsp/band_runtime.h"
#include "dsp/engine_settings.h"
#include "dsp/simd.h"

namespace orvane {

constexpr double kMidSideTurn = 0.7071067811865476;

// The domain a band with `route` works in, given the domain it meets.
ORVANE_HOT bool bandInMidSide(bool arrivingMidSide, int route)
{
    if (route == kRouteMid || route == kRouteSide) return true;
    if (route == kRouteLeft || route == kRouteRight) return false;
    return arrivingMidSide;
}

// The lanes a route touches in its domain: kRouteStereo (both), kRouteLeft
// (lane 0: MID or LEFT) or kRouteRight (lane 1: SIDE or RIGHT).
ORVANE_HOT int laneRouteOf(int route)
{
    if (route == kRouteMid || route == kRouteLeft) return kRouteLeft;
    if (route == kRouteSide || route == kRouteRight) return kRouteRight;
    return kRouteStereo;
}

// The pair turned between left/right and mid/side (either way).
ORVANE_HOT Double2 turnMidSide(Double2 x)
{
    return Double2{(x[0] + x[1]) * kMidSideTurn, (x[0] - x[1]) * kMidSideTurn};
}

// The Width / 2 pairs of a vector turned, the same arithmetic as turnMidSide.
template <int Width, std::size_t... I>
ORVANE_HOT DoubleVec<Width> turnPairs(DoubleVec<Width> v, std::index_sequence<I...>)
{
    const DoubleVec<Width> swapped = __builtin_shufflevector(v, v, int(I ^ 1)...);
    const DoubleVec<Width> sum = v + swapped;     // a + b in lane 0 of each pair
    const DoubleVec<Width> diff = swapped - v;    // a - b in lane 1 of each pair
    return __builtin_shufflevector(sum, diff, int(I & 1 ? Width + I : I)...) * splatTo<DoubleVec<Width>>(kMidSideTurn);
}

// The pairs x[0 .. length) turned in place, Width doubles at a time.
template <int Width>
ORVANE_HOT void turnPass(Double2* x, int length)
{
    constexpr int kPairs = Width / 2;
    double* const lanes = reinterpret_cast<double*>(x);
    int i = 0;
    for (; i + kPairs <= length; i += kPairs)
        storeVec(lanes + 2 * i, turnPairs<Width>(loadVec<DoubleVec<Width>>(lanes + 2 * i), std::make_index_sequence<Width>{}));
    for (; i < length; ++i) x[i] = turnMidSide(x[i]);
}

// The band's section states made ready for `midSide` and `route`: a stereo
// section's states are linear in the signal and the same filter on both
// lanes, so they turn with it; the lane a one-lane route leaves alone holds
// zero. Audio thread, while no run holds the band's states.
ORVANE_HOT void prepareBandSlots(BandRuntime& band, bool midSide, int route)
{
    if (band.slotsMidSide != midSide) {
        for (SectionSlots& s : band.slots) {
            s.z1 = turnMidSide(s.z1);
            s.z2 = turnMidSide(s.z2);
        }
        band.slotsMidSide = midSide;
    }
    const int lanes = laneRouteOf(route);
    if (lanes == kRouteStereo) return;
    const int idle = lanes == kRouteLeft ? 1 : 0;
    for (SectionSlots& s : band.slots) {
        s.z1[idle] = 0.0;
        s.z2[idle] = 0.0;
    }
}

} // namespace orvane
