// The gestures that belong to one area of the editor, shared by the event
// handler and the host's key-down request. Window thread.
#pragma once

#include <cstdint>

#include "editor/editor_events.h"

namespace orvane {

struct PluginInstance;

// The size icon: compact mode on or off, with the new editorRect.
EditorReaction toggleCompact(EditorState& editor);

// A press while the shield has tripped: true when it hit RESUME EQ, which
// resumes processing from the next block.
bool shieldPress(PluginInstance& instance, int x, int y);

// The vault browser's press and its program stepping (wheel, Up and Down).
EditorReaction vaultPress(PluginInstance& instance, int x, int y);
EditorReaction vaultStep(PluginInstance& instance, int delta);

// The version badge and FEEDBK.
EditorReaction pressUpdateBadge(PluginInstance& instance);
EditorReaction pressFeedback(PluginInstance& instance);

// The host's key-down request while a type-in target exists; true when the
// key was consumed (the editor then repaints).
bool editorHostKey(PluginInstance& instance, int character, int hostKeyCode, uint64_t nowMs);

} // namespace orvane
