// The requests the plug-in makes of its host: automation and edit gestures for
// editor edits, a changed program or state, and the editor size. Sent outside the writers' lock, because a host may call
// straight back into the plug-in. Window thread.
//
// Two front ends carry them: the VST 2 host callback, or, where an instance
// has them, a front end's own routes (the LV2 UI's port writes, touch and
// resize requests).
#pragma once

namespace orvane {

struct PluginInstance;

// A front end's way to its host, in place of the VST 2 callback. Any route
// may be null: that request then goes nowhere. Values are normalised, as the
// editor writes them.
struct HostRequestRoutes {
    void* context = nullptr;
    void (*automate)(void* context, int id, float normalized) = nullptr;
    void (*beginEdit)(void* context, int id) = nullptr;
    void (*endEdit)(void* context, int id) = nullptr;
    void (*stateChanged)(void* context) = nullptr;
    void (*sizeEditor)(void* context, int width, int height) = nullptr;
};

// Sends the instance's requests through `routes` (which must outlive their
// use) instead of the VST 2 host callback; null goes back to the callback.
void routeHostRequests(PluginInstance& instance, const HostRequestRoutes* routes);

// Tells the host that the editor changed parameter `id` to `value`
// (normalised); nothing without a host callback or routes.
void sendAutomation(PluginInstance& instance, int id, float value);

// Brackets a gesture of the editor that writes parameter `id` (a drag, a knob
// gesture, a wheel burst, a typed commit), so a host's touch automation can
// tell a held control from a released one.
void beginHostEdit(PluginInstance& instance, int id);
void endHostEdit(PluginInstance& instance, int id);

// Tells the host that the program or the whole state changed from inside the
// plug-in (program buttons, vault, undo, redo, A/B, RECOVER), so it marks its
// session changed and refreshes its program display.
void tellHostStateChanged(PluginInstance& instance);

// Asks the host to size the editor's frame to width x height pixels.
void requestEditorSize(PluginInstance& instance, int width, int height);

} // namespace orvane
