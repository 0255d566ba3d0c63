#include "dsp/block_plan.h"

#include <algorithm>
#include <cmath>

#include "dsp/engine_audio.h"

namespace orvane {

namespace {

// Appends the band's sections to the open run, opening new runs as needed.
void appendToRun(BlockPlan& plan, BandRuntime& band, bool& runOpen)
{
    for (int i = 0; i < band.activeSections; ++i) {
        WavefrontRun* run = runOpen ? plan.stages[plan.stageCount - 1].run : nullptr;
        if (!run || run->sections == kWavefrontWidth) {
            run = &plan.runs[plan.runCount++];
            run->sections = 0;
            plan.stages[plan.stageCount++] = ChainStage{run, nullptr, nullptr, nullptr, kRouteStereo, false};
            runOpen = true;
        }
        run->coeffs[run->sections] = &band.packed[i];
        run->slots[run->sections] = &band.slots[i];
        ++run->sections;
    }
}

} // namespace

void buildBlockPlan(BlockPlan& plan, EngineAudio& audio, EngineReadouts& readouts,
                    const EngineSettings& s)
{
    plan.settings = &s;
    plan.design = DesignContext{s.scale, s.tight != 0};
    plan.timing = s.tight ? &audio.timing.tight : &audio.timing.smooth;
    plan.phaseMask = s.tight ? 7u : 15u;
    plan.gOut = std::pow(10.0f, std::clamp(s.outputDb, -18.0f, 18.0f) / 20.0f);
    plan.mix = std::clamp(s.mix, 0.0f, 1.0f);
    plan.nat2x = s.natPhase != 0;
    plan.bypass = s.bypass != 0;
    plan.solo = audio.soloActive;
    plan.match = s.autoGain != 0 && !audio.soloActive;

    plan.stageCount = 0;
    plan.runCount = 0;
    bool runOpen = false;
    for (int b = 0; b < kBandCount; ++b) {
        const BandSettings& settings = s.bands[b];
        BandRuntime& band = audio.bands[b];
        const bool dynamic = isDynamicBand(settings);
        if (!settings.on) continue;
        if (!dynamic && !plan.bypass && !plan.solo)
            settleStaticBand(band, settings, plan.design, readouts.dynGainDb[b]);
        if (!dynamic && band.activeSections == 0) continue; // transparent
        if (!dynamic && settings.route == kRouteStereo && !band.anyBypassed) {
            appendToRun(plan, band, runOpen);
            continue;
        }
        runOpen = false;
        plan.stages[plan.stageCount++] =
            ChainStage{nullptr, &band, &settings, &readouts.dynGainDb[b], settings.route, dynamic};
    }
    plan.stale = false;
}

} // namespace orvane
