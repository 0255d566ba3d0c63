#include "dsp/simd.h"

namespace orvane {

namespace {
#if defined(__x86_64__)
// The explicit init: this initialiser may run before libgcc's own.
const bool kHasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx") != 0);
#else
const bool kHasAvx = false;
#endif
} // namespace

bool cpuHasAvx() { return kHasAvx; }

} // namespace orvane
