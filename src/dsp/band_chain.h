// The eight bands in series on one sub-sample pair, and the solo listen path.
// Audio thread only. A pair travels as one vector: lane 0 left, lane 1 right.
#pragma once

#include <cmath>

#include "dsp/band_runtime.h"
#include "dsp/engine_settings.h"
#include "dsp/section_step.h"

namespace orvane {

constexpr double kSqrtHalf = 0.7071067811865476;

// One slot of a section (transposed direct form II): a non-finite result
// clears that slot and lets x through.
template <int Slot>
ORVANE_HOT double sectionSlotStep(const BiquadCoeffs& c, SectionSlots& s, double x)
{
    const SectionStep<double> r = sectionStep(c, x, s.z1[Slot], s.z2[Slot]);
    if (__builtin_expect(!std::isfinite(r.y), 0)) {
        s.z1[Slot] = 0.0;
        s.z2[Slot] = 0.0;
        return x;
    }
    s.z1[Slot] = r.z1;
    s.z2[Slot] = r.z2;
    return r.y;
}

// Both slots with the same coefficients; a non-finite result on either side
// clears both and leaves both samples unchanged.
ORVANE_HOT Double2 sectionStereoStep(const PackedSection& c, SectionSlots& s, Double2 x)
{
    const SectionStep<Double2> r = sectionStep(c, x, s.z1, s.z2);
    if (__builtin_expect(anyNonFinite(r.y), 0)) {
        s = SectionSlots{};
        return x;
    }
    s.z1 = r.z1;
    s.z2 = r.z2;
    return r.y;
}

template <int Slot>
ORVANE_HOT double runSlotSections(BandRuntime& band, double x)
{
    const int n = band.activeSections;
    if (__builtin_expect(band.anyBypassed, 0)) {
        for (int i = 0; i < n; ++i)
            if (!band.sections[i].bypassed) x = sectionSlotStep<Slot>(band.sections[i], band.slots[i], x);
        return x;
    }
    for (int i = 0; i < n; ++i) x = sectionSlotStep<Slot>(band.sections[i], band.slots[i], x);
    return x;
}

// A stereo band whose active sections are all live: the common case, kept
// small enough to inline into the per-sample loop.
ORVANE_HOT Double2 runStereoSections(BandRuntime& band, Double2 x)
{
    const int n = band.activeSections;
    for (int i = 0; i < n; ++i) x = sectionStereoStep(band.packed[i], band.slots[i], x);
    return x;
}

// The band's active sections on the pair by the lanes it touches in its
// domain (mid_side_domain.h); the other lane passes unchanged.
ORVANE_HOT Double2 runBandSections(BandRuntime& band, int laneRoute, Double2 x)
{
    const int n = band.activeSections;
    if (n == 0) return x;
    switch (laneRoute) {
    case kRouteLeft: return Double2{runSlotSections<0>(band, x[0]), x[1]};
    case kRouteRight: return Double2{x[0], runSlotSections<1>(band, x[1])};
    default:
        if (__builtin_expect(band.anyBypassed, 0)) {
            for (int i = 0; i < n; ++i)
                if (!band.sections[i].bypassed) x = sectionStereoStep(band.packed[i], band.slots[i], x);
            return x;
        }
        for (int i = 0; i < n; ++i) x = sectionStereoStep(band.packed[i], band.slots[i], x);
        return x;
    }
}

// The listen pair while any band is soloed: each band that is on and soloed
// band-passes the plug-in's input (not an earlier band's output) by route.
ORVANE_HOT Double2 soloListen(BandRuntime* bands, const EngineSettings& settings, Double2 in)
{
    constexpr double kSoloGain = 1.4;
    const double l = in[0];
    const double r = in[1];
    double listenL = 0.0;
    double listenR = 0.0;
    for (int b = 0; b < kBandCount; ++b) {
        const BandSettings& s = settings.bands[b];
        if (!s.on || !s.solo) continue;
        BandRuntime& band = bands[b];
        const BiquadCoeffs& bp = band.solo;
        // A band-pass that the stability guard bypassed passes its input.
        switch (s.route) {
        case kRouteMid: {
            const double m = (l + r) * kSqrtHalf;
            const double c = kSoloGain * kSqrtHalf
                * (bp.bypassed ? m : sectionSlotStep<0>(bp, band.soloSlots, m));
            listenL += c;
            listenR += c;
            break;
        }
        case kRouteSide: {
            const double sd = (l - r) * kSqrtHalf;
            const double c = kSoloGain * kSqrtHalf
                * (bp.bypassed ? sd : sectionSlotStep<1>(bp, band.soloSlots, sd));
            listenL += c;
            listenR -= c;
            break;
        }
        case kRouteLeft:
            listenL += kSoloGain * (bp.bypassed ? l : sectionSlotStep<0>(bp, band.soloSlots, l));
            break;
        case kRouteRight:
            listenR += kSoloGain * (bp.bypassed ? r : sectionSlotStep<1>(bp, band.soloSlots, r));
            break;
        default: {
            Double2 y = in;
            if (!bp.bypassed) {
                const PackedSection packed{splat(bp.b0), splat(bp.b1), splat(bp.b2), splat(bp.a1),
                                           splat(bp.a2)};
                y = sectionStereoStep(packed, band.soloSlots, in);
            }
            listenL += kSoloGain * y[0];
            listenR += kSoloGain * y[1];
            break;
        }
        }
    }
    return Double2{listenL, listenR};
}

} // namespace orvane
