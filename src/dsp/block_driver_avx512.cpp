// The block driver compiled for the AVX-512 kernel level (see block_driver.h).
#if defined(__x86_64__)
#define ORVANE_KERNEL_TARGET __attribute__((target("avx512f,avx512vl,avx512dq")))
#else
#define ORVANE_KERNEL_TARGET
#endif

#include "dsp/block_driver.h"

namespace orvane {

ORVANE_KERNEL_LEVEL_ENTRIES(Avx512)

} // namespace orvane
