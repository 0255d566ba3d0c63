// The audio thread's state of the engine: every coefficient and every filter
// state. Nothing here is touched by any other thread.
#pragma once

#include <cstdint>

#include "dsp/auto_gain.h"
#include "dsp/band_runtime.h"
#include "dsp/block_plan.h"
#include "dsp/dynamics.h"
#include "dsp/engine_settings.h"
#include "dsp/stereo_halfband.h"
#include "dsp/stereo_wavefront.h"
#include "dsp/shaper.h"

namespace orvane {

// Frames the driver takes through each pass at once.
constexpr int kChunkFrames = 256;

// Scratch of the block driver: a chunk of sanitised input and output, and the
// signal on its way through the bands (two sub-samples per frame in NAT 2X).
struct ChunkScratch {
    float inL[kChunkFrames], inR[kChunkFrames];
    float outL[kChunkFrames], outR[kChunkFrames];
    Double2 dry[kChunkFrames]; // NAT 2X: the input through the dry path's half-band pair
    Double2 signal[2 * kChunkFrames];
    Double2 backup[2 * kChunkFrames];
};

struct EngineAudio {
    double fs = 48000.0;
    uint32_t resetSerial = 0;     // the last reset request applied
    uint32_t sampleCounter = 0;   // processed, non-bypassed samples
    bool soloActive = false;

    BandRuntime bands[kBandCount];
    DynamicsTiming timing;

    // NAT 2X: the wet path's half-band pair and the dry path's twin.
    StereoHalfbandCoeffs halfband = stereoHalfbandCoeffs();
    StereoUpsampler wetUp, dryUp;
    StereoDownsampler wetDown, dryDown;

    CharacterState character;
    AutoGainCoeffs autoGainCoeffs;
    AutoGainState autoGain;

    BlockPlan plan;
    ChunkScratch scratch;
};

} // namespace orvane
