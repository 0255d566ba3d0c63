// FEEDBK as the editor presses it. Window thread.
#pragma once

namespace orvane {

struct PluginInstance;

// Gathers the press's inputs (the editor's window and last frame, the
// report identity, the state snapshot) and runs captureDiagnostics.
void captureEditorDiagnostics(PluginInstance& instance);

} // namespace orvane
