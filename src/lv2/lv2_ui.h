// One LV2 UI instance: the editor of the VST 2 build in the host's window.
// It shows the plug-in's own PluginInstance where the host grants instance
// access, so the analyzer, meters and dynamic gains are live; without it, an
// instance of its own that follows the host's port events (controls work,
// meters come from the control output ports, no analyzer).
//
// Threads: the host's UI thread only, which is the editor's window thread.
#pragma once

#include <cstdint>

#include <lv2/ui/ui.h>

#include "lv2/lv2_contract.h"
#include "plugin/host_requests.h"
#include "plugin/params.h"

namespace orvane {

struct PluginInstance;

namespace lv2 {

struct Lv2Ui {
    PluginInstance* instance = nullptr;    // the one the editor shows
    PluginInstance* ownInstance = nullptr; // made by the UI without instance access, else null
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Resize* resize = nullptr; // null where the host offers no resize
    const LV2UI_Touch* touch = nullptr;   // null where the host offers no touch
    HostRequestRoutes routes;             // the editor's requests, to the functions above
    // What each parameter port holds on the host's side as far as the UI
    // knows (its events and the UI's own writes): a state change writes the
    // ports that differ.
    float hostPorts[kParamCount] = {};
};

} // namespace lv2
} // namespace orvane
