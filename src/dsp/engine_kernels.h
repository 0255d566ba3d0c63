// The engine's block driver compiled once per kernel level (kernel_level.h):
// the same passes, each with the vector width and the wavefront that fit
// that level's registers.
#pragma once

#include "dsp/kernel_level.h"

namespace orvane {

struct EqEngine;
struct ChunkPeaks;

struct EngineKernels {
    KernelLevel level;
    // Sections a wavefront run may hold: as many as fit the register file.
    int runWidth;
    // Doubles per vector of the wavefront.
    int width;
    // The block's chunks through the passes of the current plan: sanitised
    // input, bands, output stage, host output, analyzer capture; adds the
    // block's peaks to `peaks`. Audio thread.
    void (*processFrames)(EqEngine& engine, const float* inL, const float* inR, float* outL,
                          float* outR, int frames, ChunkPeaks& peaks);
};

// The kernels of `level`; call only for a supported level. Any thread.
const EngineKernels& engineKernels(KernelLevel level);

} // namespace orvane
