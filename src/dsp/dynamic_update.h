// A dynamic band's update, written once over T, one double or a vector of
// doubles with a band per lane: the detector level from the envelopes, the
// offset the level moves towards, and the offset's step towards it. The
// per-band update (dynamics.cpp), the update of several bands side by side
// (dynamic_lanes.h) and the lane group take it from here, so every lane
// computes what the scalar code computes, bit for bit. A band whose offset
// did not move keeps its design (the same offset designs the same sections).
// Pure; any thread.
#pragma once

#include "dsp/bell_lanes.h"
#include "dsp/design_math.h"
#include "dsp/simd.h"

namespace orvane {

// 20 log10 of the RMS, or in TIGHT of 0.35 RMS + 0.65 peak, floored at 1e-6.
// `Width` is the kernel's doubles per vector (sqrtOf); 1 for a double.
template <int Width, class T>
ORVANE_HOT T detectorLevelDbOf(T powerEnv, T absEnv, bool tight)
{
    T v = sqrtOf<Width>(maxOf<T>(powerEnv, constant<T>(1e-12)));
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

// The offset after one update at detector level `levelDb`: `offset` moved
// by the update's fraction of the way to the target.
template <class T>
ORVANE_HOT T nextOffsetOf(T offset, T levelDb, T thresh, T range, bool tight)
{
    T target, speed;
    dynamicTargetOf<T>(levelDb, thresh, range, tight, target, speed);
    return offset + (target - offset) * speed;
}

// The same from the detector's envelopes.
template <int Width, class T>
ORVANE_HOT T updatedOffsetOf(T offset, T powerEnv, T absEnv, T thresh, T range, bool tight)
{
    return nextOffsetOf<T>(offset, detectorLevelDbOf<Width>(powerEnv, absEnv, tight), thresh, range, tight);
}

} // namespace orvane
