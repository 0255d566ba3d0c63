#include "dsp/stereo_wavefront.h"

#include "dsp/band_chain.h"

namespace orvane {

void layoutRunLanes(WavefrontRun& run, int vectorDoubles)
{
    const int pairs = vectorDoubles / 2;
    const int vectors = (run.sections + pairs - 1) / pairs;
    run.pad = vectors * pairs - run.sections;
    for (int lane = 0; lane < 2 * kMaxRunSections; ++lane) {
        const int j = lane / 2 - run.pad;
        const bool used = j >= 0 && j < run.sections;
        const PackedSection* c = used ? run.coeffs[j] : nullptr;
        run.coeffLanes[0][lane] = c ? c->b0[0] : 0.0;
        run.coeffLanes[1][lane] = c ? c->b1[0] : 0.0;
        run.coeffLanes[2][lane] = c ? c->b2[0] : 0.0;
        run.coeffLanes[3][lane] = c ? c->a1[0] : 0.0;
        run.coeffLanes[4][lane] = c ? c->a2[0] : 0.0;
        run.sectionLanes[lane] = used ? j : -1.0;
    }
}

void runSectionsExactly(WavefrontRun& run, Double2* x, int length)
{
    for (int i = 0; i < length; ++i)
        for (int j = 0; j < run.sections; ++j) x[i] = sectionStereoStep(*run.coeffs[j], *run.slots[j], x[i]);
}

} // namespace orvane
