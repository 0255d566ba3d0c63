/*
 * Gathers one press's inputs from the plug-in instance and runs captureDiagnostics, with the
 * writer scope closed before that call blocks on its message box.
 */
#include "diagnostics/editor_feedback.h"

#include "diagnostics/capture_diagnostics.h"
#include "plugin/plugin_instance.h"
#include "plugin/state_chunk.h"
#include "plugin/writer_scope.h"

namespace orvane {

void captureEditorDiagnostics(PluginInstance& instance)
{
    DiagnosticsPress press;
    press.owner = editorNativeWindow(instance);
    press.pluginName = instance.reportIdentity.product;
    press.pluginVersion = instance.reportIdentity.version;
    // press keeps only a pointer to this, so it must outlive the captureDiagnostics call.
    FramePixels frame;
    if (lastEditorFrame(instance, frame)) press.frame = &frame;
    {
        WriterScope scope(instance); // the snapshot reads what the writers change
        press.stateSnapshot = buildStateJson(instance);
    }
    captureDiagnostics(press);
}

} // namespace orvane
