#include "plugin/parameter_writes.h"

#include <cmath>

namespace orvane {

void setParamNormalized(PluginInstance& instance, int id, float x)
{
    if (!isValidParamId(id)) return;
    if (!std::isfinite(x)) x = 0.0f;
    x = std::fmin(std::fmax(x, 0.0f), 1.0f) + 0.0f;
    WriterScope scope(instance.writerLock);
    instance.paramValues[id].store(x, std::memory_order_relaxed);
    applyNormalizedValue(instance.settings, id, x);
    setEngineSettings(instance.engine, instance.settings);
}

void refreshParamValues(PluginInstance& instance)
{
    WriterScope scope(instance.writerLock);
    for (int id = 0; id < kParamCount; ++id)
        instance.paramValues[id].store(normalizedValue(instance.settings, id),
                                       std::memory_order_relaxed);
}

void applySettings(PluginInstance& instance, const EngineSettings& settings)
{
    WriterScope scope(instance.writerLock);
    instance.settings = settings;
    refreshParamValues(instance);
    setEngineSettings(instance.engine, instance.settings);
}

float paramValue(const PluginInstance& instance, int id)
{
    return isValidParamId(id) ? instance.paramValues[id].load(std::memory_order_relaxed) : 0.0f;
}

} // namespace orvane
