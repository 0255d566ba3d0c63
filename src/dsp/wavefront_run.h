// A run of static sections as the block plan holds it: its sections, their
// coefficients and states in the lanes of the kernel level's vectors. The
// kernel that runs it is in stereo_wavefront.h.
#pragma once

#include "dsp/band_runtime.h"
#include "dsp/simd.h"

namespace orvane {

constexpr int kMaxRunSections = 8;

// Whether the runs of a level of `width` doubles per vector take the turns
// next to the half-band pipes. The narrowest keeps them as passes: its
// kernels, for processors that rarely run them, would take twice as long
// to compile.
constexpr bool runsTakeTurns(int width)
{
    return width >= 4;
}

// Consecutive sections of static bands: at most the run width of the
// kernel level in use (block_plan.h), with their coefficients and states
// also laid out in the lanes of that level's vectors (layoutRunLanes), ready
// to load. A section of a one-lane band (MID, SIDE, LEFT, RIGHT in its
// domain) works on that lane; its other lane passes the sample unchanged
// and keeps a zero state. While a plan holds the run, its lanes hold the
// sections' states; storeRunStates hands them back to the bands' slots.
struct WavefrontRun {
    const PackedSection* coeffs[kMaxRunSections];
    const BiquadCoeffs* plain[kMaxRunSections] = {}; // the same, for one lane
    SectionSlots* slots[kMaxRunSections];
    int laneRoutes[kMaxRunSections] = {}; // kRouteStereo, kRouteLeft (lane 0) or kRouteRight (lane 1)
    int sections = 0;
    int pad = 0; // unused lane pairs in front of section 0
    // The chain's turns between left/right and mid/side next to the run,
    // taken on the way in and out instead of in passes of their own.
    bool turnIn = false;  // each sample is turned before section 0
    bool turnOut = false; // each output is turned as it leaves
    alignas(64) double coeffLanes[5][2 * kMaxRunSections]; // b0, b1, b2, a1, a2 per lane, 0 where idle
    alignas(64) double sectionLanes[2 * kMaxRunSections];  // section index per lane, -1 in the pad
    alignas(64) double touchLanes[2 * kMaxRunSections];    // 1 where a section works, 0 where it passes
    alignas(64) double stateLanes[2][2 * kMaxRunSections]; // z1, z2 per lane, 0 in the pad
};

// Lays the run's coefficients and the states of its slots out for vectors
// of `width` lanes. Call after the sections are filled in and
// whenever their coefficients change. Audio thread.
void layoutRunLanes(WavefrontRun& run, int width);

// The states from the run's lanes back into the sections' slots. Audio thread.
void storeRunStates(const WavefrontRun& run);

// Sample by sample with the per-section handling of non-finite results,
// on the states in the run's lanes. Audio thread.
void runSectionsExactly(WavefrontRun& run, Double2* x, int length);

} // namespace orvane
