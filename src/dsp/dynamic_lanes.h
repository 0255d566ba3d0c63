// The update of several dynamic bands side by side, a band per lane of a
// vector of doubles (band_group.h runs its dynamic members so that they
// reach their updates on the same step); the law itself is in
// dynamic_update.h. Every lane computes what the scalar code computes, bit for
// bit. Audio thread, apart from the pure functions.
#pragma once

#include <atomic>

#include "dsp/band_runtime.h"
#include "dsp/bell_lanes.h"
#include "dsp/design_math.h"
#include "dsp/dynamic_update.h"
#include "dsp/engine_settings.h"
#include "dsp/simd.h"

namespace orvane {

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

// The update of `count` (1 .. Width) dynamic bands at once, each as
// updateDynamicOffset does it: the level against the threshold moves the
// offset, and a band whose offset moved is redesigned, bells in the RBJ form
// in lanes, the others one at a time. A function of its own, compiled for
// the including kernel level's instruction set: it runs once per update
// period, and inlined into every loop that updates it would cost the
// compiler minutes.
template <int Width>
static __attribute__((noinline)) void updateDynamicLanes(const DynamicLane* lanes, int count, float scale, bool tight)
{
    static_assert(Width >= 2, "lanes of a vector");
    using Vec = DoubleVec<Width>;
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
    dynamicTargetOf<Vec>(detectorLevelDbOf<Width>(power, peak, tight), thresh, range, tight, target, speed);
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
