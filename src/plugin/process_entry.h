// The host's block-processing call, behind the record's guard (audio thread).
#pragma once

#include <cstdint>

#include "plugin/plugin_instance.h"

namespace orvane {

// Resolves missing buffers, passes audio through while the shield is tripped,
// tracks whether signal is present and runs the engine.
void processHostBlock(PluginInstance& instance, float** inputs, float** outputs, int32_t frames);

} // namespace orvane
