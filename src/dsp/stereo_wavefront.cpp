/*
 * Moves a run's coefficients and filter states between its sections and the lane arrays the
 * wavefront kernel loads, and steps a chunk sample by sample when the kernel could not commit it.
 * layoutRunLanes comes first, since it sets the pad by which the other functions find a section's
 * lanes. After a committed kernel run the new states are in the lanes alone, until storeRunStates
 * copies them to the slots.
 */
#include "dsp/stereo_wavefront.h"

#include "dsp/band_chain.h"

namespace orvane {

namespace {

// The section in lane pair `pair` of the run's layout, or -1 in the pad.
int sectionOfPair(const WavefrontRun& run, int pair)
{
    const int j = pair - run.pad;
    return j >= 0 && j < run.sections ? j : -1;
}

// Whether section j works on lane k (0 left or mid, 1 right or side).
bool touchesLane(const WavefrontRun& run, int j, int k)
{
    const int lanes = run.laneRoutes[j];
    // For a one-sided route both tests must agree: kRouteRight with k = 1 gives false == false, so
    // true.
    return lanes == kRouteStereo || (lanes == kRouteLeft) == (k == 0);
}

void loadRunStates(WavefrontRun& run)
{
    for (int pair = 0; pair < kMaxRunSections; ++pair) {
        const int j = sectionOfPair(run, pair);
        const SectionSlots s = j >= 0 ? *run.slots[j] : SectionSlots{};
        for (int k = 0; k < 2; ++k) {
            const bool works = j >= 0 && touchesLane(run, j, k);
            run.stateLanes[0][2 * pair + k] = works ? s.z1[k] : 0.0;
            run.stateLanes[1][2 * pair + k] = works ? s.z2[k] : 0.0;
        }
    }
}

} // namespace

void layoutRunLanes(WavefrontRun& run, int width)
{
    const int pairs = width / 2;
    const int vectors = (run.sections + pairs - 1) / pairs;
    // Width 8 with 6 sections: 4 pairs a vector, 2 vectors, pad 2, so section 0 starts at lane 4.
    // Set before the loop because sectionOfPair reads it.
    run.pad = vectors * pairs - run.sections;
    for (int lane = 0; lane < 2 * kMaxRunSections; ++lane) {
        const int j = sectionOfPair(run, lane / 2);
        const bool works = j >= 0 && touchesLane(run, j, lane & 1);
        const PackedSection* c = works ? run.coeffs[j] : nullptr;
        run.coeffLanes[0][lane] = c ? c->b0[0] : 0.0;
        run.coeffLanes[1][lane] = c ? c->b1[0] : 0.0;
        run.coeffLanes[2][lane] = c ? c->b2[0] : 0.0;
        run.coeffLanes[3][lane] = c ? c->a1[0] : 0.0;
        run.coeffLanes[4][lane] = c ? c->a2[0] : 0.0;
        // The -1 of a pad lane makes statesFinite skip it.
        run.sectionLanes[lane] = j;
        run.touchLanes[lane] = works ? 1.0 : 0.0;
    }
    loadRunStates(run);
}

void storeRunStates(const WavefrontRun& run)
{
    for (int pair = 0; pair < kMaxRunSections; ++pair) {
        const int j = sectionOfPair(run, pair);
        if (j < 0) continue;
        for (int k = 0; k < 2; ++k) {
            if (!touchesLane(run, j, k)) continue; // its slot holds zero
            run.slots[j]->z1[k] = run.stateLanes[0][2 * pair + k];
            run.slots[j]->z2[k] = run.stateLanes[1][2 * pair + k];
        }
    }
}

void runSectionsExactly(WavefrontRun& run, Double2* x, int length)
{
    // A failed kernel run leaves the state lanes as they were before the chunk, so the slots start
    // from there.
    storeRunStates(run);
    for (int i = 0; i < length; ++i) {
        if (run.turnIn) x[i] = turnMidSide(x[i]);
        for (int j = 0; j < run.sections; ++j) {
            switch (run.laneRoutes[j]) {
            case kRouteLeft: x[i][0] = sectionSlotStep<0>(*run.plain[j], *run.slots[j], x[i][0]); break;
            case kRouteRight: x[i][1] = sectionSlotStep<1>(*run.plain[j], *run.slots[j], x[i][1]); break;
            default: x[i] = sectionStereoStep(*run.coeffs[j], *run.slots[j], x[i]); break;
            }
        }
        if (run.turnOut) x[i] = turnMidSide(x[i]);
    }
    // The next kernel run loads its states from the lanes, not from the slots.
    loadRunStates(run);
}

} // namespace orvane
