#include "plugin/host_requests.h"

#include "plugin/plugin_instance.h"

namespace orvane {

void sendAutomation(PluginInstance& instance, int id, float value)
{
    if (instance.hostCallback)
        instance.hostCallback(instance.effect, kVstHostAutomate, id, 0, nullptr, value);
}

void requestEditorSize(PluginInstance& instance, int width, int height)
{
    if (instance.hostCallback)
        instance.hostCallback(instance.effect, kVstHostSizeWindow, width, height, nullptr, 0.0f);
}

} // namespace orvane
