/*
 * Carries each request to the host by one of two ways, chosen anew on every call: the instance's
 * routes when set, otherwise the VST 2 callback. With neither, the request is dropped. Nothing
 * here takes the writer lock.
 */
#include "plugin/host_requests.h"

#include "plugin/plugin_instance.h"

namespace orvane {

// Keeps only the pointer, so the table must stay alive until it is replaced or null is set.
void routeHostRequests(PluginInstance& instance, const HostRequestRoutes* routes) { instance.hostRoutes = routes; }

void sendAutomation(PluginInstance& instance, int id, float value)
{
    if (const HostRequestRoutes* r = instance.hostRoutes) {
        // A null route ends the request here; it does not fall through to the callback, so the
        // host never hears one edit twice.
        if (r->automate) r->automate(r->context, id, value);
    } else if (instance.hostCallback) {
        instance.hostCallback(instance.effect, kVstHostAutomate, id, 0, nullptr, value);
    }
}

void beginHostEdit(PluginInstance& instance, int id)
{
    if (const HostRequestRoutes* r = instance.hostRoutes) {
        if (r->beginEdit) r->beginEdit(r->context, id);
    } else if (instance.hostCallback) {
        instance.hostCallback(instance.effect, kVstHostBeginEdit, id, 0, nullptr, 0.0f);
    }
}

void endHostEdit(PluginInstance& instance, int id)
{
    if (const HostRequestRoutes* r = instance.hostRoutes) {
        if (r->endEdit) r->endEdit(r->context, id);
    } else if (instance.hostCallback) {
        instance.hostCallback(instance.effect, kVstHostEndEdit, id, 0, nullptr, 0.0f);
    }
}

void tellHostStateChanged(PluginInstance& instance)
{
    if (const HostRequestRoutes* r = instance.hostRoutes) {
        if (r->stateChanged) r->stateChanged(r->context);
    } else if (instance.hostCallback) {
        instance.hostCallback(instance.effect, kVstHostUpdateDisplay, 0, 0, nullptr, 0.0f);
    }
}

void requestEditorSize(PluginInstance& instance, int width, int height)
{
    if (const HostRequestRoutes* r = instance.hostRoutes) {
        if (r->sizeEditor) r->sizeEditor(r->context, width, height);
    } else if (instance.hostCallback) {
        // The callback has no size fields: width travels as the index and height as the value.
        instance.hostCallback(instance.effect, kVstHostSizeWindow, width, height, nullptr, 0.0f);
    }
}

} // namespace orvane
