// What the block driver decides once per settings record rather than once
// per block or sample: which bands run how, and the block-wide values.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/band_runtime.h"
#include "dsp/dynamics.h"
#include "dsp/engine_readouts.h"
#include "dsp/engine_settings.h"
#include "dsp/stereo_wavefront.h"

namespace orvane {

// One step of the chain: a wavefront run of stereo sections of static bands,
// or one band taken sample by sample (dynamic bands, other routes, bands with
// skipped sections).
struct ChainStage {
    WavefrontRun* run;
    BandRuntime* band;
    const BandSettings* settings;
    std::atomic<float>* display;
    int route;
    bool dynamic;
};

constexpr int kMaxRuns = kBandCount * kMaxSections / kWavefrontWidth;
constexpr int kMaxStages = kBandCount + kMaxRuns;

struct BlockPlan {
    const EngineSettings* settings = nullptr;
    ChainStage stages[kMaxStages];
    int stageCount = 0;
    WavefrontRun runs[kMaxRuns];
    int runCount = 0;

    DesignContext design;
    const EnvelopeTiming* timing = nullptr;
    uint32_t phaseMask = 7;
    float gOut = 1.0f; // output gain, 10^(outputDb / 20) with outputDb clamped to +-18
    float mix = 1.0f;
    bool nat2x = false;
    bool match = false;
    bool bypass = false;
    bool solo = false;
    bool stale = true; // rebuild before the next block
};

struct EngineAudio;

// Rebuilds the plan for `settings`. Unless the engine is bypassed or soloed,
// a band that is on but no longer dynamic first returns to its static design,
// since the plan reads its sections.
void buildBlockPlan(BlockPlan& plan, EngineAudio& audio, EngineReadouts& readouts,
                    const EngineSettings& settings);

} // namespace orvane
