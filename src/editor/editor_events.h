// The editor's own input records. The Win32 window procedure and the X11
// event loop turn their messages into these, in design units, before any hit
// test, so every gesture can be tested without a window. Window thread.
#pragma once

#include <cstdint>

#include "editor/editor_state.h"

namespace orvane {

struct PluginInstance;

enum class EditorEventKind : uint8_t {
    Press,       // left button down
    Release,     // left button up
    DoubleClick, // second left press of a double click (the first came as Press)
    RightPress,
    Move,
    Wheel,       // `wheelDelta` in 1/120 notches, positive away from the user
    KeyDown,     // `key`: a Windows virtual-key code (X11 keys are mapped to them)
    Character,   // `character`: the typed character
    Leave,       // the pointer left the window
};

struct EditorEvent {
    EditorEventKind kind = EditorEventKind::Move;
    int32_t x = 0; // design units
    int32_t y = 0;
    int32_t wheelDelta = 0;
    int32_t key = 0;
    uint32_t character = 0;
    bool shift = false;
    bool ctrl = false;
    uint64_t tickMs = 0; // the platform's millisecond tick (millisecondTicks()) when it arrived
};

// What the window must do after an event; the handler never touches it.
struct EditorReaction {
    bool repaint = false;
    bool capturePointer = false;
    bool releasePointer = false;
    bool resized = false;        // compact mode changed: resize to `editorRect`, tell the host
    bool closeHostFrame = false; // the close icon: the host's frame is asked to close
    bool passToSystem = false;   // not handled: the system's default handling applies
};

// Client pixels to design units: divided by the editor scale (1.0 when it
// is not above 0.01) and truncated toward zero.
DesignPoint designPointOf(int clientX, int clientY, float editorScale);

// The window's size in pixels at a scale: 1240 x 760 times it, rounded.
int editorPixelWidth(float editorScale);
int editorPixelHeight(float editorScale);

// Handles one event and says what the window has to do.
EditorReaction handleEditorEvent(PluginInstance& instance, const EditorEvent& event);

// The window is going away (closed, or destroyed with its host's window):
// a drag in progress ends, the host hears that its edits ended, the type-in
// closes and nothing is hovered any more.
void endEditorWindowInput(PluginInstance& instance);

// The 20 ms timer at `nowMs`: ends a paused wheel burst and an expired
// type-in, then answers true while something moves (signal flowing, a drag,
// typed text) or anything the last frame shows has changed, so that the
// window repaints; an idle editor that nothing changes is not redrawn.
bool editorTimerTick(PluginInstance& instance, uint64_t nowMs);

} // namespace orvane
