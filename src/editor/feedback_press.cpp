// FEEDBK: the diagnostics report, which saves its files, copies a summary
// and may ping the relay; its own subsystem does the work.
#include "editor/editor_gestures.h"

namespace orvane {

EditorReaction pressFeedback(PluginInstance&) { return {}; }

} // namespace orvane
