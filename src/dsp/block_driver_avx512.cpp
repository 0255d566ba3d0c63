// The block driver compiled for the AVX-512 kernel level (see block_driver.h).
#if defined(__x86_64__)
#define ORVANE_KERNEL_TARGET __attribute__((target("avx512f,avx512vl,avx512dq")))
#else
#define ORVANE_KERNEL_TARGET
#endif

#include "dsp/block_driver.h"

namespace orvane {

ORVANE_KERNEL_TARGET void processFramesAvx512(EqEngine& engine, const float* inL, const float* inR, float* outL,
                                              float* outR, int frames, ChunkPeaks& peaks)
{
    processFramesWith<Avx512Shape>(engine, inL, inR, outL, outR, frames, peaks);
}

ORVANE_KERNEL_TARGET float largestMagnitudeAvx512(const float* l, const float* r, int frames)
{
    return largestMagnitude<Avx512Shape::kFloats>(l, r, frames);
}

} // namespace orvane
