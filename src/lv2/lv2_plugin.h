// One LV2 plug-in instance: the handle the host holds. It owns a real
// PluginInstance (the one the VST 2 entry makes) and the host's port
// connections.
//
// Threads: `ports` and `lastApplied` belong to the audio thread (connect_port
// and run); the state interface and the UI reach the instance through its
// writers' lock.
#pragma once

#include <cstdint>

#include <lv2/urid/urid.h>

#include "dsp/engine_settings.h"
#include "lv2/lv2_contract.h"
#include "plugin/params.h"

namespace orvane {

struct PluginInstance;

namespace lv2 {

struct Lv2Plugin {
    PluginInstance* instance = nullptr;
    float* ports[kPortCount] = {};
    // The value last applied from each parameter port, as bits: run applies a
    // port only when it holds something else, so a change made by the state
    // or the UI is not put back every block by a port the host left alone.
    uint32_t lastApplied[kParamCount] = {};
    LV2_URID chunkKey = 0;   // kStateChunkUri; 0 without the host's URID map
    LV2_URID stringType = 0; // atom:String
};

} // namespace lv2
} // namespace orvane
