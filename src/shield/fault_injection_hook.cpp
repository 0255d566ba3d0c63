// The drawing calls' fault probe (see fault_injection.h): null unless a test
// build arms a fault.
#include "shield/fault_injection.h"

namespace orvane {

std::atomic<DrawingFaultHook> gDrawingFaultHook{nullptr};

} // namespace orvane
