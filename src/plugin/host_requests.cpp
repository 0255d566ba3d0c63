#include "plugin/host_requests.h"

#include "plugin/plugin_instance.h"

namespace orvane {

void sendAutomation(PluginInstance& instance, int id, float value)
{
    if (instance.hostCallback)
        instance.hostCallback(instance.effect, kVstHostAutomate, id, 0, nullptr, value);
}

void beginHostEdit(PluginInstance& instance, int id)
{
    if (instance.hostCallback)
        instance.hostCallback(instance.effect, kVstHostBeginEdit, id, 0, nullptr, 0.0f);
}

void endHostEdit(PluginInstance& instance, int id)
{
    if (instance.hostCallback)
        instance.hostCallback(instance.effect, kVstHostEndEdit, id, 0, nullptr, 0.0f);
}

void tellHostStateChanged(PluginInstance& instance)
{
    if (instance.hostCallback)
        instance.hostCallback(instance.effect, kVstHostUpdateDisplay, 0, 0, nullptr, 0.0f);
}

void requestEditorSize(PluginInstance& instance, int width, int height)
{
    if (instance.hostCallback)
        instance.hostCallback(instance.effect, kVstHostSizeWindow, width, height, nullptr, 0.0f);
}

} // namespace orvane
