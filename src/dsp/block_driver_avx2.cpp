// The block driver compiled for the AVX2 kernel level (see block_driver.h).
#if defined(__x86_64__)
#define ORVANE_KERNEL_TARGET __attribute__((target("avx2")))
#else
#define ORVANE_KERNEL_TARGET
#endif

#include "dsp/block_driver.h"

namespace orvane {

ORVANE_KERNEL_TARGET void processFramesAvx2(EqEngine& engine, const float* inL, const float* inR, float* outL,
                                            float* outR, int frames, ChunkPeaks& peaks)
{
    processFramesWith<Avx2Shape>(engine, inL, inR, outL, outR, frames, peaks);
}

ORVANE_KERNEL_TARGET float largestMagnitudeAvx2(const float* l, const float* r, int frames)
{
    return largestMagnitude<Avx2Shape::kFloats>(l, r, frames);
}

} // namespace orvane
