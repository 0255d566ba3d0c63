// Placeholder until the X11 editor window lands: no window can be opened.
#include "platform/window.h"

namespace orvane {

bool openEditorWindow(PluginInstance&, void*) { return false; }
void closeEditorWindow(PluginInstance&) {}
void idleEditorWindow(PluginInstance&) {}
void invalidateEditorWindow(PluginInstance&) {}

} // namespace orvane
