// FEEDBK: the diagnostics report, which saves its files, copies a summary
// and may ping the relay; its own subsystem does the work. The press returns
// once the report's message box is closed.
#include "diagnostics/editor_feedback.h"
#include "editor/editor_gestures.h"

namespace orvane {

EditorReaction pressFeedback(PluginInstance& instance)
{
    captureEditorDiagnostics(instance);
    EditorReaction r;
    r.repaint = true; // the box covered the window, and the pointer has moved on
    return r;
}

} // namespace orvane
