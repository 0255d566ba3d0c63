// The editor's edit path: a parameter commit (applied through the parameter
// path, then reported to the host as automation, outside the writers'
// lock), the undo and redo stacks of whole settings records, the A/B slots,
// program choices and values typed in display units. Whatever replaces the
// whole state (undo, redo, A/B, a program) tells the host afterwards, so it
// marks its session changed. Window thread; none of it makes the
// audio thread wait.
#pragma once

#include "dsp/engine_settings.h"

namespace orvane {

struct PluginInstance;

// A copy of the current settings, taken under the writers' lock.
EngineSettings currentSettings(PluginInstance& instance);

// Clamps value to 0..1, applies it and sends the host's automation request,
// inside the open edit gesture (editor/edit_gesture.h) or, without one, a
// gesture of its own. A value the parameter has already changes nothing and
// tells the host nothing.
void commitParameter(PluginInstance& instance, int id, float value);

// Pushes the current settings on the undo stack (at most 32 kept) and
// clears the redo stack.
void pushUndo(PluginInstance& instance);
// The same with settings taken earlier.
void pushUndoRecord(PluginInstance& instance, const EngineSettings& settings);
void undo(PluginInstance& instance);
void redo(PluginInstance& instance);

// Exchanges the shown settings and the other slot; no undo.
void swapAB(PluginInstance& instance);
// The other slot becomes a copy of the shown settings.
void copyToOtherSlot(PluginInstance& instance);

// The end of a numeric type-in: converts a value in display units (Hz, dB,
// Q, percent) for a knob parameter, commits it as an edit (undo snapshot,
// automation, session save). False for parameters that take no typed value.
bool applyTypedValue(PluginInstance& instance, int id, float value);

// A program chosen in the editor (the program buttons, the vault): an edit
// with its undo snapshot and session save.
void chooseProgram(PluginInstance& instance, int program);

// A completed edit: the session snapshot of the crash vault.
void saveEdit(PluginInstance& instance);

} // namespace orvane
