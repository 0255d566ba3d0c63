// Answers the host's control requests once the record's guard has found the
// instance (close is handled before it). Any thread the host calls from.
#pragma once

#include <cstdint>

#include "plugin/plugin_instance.h"

namespace orvane {

intptr_t dispatch(PluginInstance& instance, int32_t opcode, int32_t index, intptr_t value,
                  void* ptr, float opt);

} // namespace orvane
