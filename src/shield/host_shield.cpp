/*
 * Marks an instance's shield as tripped or clear through one atomic flag, and hands a faulted
 * block's input on as its output, with silence as the fallback.
 */
#include "shield/host_shield.h"

#include <cstring>

#include "plugin/plugin_instance.h"
#include "shield/guard.h"

namespace orvane {

void tripShield(PluginInstance& instance)
{
    instance.shieldTripped.store(true, std::memory_order_relaxed);
}

void resumeProcessing(PluginInstance& instance)
{
    instance.shieldTripped.store(false, std::memory_order_relaxed);
}

void deliverFaultedBlock(float** inputs, float** outputs, int32_t frames)
{
    if (!inputs || !outputs || frames <= 0) return;
    const size_t bytes = sizeof(float) * static_cast<size_t>(frames);
    const bool copied = runGuarded("ProcessReplacing", [&] {
        for (int channel = 0; channel < 2; ++channel)
            if (inputs[channel] && outputs[channel] && inputs[channel] != outputs[channel])
                std::memcpy(outputs[channel], inputs[channel], bytes);
    });
    if (copied) return;
    // One guard per channel: a fault while clearing channel 0 still lets channel 1 be cleared.
    for (int channel = 0; channel < 2; ++channel)
        runGuarded("ProcessReplacing", [&] {
            if (outputs[channel]) std::memset(outputs[channel], 0, bytes);
        });
}

} // namespace orvane
