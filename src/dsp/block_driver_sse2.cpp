// The block driver compiled for the SSE2 kernel level (see block_driver.h).
#include "dsp/block_driver.h"

namespace orvane {

ORVANE_KERNEL_LEVEL_ENTRIES(Sse2)

} // namespace orvane
