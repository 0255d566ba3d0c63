// The eight bands in series on one sub-sample pair, and the solo listen path.
// Audio thread only.
#pragma once

#include <cmath>

#include "dsp/band_runtime.h"
#include "dsp/engine_settings.h"

namespace orvane {

constexpr double kSqrtHalf = 0.7071067811865476;

// One slot step of a section on lane `slot` (0 left, 1 right): a non-finite
// result clears that slot and lets x through.
inline double sectionSlotStep(const BiquadCoeffs& c, SectionSlots& s, int slot, double x)
{
    const double y = c.b0 * x + s.z1[slot];
    s.z1[slot] = c.b1 * x - c.a1 * y + s.z2[slot];
    s.z2[slot] = c.b2 * x - c.a2 * y;
    if (!std::isfinite(y)) {
        s.z1[slot] = 0.0;
        s.z2[slot] = 0.0;
        return x;
    }
    return y;
}

// Both slots with the same coefficients; a non-finite result on either side
// clears both and leaves both samples unchanged.
inline void sectionStereoStep(const BiquadCoeffs& c, SectionSlots& s, double& l, double& r)
{
    const double yl = c.b0 * l + s.z1[0];
    const double yr = c.b0 * r + s.z1[1];
    s.z1[0] = c.b1 * l - c.a1 * yl + s.z2[0];
    s.z1[1] = c.b1 * r - c.a1 * yr + s.z2[1];
    s.z2[0] = c.b2 * l - c.a2 * yl;
    s.z2[1] = c.b2 * r - c.a2 * yr;
    if (!std::isfinite(yl) || !std::isfinite(yr)) {
        s = SectionSlots{};
        return;
    }
    l = yl;
    r = yr;
}

// The band's active sections on (l, r) by route. A band without active
// sections is transparent (no mid/side encode either).
inline void runBandSections(BandRuntime& band, int route, double& l, double& r)
{
    const int n = band.activeSections;
    if (n == 0) return;
    switch (route) {
    case kRouteMid:
    case kRouteSide: {
        double m = (l + r) * kSqrtHalf;
        double s = (l - r) * kSqrtHalf;
        if (route == kRouteMid) {
            for (int i = 0; i < n; ++i)
                if (!band.sections[i].bypassed) m = sectionSlotStep(band.sections[i], band.slots[i], 0, m);
        } else {
            for (int i = 0; i < n; ++i)
                if (!band.sections[i].bypassed) s = sectionSlotStep(band.sections[i], band.slots[i], 1, s);
        }
        l = (m + s) * kSqrtHalf;
        r = (m - s) * kSqrtHalf;
        return;
    }
    case kRouteLeft:
        for (int i = 0; i < n; ++i)
            if (!band.sections[i].bypassed) l = sectionSlotStep(band.sections[i], band.slots[i], 0, l);
        return;
    case kRouteRight:
        for (int i = 0; i < n; ++i)
            if (!band.sections[i].bypassed) r = sectionSlotStep(band.sections[i], band.slots[i], 1, r);
        return;
    default:
        for (int i = 0; i < n; ++i)
            if (!band.sections[i].bypassed) sectionStereoStep(band.sections[i], band.slots[i], l, r);
        return;
    }
}

// The listen pair while any band is soloed: each band that is on and soloed
// band-passes the plug-in's input (not an earlier band's output) by route.
inline void soloListen(BandRuntime* bands, const EngineSettings& settings, double l, double r,
                       double& listenL, double& listenR)
{
    constexpr double kSoloGain = 1.4;
    listenL = 0.0;
    listenR = 0.0;
    for (int b = 0; b < kBandCount; ++b) {
        const BandSettings& s = settings.bands[b];
        if (!s.on || !s.solo) continue;
        BandRuntime& band = bands[b];
        // A band-pass that the stability guard bypassed passes its input.
        const auto step = [&band](int slot, double x) {
            return band.solo.bypassed ? x : sectionSlotStep(band.solo, band.soloSlots, slot, x);
        };
        switch (s.route) {
        case kRouteMid: {
            const double c = kSoloGain * kSqrtHalf * step(0, (l + r) * kSqrtHalf);
            listenL += c;
            listenR += c;
            break;
        }
        case kRouteSide: {
            const double c = kSoloGain * kSqrtHalf * step(1, (l - r) * kSqrtHalf);
            listenL += c;
            listenR -= c;
            break;
        }
        case kRouteLeft:
            listenL += kSoloGain * step(0, l);
            break;
        case kRouteRight:
            listenR += kSoloGain * step(1, r);
            break;
        default: {
            double pl = l;
            double pr = r;
            if (!band.solo.bypassed) sectionStereoStep(band.solo, band.soloSlots, pl, pr);
            listenL += kSoloGain * pl;
            listenR += kSoloGain * pr;
            break;
        }
        }
    }
}

} // namespace orvane
