/*
 * Writes parameters under the writer lock, keeping two forms in step: the plain settings and the
 * normalised atomics that paramValue reads without locking.
 */
#include "plugin/parameter_writes.h"

#include <cmath>

#include "plugin/writer_scope.h"

namespace orvane {

float sanitizedNormalized(float x)
{
    // NaN and both infinities become 0, so +infinity does not clamp to 1, while 1.7 does. Adding
    // 0.0f turns a negative zero positive.
    if (!std::isfinite(x)) x = 0.0f;
    return std::fmin(std::fmax(x, 0.0f), 1.0f) + 0.0f;
}

void setParamNormalized(PluginInstance& instance, int id, float x)
{
    if (!isValidParamId(id)) return;
    WriterScope scope(instance);
    applyParameterLocked(instance, id, sanitizedNormalized(x));
}

void applyParameterLocked(PluginInstance& instance, int id, float x)
{
    dropParameter(instance.handoff, id);
    instance.paramValues[id].store(x, std::memory_order_relaxed);
    applyNormalizedValue(instance.settings, id, x);
    markEngineChanged(instance);
}

void applyPlainLocked(PluginInstance& instance, int id, float plain)
{
    dropParameter(instance.handoff, id);
    applyPlainValue(instance.settings, id, plain);
    // Reads the value back from the settings, so the published number reflects what they actually
    // hold.
    instance.paramValues[id].store(normalizedValue(instance.settings, id), std::memory_order_relaxed);
    markEngineChanged(instance);
}

void refreshParamValues(PluginInstance& instance)
{
    WriterScope scope(instance);
    for (int id = 0; id < kParamCount; ++id)
        instance.paramValues[id].store(normalizedValue(instance.settings, id),
                                       std::memory_order_relaxed);
}

void applySettings(PluginInstance& instance, const EngineSettings& settings)
{
    WriterScope scope(instance);
    // A whole record is newer than any value handed over before it.
    for (int id = 0; id < kParamCount; ++id) dropParameter(instance.handoff, id);
    instance.settings = settings;
    // Must follow the assignment, since it derives every value from the new settings. It opens a
    // second WriterScope inside this one, so the lock has to allow nesting.
    refreshParamValues(instance);
    markEngineChanged(instance);
}

float paramValue(const PluginInstance& instance, int id)
{
    return isValidParamId(id) ? instance.paramValues[id].load(std::memory_order_relaxed) : 0.0f;
}

} // namespace orvane
