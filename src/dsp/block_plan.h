// What the block driver decides once per settings record rather than once
// per block or sample: which bands run how, and the block-wide values.
//
//   bands in chain order ──▶ stages:  [run: sections of static bands]
//                                     [group: bands taken frame by frame]
//                                     [turn: left/right <-> mid/side]  ...
//
// A run holds up to the run width of the kernel level (the sections that fit
// its registers); a group holds the bands that need per-frame work (dynamic
// bands, bands with skipped sections). A turn stands where the signal's
// domain changes (mid_side_domain.h): before the first of a run of bands in
// mid/side, and after its last.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/band_group_members.h"
#include "dsp/band_runtime.h"
#include "dsp/dynamics.h"
#include "dsp/engine_readouts.h"
#include "dsp/engine_settings.h"
#include "dsp/wavefront_run.h"

namespace orvane {

// One step of the chain: a wavefront run, a band group, or (neither) the
// signal turned between left/right and mid/side.
struct ChainStage {
    WavefrontRun* run;
    BandGroup* group;
};

constexpr int kMaxRuns = kBandCount * kMaxSections;
constexpr int kMaxStages = 3 * kBandCount + kMaxRuns + 1;

struct BlockPlan {
    const EngineSettings* settings = nullptr;
    ChainStage stages[kMaxStages];
    int stageCount = 0;
    WavefrontRun runs[kMaxRuns];
    int runCount = 0;
    BandGroup groups[kBandCount];
    int groupCount = 0;

    BandTiming timing;
    float gOut = 1.0f; // output gain, 10^(outputDb / 20) with outputDb clamped to +-18
    float mix = 1.0f;
    bool nat2x = false;
    bool match = false;
    bool bypass = false;
    bool solo = false;
    bool stale = true; // rebuild before the next block
    uint32_t serial = 0; // counts the builds: what was laid out for a plan knows which
};

struct EngineAudio;

// Rebuilds the plan for `settings` with runs of at most `runWidth` sections
// laid out for vectors of `width` lanes; the runs of the plan before
// first hand their states back to the bands' slots. Unless the engine is
// bypassed or soloed, a band that is on but no longer dynamic first returns
// to its static design, since the plan reads its sections. Audio thread.
void buildBlockPlan(BlockPlan& plan, EngineAudio& audio, EngineReadouts& readouts,
                    const EngineSettings& settings, int runWidth, int width);

// Drops the plan's runs with their states (after the bands' states were
// cleared) and asks for a new plan. Audio thread.
void discardBlockPlan(BlockPlan& plan);

} // namespace orvane
