// The block driver compiled for the AVX-512 kernel level (see block_driver.h).
#if defined(__x86_64__)
// Everything after the pragma is compiled for the level, the always-inlined
// helpers included (see kernel_baseline_headers.h).
#include "dsp/kernel_baseline_headers.h"
#pragma GCC target("avx512f,avx512vl,avx512dq")
#endif

#include "dsp/block_driver.h"

namespace orvane {

ORVANE_KERNEL_LEVEL_ENTRIES(Avx512)

} // namespace orvane
