#include "dsp/block_plan.h"

#include <algorithm>
#include <cmath>

#include "dsp/engine_audio.h"
#include "dsp/mid_side_domain.h"

namespace orvane {

namespace {

// Appends the band's sections to the open run, opening new runs as needed.
void appendToRun(BlockPlan& plan, BandRuntime& band, int laneRoute, int runWidth)
{
    for (int i = 0; i < band.activeSections; ++i) {
        ChainStage* open = plan.stageCount > 0 ? &plan.stages[plan.stageCount - 1] : nullptr;
        WavefrontRun* run = open ? open->run : nullptr;
        if (!run || run->sections == runWidth) {
            run = &plan.runs[plan.runCount++];
            run->sections = 0;
            run->turnIn = false;
            run->turnOut = false;
            plan.stages[plan.stageCount++] = ChainStage{run, nullptr};
        }
        run->coeffs[run->sections] = &band.packed[i];
        run->plain[run->sections] = &band.sections[i];
        run->slots[run->sections] = &band.slots[i];
        run->laneRoutes[run->sections] = laneRoute;
        ++run->sections;
    }
}

void appendToGroup(BlockPlan& plan, const GroupMember& member)
{
    ChainStage* open = plan.stageCount > 0 ? &plan.stages[plan.stageCount - 1] : nullptr;
    BandGroup* group = open ? open->group : nullptr;
    if (!group) {
        group = &plan.groups[plan.groupCount++];
        group->count = 0;
        plan.stages[plan.stageCount++] = ChainStage{nullptr, group};
    }
    group->members[group->count++] = member;
}

// Whether the last stage is a group that the next member may join.
bool openGroup(const BlockPlan& plan)
{
    return plan.stageCount > 0 && plan.stages[plan.stageCount - 1].group != nullptr;
}

void appendTurn(BlockPlan& plan)
{
    plan.stages[plan.stageCount++] = ChainStage{nullptr, nullptr};
}

bool isTurn(const ChainStage& stage)
{
    return !stage.run && !stage.group;
}

void removeStage(BlockPlan& plan, int k)
{
    for (int i = k + 1; i < plan.stageCount; ++i) plan.stages[i - 1] = plan.stages[i];
    --plan.stageCount;
}

// NAT 2X: the turns next to the runs that take the chain's input from the
// upsampler or give its output to the downsampler ride on those runs, on
// their way in or out, instead of taking a pass of their own between a
// pipe and a buffer: a turn that opens the chain, one that ends it, and
// one just before the last run.
void takeEdgeTurnsIntoRuns(BlockPlan& plan)
{
    if (plan.stageCount >= 2 && isTurn(plan.stages[0]) && plan.stages[1].run) {
        plan.stages[1].run->turnIn = true;
        removeStage(plan, 0);
    }
    const int n = plan.stageCount;
    if (n >= 2 && isTurn(plan.stages[n - 1]) && plan.stages[n - 2].run) {
        plan.stages[n - 2].run->turnOut = true;
        removeStage(plan, n - 1);
    }
    const int m = plan.stageCount;
    if (m >= 2 && plan.stages[m - 1].run && !plan.stages[m - 1].run->turnIn && isTurn(plan.stages[m - 2])) {
        plan.stages[m - 1].run->turnIn = true;
        removeStage(plan, m - 2);
    }
}

} // namespace

void buildBlockPlan(BlockPlan& plan, EngineAudio& audio, EngineReadouts& readouts,
                    const EngineSettings& s, int runWidth, int width)
{
    plan.settings = &s;
    plan.timing.design = DesignContext{s.scale, s.tight != 0};
    plan.timing.envelope = s.tight ? &audio.timing.tight : &audio.timing.smooth;
    plan.timing.phaseMask = s.tight ? 7u : 15u;
    plan.gOut = std::pow(10.0f, std::clamp(s.outputDb, -18.0f, 18.0f) / 20.0f);
    plan.mix = std::clamp(s.mix, 0.0f, 1.0f);
    plan.nat2x = s.natPhase != 0;
    plan.bypass = s.bypass != 0;
    plan.solo = audio.soloActive;
    plan.match = s.autoGain != 0 && !audio.soloActive;

    // The runs of the last plan hand their states back to the bands.
    for (int r = 0; r < plan.runCount; ++r) storeRunStates(plan.runs[r]);
    plan.stageCount = 0;
    plan.runCount = 0;
    plan.groupCount = 0;
    bool midSide = false; // the domain of the signal
    int turnsDue = 0;     // turns before the next band's sections
    for (int b = 0; b < kBandCount; ++b) {
        const BandSettings& settings = s.bands[b];
        BandRuntime& band = audio.bands[b];
        const bool dynamic = isDynamicBand(settings);
        if (!settings.on) continue;
        const bool bandMidSide = bandInMidSide(midSide, settings.route);
        if (bandMidSide != midSide) ++turnsDue;
        midSide = bandMidSide;
        prepareBandSlots(band, midSide, settings.route);
        if (!dynamic && !plan.bypass && !plan.solo)
            settleStaticBand(band, settings, plan.timing.design, readouts.dynGainDb[b]);
        if (!dynamic && band.activeSections == 0) continue; // transparent
        const int lanes = laneRouteOf(settings.route);
        const bool grouped = dynamic || band.anyBypassed;
        // A single turn between two members of a group is taken by the
        // member as its frame enters, so that the group stays one.
        const bool turnInGroup = grouped && turnsDue == 1 && openGroup(plan);
        for (; turnsDue > 0 && !turnInGroup; --turnsDue) appendTurn(plan);
        if (!grouped) {
            appendToRun(plan, band, lanes, runWidth);
            continue;
        }
        appendToGroup(plan, GroupMember{&band, &settings, &readouts.dynGainDb[b], lanes, dynamic, midSide, turnInGroup});
        turnsDue = 0;
    }
    for (; turnsDue > 0; --turnsDue) appendTurn(plan);
    if (midSide) appendTurn(plan);
    if (plan.nat2x && runsTakeTurns(width)) takeEdgeTurnsIntoRuns(plan);
    for (int r = 0; r < plan.runCount; ++r) layoutRunLanes(plan.runs[r], width);
    ++plan.serial;
    plan.stale = false;
}

void discardBlockPlan(BlockPlan& plan)
{
    plan.stageCount = 0;
    plan.runCount = 0;
    plan.groupCount = 0;
    plan.stale = true;
}

} // namespace orvane
