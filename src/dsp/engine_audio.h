// The audio thread's state of the engine: every coefficient and every filter
// state. Nothing here is touched by any other thread.
#pragma once

#include <cstdint>

#include "dsp/auto_gain.h"
#include "dsp/band_runtime.h"
#include "dsp/block_plan.h"
#include "dsp/dynamics.h"
#include "dsp/engine_kernels.h"
#include "dsp/engine_settings.h"
#include "dsp/lane_group_tables.h"
#include "dsp/stereo_halfband.h"
#include "dsp/shaper.h"

namespace orvane {

// Frames the driver takes through each pass at once.
constexpr int kChunkFrames = 256;

// After a watched half-band pipe needed its flush, the chunks that run with
// the flush before the pipes are watched again (about 85 ms at 48 kHz).
constexpr int kUnwatchedChunksAfterFlush = 16;

// Scratch of the block driver for one chunk: the sanitised input (also the
// dry pair outside NAT 2X), the wet and the dry signal as f32, the output,
// and two buffers the bands pass the signal between (two sub-sample pairs per
// frame in NAT 2X).
struct ChunkScratch {
    float inL[kChunkFrames], inR[kChunkFrames];
    float wetL[kChunkFrames], wetR[kChunkFrames];
    float dryL[kChunkFrames], dryR[kChunkFrames];
    float outL[kChunkFrames], outR[kChunkFrames];
    float weighted[4 * kChunkFrames]; // MATCH: the K-weighted dry and wet pairs
    Double4 wetChains[kChunkFrames], dryChains[2 * kChunkFrames]; // NAT 2X: the downsamplers' outputs
    Double2 inPairs[kChunkFrames + 3]; // NAT 2X: the input as pairs, read four pairs at a time
    Double2 signal[2][2 * kChunkFrames];
};

struct EngineAudio {
    double fs = 48000.0;
    uint32_t resetSerial = 0;     // the last reset request applied
    uint32_t sampleCounter = 0;   // processed, non-bypassed samples
    bool soloActive = false;

    // The kernels this engine runs: the best level of this processor unless a
    // test chose another (useKernelLevel).
    const EngineKernels* kernels = &engineKernels(bestKernelLevel());

    BandRuntime bands[kBandCount];
    DynamicsTiming timing;

    // NAT 2X: the wet path's half-band pair and the dry path's twin.
    HalfbandLaneCoeffs halfband = halfbandLaneCoeffs();
    StereoUpsampler wetUp, dryUp;
    StereoDownsampler wetDown, dryDown;
    int unwatchedChunks = 0; // chunks to run with the pipes' flush before watching again

    CharacterState character;
    AutoGainCoeffs autoGainCoeffs;
    AutoGainState autoGain;

    BlockPlan plan;
    LaneGroupTables laneGroups[kBandCount]; // one per group of the plan, by its place in plan.groups
    ChunkScratch scratch;
};

} // namespace orvane
