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

void loadRunStates(WavefrontRun& run)
{
    for (int pair = 0; pair < kMaxRunSections; ++pair) {
        const int j = sectionOfPair(run, pair);
        const SectionSlots s = j >= 0 ? *run.slots[j] : SectionSlots{};
        for (int k = 0; k < 2; ++k) {
            run.stateLanes[0][2 * pair + k] = s.z1[k];
            run.stateLanes[1][2 * pair + k] = s.z2[k];
        }
    }
}

} // namespace

void layoutRunLanes(WavefrontRun& run, int vectorDoubles)
{
    const int pairs = vectorDoubles / 2;
    const int vectors = (run.sections + pairs - 1) / pairs;
    run.pad = vectors * pairs - run.sections;
    for (int lane = 0; lane < 2 * kMaxRunSections; ++lane) {
        const int j = sectionOfPair(run, lane / 2);
        const PackedSection* c = j >= 0 ? run.coeffs[j] : nullptr;
        run.coeffLanes[0][lane] = c ? c->b0[0] : 0.0;
        run.coeffLanes[1][lane] = c ? c->b1[0] : 0.0;
        run.coeffLanes[2][lane] = c ? c->b2[0] : 0.0;
        run.coeffLanes[3][lane] = c ? c->a1[0] : 0.0;
        run.coeffLanes[4][lane] = c ? c->a2[0] : 0.0;
        run.sectionLanes[lane] = j;
    }
    loadRunStates(run);
}

void storeRunStates(const WavefrontRun& run)
{
    for (int pair = 0; pair < kMaxRunSections; ++pair) {
        const int j = sectionOfPair(run, pair);
        if (j < 0) continue;
        run.slots[j]->z1 = Double2{run.stateLanes[0][2 * pair], run.stateLanes[0][2 * pair + 1]};
        run.slots[j]->z2 = Double2{run.stateLanes[1][2 * pair], run.stateLanes[1][2 * pair + 1]};
    }
}

void runSectionsExactly(WavefrontRun& run, Double2* x, int length)
{
    storeRunStates(run);
    for (int i = 0; i < length; ++i)
        for (int j = 0; j < run.sections; ++j) x[i] = sectionStereoStep(*run.coeffs[j], *run.slots[j], x[i]);
    loadRunStates(run);
}

} // namespace orvane
