/*
 * Maps a kernel level to its block driver and widths through a constant table.
 */
#include "dsp/engine_kernels.h"

#include "dsp/block_driver.h"

namespace orvane {

namespace {

// The level's value indexes the rows, so their order must match the enum.
const EngineKernels kKernels[] = {
    {KernelLevel::Sse2, Sse2Shape::kRunWidth, Sse2Shape::kWidth, processFramesSse2},
    {KernelLevel::Avx2, Avx2Shape::kRunWidth, Avx2Shape::kWidth, processFramesAvx2},
    {KernelLevel::Avx512, Avx512Shape::kRunWidth, Avx512Shape::kWidth, processFramesAvx512},
};

} // namespace

const EngineKernels& engineKernels(KernelLevel level)
{
    return kKernels[static_cast<int>(level)];
}

} // namespace orvane
