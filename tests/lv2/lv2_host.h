// What the LV2 tests share: the bundle loaded into a lilv world, a URID map,
// an LV2 instance driven through lilv, and a VST 2 instance of OrvaneEQ.so
// driven through its record, both fed the same blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include "lv2/lv2_contract.h"
#include "plugin/vst2_abi.h"
#include "plugin_host/plugin_loader.h"

// Set by main() before any test runs.
extern LilvWorld* gWorld;
extern const LilvPlugin* gLv2Plugin;
extern PluginModule gVstModule;

// Loads the bundle folder into a new lilv world (gWorld) and finds OrvaneEQ
// in it (gLv2Plugin); false when lilv finds no such plug-in there. `bundle`
// gets its trailing slash.
bool loadBundle(std::string& bundle);

// The host's URID map: each URI gets the next number, from 1.
LV2_URID_Map* uridMap();
const LV2_Feature* const* hostFeatures();

// A stereo test signal: noise and a swept tone, different in each channel.
void fillTestSignal(std::vector<float>& left, std::vector<float>& right, size_t frames, uint32_t seed);

// Block sizes of a run: `frames` cut into the sizes of `pattern` in turn.
std::vector<int> blockPlan(size_t frames, const std::vector<int>& pattern);

struct Lv2Instance {
    LilvInstance* instance = nullptr;
    float controls[orvane::lv2::kPortCount] = {}; // every control port, inputs and outputs

    explicit Lv2Instance(double rate);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    // One block through run(); the audio ports are connected to these buffers.
    void run(const float* inL, const float* inR, float* outL, float* outR, int frames);
    void* handle() const { return lilv_instance_get_handle(instance); }
};

struct VstInstance {
    orvane::VstEffectRecord* effect = nullptr;

    explicit VstInstance(float rate);
    ~VstInstance();
    VstInstance(const VstInstance&) = delete;
    VstInstance& operator=(const VstInstance&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    void set(int id, float normalized) { effect->setParameter(effect, id, normalized); }
    void run(const float* inL, const float* inR, float* outL, float* outR, int frames);
};
