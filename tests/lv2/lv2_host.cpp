/*
 * Drives one plug-in through lilv as LV2 and another through its VST 2 record, so that tests can
 * give both the same blocks and compare the output. The constructors read gLv2Plugin and
 * gVstModule, so both must be set before the first instance is made. run() then takes one block at
 * a time, with repeatable samples and sizes from fillTestSignal and blockPlan.
 */
#include "lv2/lv2_host.h"

#include <cmath>
#include <cstring>

#include <lv2/urid/urid.h>

#include "lv2/test_urid_map.h"

LilvWorld* gWorld = nullptr;
const LilvPlugin* gLv2Plugin = nullptr;
PluginModule gVstModule;

namespace {

intptr_t silentHost(orvane::VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == 1 ? 2400 : 0; // the host's version; nothing else
}

} // namespace

bool loadBundle(std::string& bundle)
{
    // The path must not be empty, as back() reads its last character. lilv resolves the bundle's
    // relative URIs against this folder, which needs the slash.
    if (bundle.back() != '/') bundle += '/';
    gWorld = lilv_world_new();
    LilvNode* bundleUri = lilv_new_file_uri(gWorld, nullptr, bundle.c_str());
    // Only this folder is loaded, so an installed copy of the plug-in is not found in its place.
    lilv_world_load_bundle(gWorld, bundleUri);
    lilv_node_free(bundleUri);
    LilvNode* pluginUri = lilv_new_uri(gWorld, orvane::lv2::kPluginUri);
    gLv2Plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(gWorld), pluginUri);
    lilv_node_free(pluginUri);
    return gLv2Plugin != nullptr;
}

LV2_URID_Map* uridMap() { return testUridMap(); }
const LV2_Feature* const* hostFeatures() { return testUridFeatures(); }

void fillTestSignal(std::vector<float>& left, std::vector<float>& right, size_t frames, uint32_t seed)
{
    left.resize(frames);
    right.resize(frames);
    uint32_t state = seed * 2654435761u + 1u;
    const auto noise = [&] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and give -1 up to just under 1: state 0x80000000
        // becomes 8388608, then 0.5, then 0.
        return static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        // The step grows from 0.0005 to almost 0.2005 radians a frame, at 48 kHz about 4 Hz to
        // 1532 Hz.
        phase += 0.0005 + 0.2 * static_cast<double>(i) / static_cast<double>(frames);
        const float tone = static_cast<float>(0.4 * std::sin(phase));
        left[i] = 0.3f * noise() + tone;
        right[i] = 0.2f * noise() - 0.5f * tone;
    }
}

std::vector<int> blockPlan(size_t frames, const std::vector<int>& pattern)
{
    std::vector<int> plan;
    size_t done = 0;
    for (size_t k = 0; done < frames; ++k) {
        // The last block is cut to what is left: 20 frames with {8, 5} give 8, 5, 7. Sizes must be
        // positive; with zeros alone the loop would not end.
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(pattern[k % pattern.size()]), frames - done));
        plan.push_back(n);
        done += static_cast<size_t>(n);
    }
    return plan;
}

Lv2Instance::Lv2Instance(double rate)
{
    using namespace orvane::lv2;
    instance = lilv_plugin_instantiate(gLv2Plugin, rate, hostFeatures());
    if (!instance) return;
    std::vector<float> defaults(lilv_plugin_get_num_ports(gLv2Plugin));
    lilv_plugin_get_port_ranges_float(gLv2Plugin, nullptr, nullptr, defaults.data());
    for (uint32_t port = 0; port < kPortCount; ++port) {
        if (port >= kAudioInLeft && port <= kAudioOutRight) continue;
        // lilv reports NaN for a port that declares no default.
        controls[port] = std::isnan(defaults[port]) ? 0.0f : defaults[port];
        // The plug-in keeps this address, so tests move a port by writing controls[] and read its
        // meters there.
        lilv_instance_connect_port(instance, port, &controls[port]);
    }
    lilv_instance_activate(instance);
}

Lv2Instance::~Lv2Instance()
{
    if (!instance) return;
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void Lv2Instance::run(const float* inL, const float* inR, float* outL, float* outR, int frames)
{
    using namespace orvane::lv2;
    lilv_instance_connect_port(instance, kAudioInLeft, const_cast<float*>(inL));
    lilv_instance_connect_port(instance, kAudioInRight, const_cast<float*>(inR));
    lilv_instance_connect_port(instance, kAudioOutLeft, outL);
    lilv_instance_connect_port(instance, kAudioOutRight, outR);
    lilv_instance_run(instance, static_cast<uint32_t>(frames));
}

VstInstance::VstInstance(float rate) : effect(gVstModule.vstPluginMain(silentHost))
{
    dispatch(orvane::kVstOpen);
    // The rate travels in the float argument, the block size in the integer one; both are set
    // before processing is switched on.
    dispatch(orvane::kVstSetSampleRate, 0, 0, nullptr, rate);
    dispatch(orvane::kVstSetBlockSize, 0, 8192);
    dispatch(orvane::kVstMainsChanged, 0, 1);
}

VstInstance::~VstInstance()
{
    if (effect) dispatch(orvane::kVstClose);
}

intptr_t VstInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void VstInstance::run(const float* inL, const float* inR, float* outL, float* outR, int frames)
{
    float* in[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* out[2] = {outL, outR};
    effect->processReplacing(effect, in, out, frames);
}
