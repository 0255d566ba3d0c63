#include "dsp/kernel_level.h"

namespace orvane {

namespace {

#if defined(__x86_64__)
// libgcc's feature bits include the operating system's consent (XCR0) for
// the wider registers. The explicit init: this initialiser may run before
// libgcc's own.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
const bool kHasAvx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0
                         && __builtin_cpu_supports("avx512vl") != 0
                         && __builtin_cpu_supports("avx512dq") != 0);
#else
const bool kHasAvx2 = false;
const bool kHasAvx512 = false;
#endif

} // namespace

bool kernelLevelSupported(KernelLevel level)
{
    switch (level) {
    case KernelLevel::Sse2: return true;
    case KernelLevel::Avx2: return kHasAvx2;
    case KernelLevel::Avx512: return kHasAvx512;
    }
    return false;
}

KernelLevel bestKernelLevel()
{
    if (kHasAvx512) return KernelLevel::Avx512;
    if (kHasAvx2) return KernelLevel::Avx2;
    return KernelLevel::Sse2;
}

const char* kernelLevelName(KernelLevel level)
{
    switch (level) {
    case KernelLevel::Sse2: return "SSE2";
    case KernelLevel::Avx2: return "AVX2";
    case KernelLevel::Avx512: return "AVX-512";
    }
    return "?";
}

} // namespace orvane
