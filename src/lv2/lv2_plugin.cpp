// The LV2 plug-in: its descriptor and the calls of one instance. Control
// ports reach the instance through the same never-waiting hand-over as the
// VST 2 host's set-parameter; audio runs through the same block entry as the
// VST 2 process call, inside the same shield.
#include <cmath>
#include <cstring>
#include <new>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "lv2/lv2_plugin.h"
#include "lv2/lv2_state.h"
#include "plugin/guarded_entry.h"
#include "plugin/plugin_instance.h"
#include "plugin/process_entry.h"
#include "plugin/writer_scope.h"
#include "shield/host_shield.h"

namespace orvane::lv2 {

namespace {

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

const LV2_URID_Map* findUridMap(const LV2_Feature* const* features)
{
    for (const LV2_Feature* const* f = features; f && *f; ++f)
        if (std::strcmp((*f)->URI, LV2_URID__map) == 0) return static_cast<const LV2_URID_Map*>((*f)->data);
    return nullptr;
}

// The rate as the VST 2 host announces it: a float, with the same fallback.
void announceRate(PluginInstance& instance, double rate)
{
    float hz = static_cast<float>(rate);
    if (!(hz > 8000.0f)) hz = 48000.0f; // also catches NaN
    if (std::isinf(hz)) hz = static_cast<float>(kMaxSampleRate);
    WriterScope scope(instance);
    instance.sampleRate = hz;
    stageSampleRate(instance.engine, hz);
    markEngineChanged(instance);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    auto* plugin = new (std::nothrow) Lv2Plugin;
    if (!plugin) return nullptr;
    plugin->instance = createPluginInstance(nullptr); // no VST 2 host to call back
    if (!plugin->instance) {
        delete plugin;
        return nullptr;
    }
    if (const LV2_URID_Map* map = findUridMap(features)) {
        plugin->chunkKey = map->map(map->handle, kStateChunkUri);
        plugin->stringType = map->map(map->handle, LV2_ATOM__String);
    }
    announceRate(*plugin->instance, rate);
    // The ports start at the values the new instance already has (the
    // Turtle's defaults), so a host that leaves them alone changes nothing.
    for (int id = 0; id < kParamCount; ++id)
        plugin->lastApplied[id] = bitsOf(plainValue(plugin->instance->settings, id));
    return plugin;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    if (port < kPortCount) static_cast<Lv2Plugin*>(handle)->ports[port] = static_cast<float*>(data);
}

// A host activates before running and after any break in the audio: the
// engine starts from silence, as after the VST 2 host's suspend.
void activate(LV2_Handle handle)
{
    PluginInstance& instance = *static_cast<Lv2Plugin*>(handle)->instance;
    WriterScope scope(instance);
    stageReset(instance.engine);
    markEngineChanged(instance);
}

// Audio thread: the ports whose values moved since they were last applied.
void applyControlPorts(Lv2Plugin& plugin)
{
    PlainWrite writes[kParamCount];
    int count = 0;
    for (int id = 0; id < kParamCount; ++id) {
        const float* port = plugin.ports[kFirstParamPort + id];
        if (!port) continue;
        const float value = *port;
        const uint32_t bits = bitsOf(value);
        if (bits == plugin.lastApplied[id]) continue;
        plugin.lastApplied[id] = bits;
        writes[count++] = {id, value};
    }
    setPlainParametersFromHost(*plugin.instance, writes, count);
}

void writeMeters(Lv2Plugin& plugin)
{
    const EngineReadouts& readouts = plugin.instance->engine.readouts;
    const auto put = [&](uint32_t port, float value) {
        if (plugin.ports[port]) *plugin.ports[port] = value;
    };
    put(kPeakOutLeft, readouts.peakOutL.load(std::memory_order_relaxed));
    put(kPeakOutRight, readouts.peakOutR.load(std::memory_order_relaxed));
    put(kAutoGainDb, readouts.autoGainDb.load(std::memory_order_relaxed));
    for (int b = 0; b < kBandCount; ++b)
        put(kFirstDynamicGainPort + b, readouts.dynGainDb[b].load(std::memory_order_relaxed));
    put(kLatencyPort, 0.0f);
}

// Audio thread: never waits, locks or allocates.
void run(LV2_Handle handle, uint32_t frameCount)
{
    Lv2Plugin& plugin = *static_cast<Lv2Plugin*>(handle);
    PluginInstance& instance = *plugin.instance;
    float* inputs[2] = {plugin.ports[kAudioInLeft], plugin.ports[kAudioInRight]};
    float* outputs[2] = {plugin.ports[kAudioOutLeft], plugin.ports[kAudioOutRight]};
    const int32_t frames = static_cast<int32_t>(frameCount > 0x7fffffffu ? 0x7fffffffu : frameCount);
    if (runInstanceGuarded(instance, "LV2Run", [&] {
            applyControlPorts(plugin);
            processHostBlock(instance, inputs, outputs, frames);
        })) {
        writeMeters(plugin);
        return;
    }
    tripShield(instance);
    deliverFaultedBlock(inputs, outputs, frames);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle)
{
    auto* plugin = static_cast<Lv2Plugin*>(handle);
    destroyPluginInstance(plugin->instance->effect);
    delete plugin;
}

const void* extensionData(const char* uri)
{
    if (uri && std::strcmp(uri, LV2_STATE__interface) == 0) return &kStateInterface;
    return nullptr;
}

const LV2_Descriptor kDescriptor = {
    kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

} // namespace

PluginInstance* pluginInstanceOf(void* handle)
{
    return handle ? static_cast<Lv2Plugin*>(handle)->instance : nullptr;
}

} // namespace orvane::lv2

// The binary's one plug-in.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &orvane::lv2::kDescriptor : nullptr;
}
