/*
 * Moves a band group's state between its per-band records and the flat arrays that the vector run
 * loads. The layout fills what stays fixed while a plan lasts, the load then brings in filter
 * states, envelopes, offsets and dynamic sections, and after the run the store writes back what
 * changed. The three must go in that order over the same group, since each finds a member's pair
 * from the group's count alone.
 */
#include "dsp/lane_group_tables.h"

#include "dsp/band_runtime.h"
#include "dsp/dynamic_lanes.h"

namespace orvane {

namespace {

constexpr uint32_t pairLanes(int p)
{
    return 3u << (2 * p);
}

// A member's one section into its pair: the coefficients in both lanes, and
// on the lanes it works on whether the section runs.
void tableSection(LaneGroupTables& t, int p, const BandRuntime& b)
{
    const BiquadCoeffs& c = b.sections[0];
    const double values[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
    for (int k = 0; k < 5; ++k) t.section[k][2 * p] = t.section[k][2 * p + 1] = values[k];
    const bool live = b.activeSections >= 1 && !c.bypassed;
    // The table outlives a run, so the bits an earlier design left are cleared first. A left-route
    // member at pair 6 then gets bit 12 only, and lane 13 passes through.
    t.liveLanes &= ~pairLanes(p);
    if (live) t.liveLanes |= t.touchLanes & pairLanes(p);
}

} // namespace

void layoutLaneGroup(LaneGroupTables& t, const BandGroup& group, uint32_t planSerial)
{
    // Thresholds, ranges and bell inputs are read only past this line, so a change to them takes
    // effect only with a new serial or member count.
    if (t.planSerial == planSerial && t.members == group.count) return;
    t = LaneGroupTables{};
    t.planSerial = planSerial;
    t.members = group.count;
    for (int p = 0; p < LaneGroupTables::kPairs; ++p) {
        t.section[0][2 * p] = t.section[0][2 * p + 1] = 1.0; // the identity
        t.rate[p] = t.qb[p] = 1.0;
    }
    // Members sit at the end, so the last one is always in the last pair, where the run takes its
    // output: three members in eight pairs give pad 5 and pairs 5, 6 and 7.
    const int pad = LaneGroupTables::kPairs - group.count;
    for (int j = 0; j < group.count; ++j) {
        const int p = pad + j;
        const uint32_t bit = 1u << p;
        const GroupMember& m = group.members[j];
        const BandRuntime& b = *m.band;
        // Must precede tableSection, which masks the live lanes with these bits.
        if (m.route != kRouteRight) t.touchLanes |= 1u << (2 * p);
        if (m.route != kRouteLeft) t.touchLanes |= 1u << (2 * p + 1);
        if (m.turnBefore) t.turnLanes |= pairLanes(p);
        t.anyTurn = t.anyTurn || m.turnBefore;
        // With none of the three bits set, the detector reads the mean of the two lanes.
        if (m.route == kRouteLeft) t.detectLaneZero |= bit;
        else if (m.route == kRouteRight) t.detectLaneOne |= bit;
        else if (m.midSide) t.detectMidSide |= bit;
        const BiquadCoeffs& d = b.detector;
        const double detector[5] = {d.b0, d.b1, d.b2, d.a1, d.a2};
        for (int k = 0; k < 5; ++k) t.detector[k][p] = detector[k];
        if (!m.dynamic) {
            tableSection(t, p, b); // fixed while the plan lasts
            continue;
        }
        t.dynamicPairs |= bit;
        const BandSettings& s = *m.settings;
        t.thresh[p] = static_cast<double>(s.thresh);
        t.range[p] = static_cast<double>(s.dyn);
        const BandDesignInputs& in = b.design;
        if (!redesignsInLanes(s, in)) continue;
        t.rbjPairs |= bit;
        t.rate[p] = in.rate;
        t.f0[p] = in.f0;
        t.qb[p] = in.qb;
        t.sinW[p] = in.sinW;
        t.cosW[p] = in.cosW;
        t.gain[p] = static_cast<double>(s.gain);
    }
}

void loadLaneGroup(LaneGroupTables& t, const BandGroup& group)
{
    const int pad = LaneGroupTables::kPairs - group.count;
    for (int j = 0; j < group.count; ++j) {
        const int p = pad + j;
        const GroupMember& m = group.members[j];
        const BandRuntime& b = *m.band;
        for (int c = 0; c < 2; ++c) {
            t.state[0][2 * p + c] = b.slots[0].z1[c];
            t.state[1][2 * p + c] = b.slots[0].z2[c];
        }
        if (!m.dynamic) continue;
        // Redesigns change a dynamic member's section between layouts, so it is tabled anew for
        // each run.
        tableSection(t, p, b);
        t.detectorState[0][p] = b.detectorState.z1;
        t.detectorState[1][p] = b.detectorState.z2;
        t.envelope[0][p] = b.powerEnv;
        t.envelope[1][p] = b.absEnv;
        t.offset[p] = b.dynOffsetDb;
    }
}

void storeLaneGroup(const LaneGroupTables& t, const BandGroup& group)
{
    const int pad = LaneGroupTables::kPairs - group.count;
    for (int j = 0; j < group.count; ++j) {
        const int p = pad + j;
        const uint32_t bit = 1u << p;
        const GroupMember& m = group.members[j];
        BandRuntime& b = *m.band;
        b.slots[0].z1 = Double2{t.state[0][2 * p], t.state[0][2 * p + 1]};
        b.slots[0].z2 = Double2{t.state[1][2 * p], t.state[1][2 * p + 1]};
        if (!m.dynamic) continue;
        b.detectorState = BiquadState{t.detectorState[0][p], t.detectorState[1][p]};
        b.powerEnv = t.envelope[0][p];
        b.absEnv = t.envelope[1][p];
        b.dynOffsetDb = t.offset[p];
        // Members redesigned one at a time had their band written during the run; only bells
        // designed in lanes still need it.
        if (!(t.redesignedPairs & bit)) continue;
        const BiquadCoeffs designed = {t.section[0][2 * p], t.section[1][2 * p], t.section[2][2 * p],
                                       t.section[3][2 * p], t.section[4][2 * p], (t.bypassedPairs & bit) != 0};
        storeLaneBell(b, (t.activePairs & bit) != 0, designed);
    }
}

} // namespace orvane
