// The requests the plug-in makes of its host: automation for editor edits and
// the editor size. Sent outside the writers' lock, because a host may call
// straight back into the plug-in. Window thread.
#pragma once

namespace orvane {

struct PluginInstance;

// Tells the host that the editor changed parameter `id` to `value`
// (normalised); nothing without a host callback.
void sendAutomation(PluginInstance& instance, int id, float value);

// Asks the host to size the editor's frame to width x height pixels.
void requestEditorSize(PluginInstance& instance, int width, int height);

} // namespace orvane
