// The dynamic bands' law written once over T, one double or a vector of
// doubles with a band per lane: the detector level from the envelopes, the
// offset it moves towards, and the update of several bands side by side
// (band_group.h runs its dynamic members so that they reach their updates on
// the same step). Every lane computes what the scalar code computes, bit for
// bit. Audio thread, apart from the pure functions.
#pragma once

#include <atomic>

#include "dsp/band_runtime.h"
#include "dsp/bell_lanes.h"
#include "dsp/design_math.h"
#include "dsp/engine_settings.h"
#include "dsp/simd.h"

namespace orvane {

// 20 log10 of the RMS, or in TIGHT of 0.35 RMS + 0.65 peak, floored at 1e-6.
template <int Native, class T>
ORVANE_HOT T detectorLevelDbOf(T powerEnv, T absEnv, bool tight)
{
    T v = sqrtOf<Native>(maxOf<T>(powerEnv, constant<T>(1e-12)));
    if (tight) v = 0.35 * v + 0.65 * absEnv; // a mix of RMS and peak
    return 20.0 * designLog10(maxOf<T>(v, constant<T>(1e-6)));
}

// The offset a band of threshold `thresh` and range `range` moves towards at
// detector level `levelDb`, and the fraction of the remaining distance it
// moves per update.
template <class T>
ORVANE_HOT void dynamicTargetOf(T levelDb, T thresh, T range, bool tight, T& target, T& speed)
{
    const T over = levelDb - thresh;
    const T zero = constant<T>(0.0);
    const T above = choose<T>(over > zero, range * clampOf(over / 18.0, 0.0, 1.0), zero);
    if (!tight) {
        target = above;
        speed = constant<T>(0.25);
        return;
    }
    // A soft knee from 2 dB below the threshold; full range 14 dB above it.
    const T k = clampOf((over + 2.0) * 0.25, 0.0, 1.0);
    const T w = choose<T>(over > zero, over, k * k);
    target = choose<T>(over > constant<T>(-2.0), range * clampOf(w / 14.0, 0.0, 1.0), above);
    speed = constant<T>(0.38);
}

// Whether a dynamic band's redesigns go in lanes: a bell in the RBJ form,
// at most 0.12 of the design rate (above it the matched form, designed one
// band at a time).
ORVANE_HOT bool redesignsInLanes(const BandSettings& s, const BandDesignInputs& d)
{
    return s.shape == kShapeBell && d.f0 <= bell_design::kSwitch * d.rate;
}

// A bell designed in lanes into the band, as redesignBand leaves it: its one
// section `c` (through the guard), or no section while `active` is clear.
ORVANE_HOT void storeLaneBell(BandRuntime& b, bool active, const BiquadCoeffs& c)
{
    for (int k = 1; k < b.activeSections; ++k) b.sections[k] = identitySection();
    if (!active) {
        b.sections[0] = identitySection();
        b.activeSections = 0;
        b.anyBypassed = false;
        return;
    }
    b.sections[0] = c;
    b.packed[0] = {splat(c.b0), splat(c.b1), splat(c.b2), splat(c.a1), splat(c.a2)};
    b.activeSections = 1;
    b.anyBypassed = c.bypassed;
}

// One dynamic band in an update side by side with others.
struct DynamicLane {
    BandRuntime* band;
    const BandSettings* settings;
    std::atomic<float>* display;
};

// The update of `count` (1 .. Native) dynamic bands at once, each as
// updateDynamicOffset does it: the level against the threshold moves the
// offset, and a band whose offset moved is redesigned, bells in the RBJ form
// in lanes, the others one at a time. A function of its own, compiled for
// the including kernel level's instruction set: it runs once per update
// period, and inlined into every loop that updates it would cost the
// compiler minutes.
template <int Native>
static __attribute__((noinline)) void updateDynamicLanes(const DynamicLane* lanes, int count, float scale, bool tight)
{
    static_assert(Native >= 2, "lanes of a vector");
    using Vec = DoubleVec<Native>;
    Vec power{}, peak{}, thresh{}, range{}, offset{};
    for (int i = 0; i < count; ++i) {
        const BandRuntime& b = *lanes[i].band;
        power[i] = b.powerEnv;
        peak[i] = b.absEnv;
        thresh[i] = static_cast<double>(lanes[i].settings->thresh);
        range[i] = static_cast<double>(lanes[i].settings->dyn);
        offset[i] = b.dynOffsetDb;
    }
    Vec target, speed;
    dynamicTargetOf<Vec>(detectorLevelDbOf<Native>(power, peak, tight), thresh, range, tight, target, speed);
    const Vec next = offset + (target - offset) * speed;

    // The bells that moved and stay in the RBJ form go in lanes.
    BellInputs<Vec> in{};
    in.rate = splatTo<Vec>(1.0);
    in.qb = splatTo<Vec>(1.0);
    unsigned inLanes = 0;
    for (int i = 0; i < count; ++i) {
        BandRuntime& b = *lanes[i].band;
        b.dynOffsetDb = next[i];
        lanes[i].display->store(static_cast<float>(next[i]), std::memory_order_relaxed);
        // The same offset designs the same sections: a band resting below
        // its threshold costs no redesign.
        if (next[i] == offset[i]) continue;
        const BandSettings& s = *lanes[i].settings;
        const BandDesignInputs& d = b.design;
        if (!redesignsInLanes(s, d)) {
            redesignBand(b, s, scale, next[i], tight);
            continue;
        }
        in.rate[i] = d.rate;
        in.f0[i] = d.f0;
        in.qb[i] = d.qb;
        in.sinW[i] = d.sinW;
        in.cosW[i] = d.cosW;
        in.gainDb[i] = static_cast<double>(s.gain);
        in.offsetDb[i] = next[i];
        inLanes |= 1u << i;
    }
    if (inLanes == 0) return;
    in.scale = splatTo<Vec>(static_cast<double>(scale));
    LaneMask<Vec> active;
    const SectionLanes<Vec> c = rbjBellOf<Vec>(in, tight, active);
    for (int i = 0; i < count; ++i) {
        if (!(inLanes & (1u << i))) continue;
        const BiquadCoeffs designed = {c.b0[i], c.b1[i], c.b2[i], c.a1[i], c.a2[i], c.bypassed[i] != 0};
        storeLaneBell(*lanes[i].band, active[i] != 0, designed);
    }
}

} // namespace orvane
