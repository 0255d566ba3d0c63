// A run of stereo sections over a chunk of samples as a wavefront: at step t,
// section j works on sample t - j. Every sample still meets the sections in
// order and every section still sees its samples in order, so the result is
// exactly that of running each sample through all sections; but the sections
// of one step are independent of each other, and the processor can run them
// side by side instead of waiting for one section's result before the next.
//
// The fast kernel leaves out the per-section test for non-finite results:
// afterwards the chunk's outputs and states are tested once, and in the rare
// case that something is not finite, the chunk is run again from a snapshot
// with the exact per-section handling.
#pragma once

#include "dsp/band_runtime.h"
#include "dsp/simd.h"

namespace orvane {

// Sections per wavefront: four keep every state and every value in flight in
// the sixteen vector registers of x86-64.
constexpr int kWavefrontWidth = 8;

// Up to four consecutive stereo sections of static bands.
struct WavefrontRun {
    const PackedSection* coeffs[kWavefrontWidth];
    SectionSlots* slots[kWavefrontWidth];
    int sections = 0;
};

// Runs `run` over signal[0..length), updating the sections' states. Uses
// `backup` (length values) as the snapshot for the rare exact re-run.
void runWavefront(WavefrontRun& run, Double2* signal, int length, Double2* backup);

} // namespace orvane
