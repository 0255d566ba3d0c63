/*
 * Wraps parameter changes in the host's begin and end edit requests, and turns a held settings
 * snapshot into an undo step once something changes. Control runs through openGesture, an optional
 * holdUndo, noteParameterChange before a change, then closeGesture, all on state kept in the
 * instance. A wheel burst is a gesture whose wheelParam names its parameter; -1 marks the other
 * kinds.
 */
#include "editor/edit_gesture.h"

#include <algorithm>

#include "editor/edit_commits.h"
#include "plugin/host_requests.h"
#include "plugin/plugin_instance.h"

namespace orvane {

void openGesture(PluginInstance& instance)
{
    EditGesture& g = instance.editor.gesture;
    if (g.open) return;
    g.open = true;
    g.begun.clear();
    g.wheelParam = -1;
}

void holdUndo(PluginInstance& instance)
{
    EditHistory& h = instance.history;
    if (h.undoHeld) return;
    h.heldUndo = currentSettings(instance);
    h.undoHeld = true;
}

void noteParameterChange(PluginInstance& instance, int id)
{
    EditHistory& h = instance.history;
    if (h.undoHeld) {
        // Cleared at the first change, so a drag of many moves adds one undo step instead of one
        // per move.
        h.undoHeld = false;
        pushUndoRecord(instance, h.heldUndo);
    }
    EditGesture& g = instance.editor.gesture;
    if (!g.open || std::find(g.begun.begin(), g.begun.end(), id) != g.begun.end()) return;
    g.begun.push_back(id);
    beginHostEdit(instance, id);
}

void closeGesture(PluginInstance& instance)
{
    instance.history.undoHeld = false;
    EditGesture& g = instance.editor.gesture;
    if (!g.open) return;
    // Marked closed before the host is told, so a call back into the editor finds no open gesture
    // and cannot end the same edits twice.
    g.open = false;
    g.wheelParam = -1;
    // A copy: the host may answer an end edit by calling back into the editor.
    const std::vector<int32_t> begun = std::move(g.begun);
    g.begun.clear();
    for (int32_t id : begun) endHostEdit(instance, id);
}

bool gestureContinues(const EditorState& e)
{
    return e.dragNode >= 0 || e.dragKnob >= 0 || e.pendingCreate || (e.gesture.open && e.gesture.wheelParam >= 0);
}

void continueWheelBurst(PluginInstance& instance, int id, uint64_t nowMs)
{
    EditorState& e = instance.editor;
    EditGesture& g = e.gesture;
    if (g.open && g.wheelParam < 0 && gestureContinues(e)) return; // a notch during a drag
    if (!g.open || g.wheelParam != id) {
        closeGesture(instance);
        openGesture(instance);
        g.wheelParam = id;
    }
    g.lastWheelTick = nowMs;
}

void endWheelBurst(PluginInstance& instance)
{
    if (instance.editor.gesture.wheelParam >= 0) closeGesture(instance);
}

void endPausedWheelBurst(PluginInstance& instance, uint64_t nowMs)
{
    const EditGesture& g = instance.editor.gesture;
    // With the last notch at 1000 ms, the burst survives a tick at 1499 and ends at 1500.
    if (g.wheelParam >= 0 && nowMs - g.lastWheelTick >= kWheelBurstMs) closeGesture(instance);
}

} // namespace orvane
