#include "dsp/stereo_wavefront.h"

#include "dsp/band_chain.h"

namespace orvane {

void runSectionsExactly(WavefrontRun& run, Double2* x, int length)
{
    for (int i = 0; i < length; ++i)
        for (int j = 0; j < run.sections; ++j) x[i] = sectionStereoStep(*run.coeffs[j], *run.slots[j], x[i]);
}

} // namespace orvane
