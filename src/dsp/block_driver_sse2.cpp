// The block driver compiled for the SSE2 kernel level (see block_driver.h).
#define ORVANE_KERNEL_TARGET

#include "dsp/block_driver.h"

namespace orvane {

ORVANE_KERNEL_TARGET void processFramesSse2(EqEngine& engine, const float* inL, const float* inR, float* outL,
                                            float* outR, int frames, ChunkPeaks& peaks)
{
    processFramesWith<Sse2Shape>(engine, inL, inR, outL, outR, frames, peaks);
}

ORVANE_KERNEL_TARGET float largestMagnitudeSse2(const float* l, const float* r, int frames)
{
    return largestMagnitude<Sse2Shape::kFloats>(l, r, frames);
}

} // namespace orvane
