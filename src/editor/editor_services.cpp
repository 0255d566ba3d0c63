// The header buttons that start the plug-in's services: the version badge
// (the update check) and FEEDBK (the diagnostics report). Both are pressed
// and hovered like every other header button; the services they start are
// their own subsystems.
#include "editor/editor_gestures.h"

namespace orvane {

EditorReaction pressUpdateBadge(PluginInstance&) { return {}; }

EditorReaction pressFeedback(PluginInstance&) { return {}; }

} // namespace orvane
