// The four functions of the interface record that the host calls, each a thin
// guard around the real work.
#pragma once

#include "plugin/vst2_abi.h"

namespace orvane {

struct PluginInstance;

// Fills a zeroed record with our values and functions, linked to `instance`.
void fillEffectRecord(VstEffectRecord& record, PluginInstance* instance);

} // namespace orvane
