// The lane group's tables: a group's members in lane order, as the lane
// group (lane_group.h) loads them into vectors. What the block plan fixes
// (which lanes a member works on, its detector, its thresholds, its bell's
// design inputs) is laid out once per plan; what moves (the states, the
// envelopes, the dynamic members' sections) is copied in from the bands
// before each run and back after it, since the bands own it and other paths
// run them between the lane group's calls. The engine keeps one table per
// group of its plan (engine_audio.h), so nothing is laid out per call and
// nothing is allocated on the audio thread. Audio thread only.
#pragma once

#include <cstdint>

#include "dsp/band_group_members.h"
#include "dsp/engine_settings.h"

namespace orvane {

namespace lane_group {
constexpr int kPairs = kBandCount; // lane pairs: one per member
constexpr int kLanes = 2 * kPairs; // a left and a right lane per pair
constexpr int kMaxSkew = 32;       // steps between members: 16 frames in NAT 2X
} // namespace lane_group

// Lane 2p + c is channel c of pair p. Member j of a group of g takes pair
// kPairs - g + j; the pairs before the members (the pad) run the identity and
// are never busy. Masks hold bit 2p + c of a lane or bit p of a pair.
struct LaneGroupTables {
    static constexpr int kPairs = lane_group::kPairs;
    static constexpr int kLanes = lane_group::kLanes;

    // Laid out for the plan of this serial (layoutLaneGroup); 0: not yet.
    uint32_t planSerial = 0;
    int members = 0;
    bool anyTurn = false;       // whether a member turns its pair as it enters
    uint32_t touchLanes = 0;    // the lanes a member works on; the others pass
    uint32_t turnLanes = 0;     // lanes turned as they enter the member
    uint32_t dynamicPairs = 0;  // members with a detector and updates
    uint32_t rbjPairs = 0;      // dynamic bells redesigned in lanes (RBJ form)
    // The detector's input from the pair (a, b); otherwise (a + b) / 2.
    uint32_t detectMidSide = 0; // a sqrt(1/2): a stereo band in mid/side
    uint32_t detectLaneZero = 0;
    uint32_t detectLaneOne = 0;
    alignas(64) double detector[5][kPairs]; // b0, b1, b2, a1, a2
    alignas(64) double thresh[kPairs], range[kPairs];
    // The bell design inputs; pads and members not redesigned in lanes
    // hold values that design harmlessly.
    alignas(64) double rate[kPairs], f0[kPairs], qb[kPairs], sinW[kPairs], cosW[kPairs], gain[kPairs];

    // Copied in before a run (loadLaneGroup) and back after it
    // (storeLaneGroup).
    uint32_t liveLanes = 0;                   // lanes whose section runs
    alignas(64) double section[5][kLanes];    // b0, b1, b2, a1, a2
    alignas(64) double state[2][kLanes];      // z1, z2
    alignas(64) double detectorState[2][kPairs];
    alignas(64) double envelope[2][kPairs];   // power, magnitude
    alignas(64) double offset[kPairs];        // the dynamic offset in dB
    // What a run leaves for the bands: the pairs it redesigned in lanes, and
    // whether their last design has a section and whether it is bypassed.
    uint32_t redesignedPairs = 0, activePairs = 0, bypassedPairs = 0;
};

// Lays the group out, unless the tables hold it for this plan already.
void layoutLaneGroup(LaneGroupTables& t, const BandGroup& group, uint32_t planSerial);

// The members' states and moving sections into the tables.
void loadLaneGroup(LaneGroupTables& t, const BandGroup& group);

// The tables' states back into the members, and the bells designed in lanes.
void storeLaneGroup(const LaneGroupTables& t, const BandGroup& group);

} // namespace orvane
