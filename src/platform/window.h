// The editor's window on the platform: a child of the window the host hands
// over (an HWND on Windows, an X11 window id on Linux), painted through the
// linked drawing backend from the editor's own painting code, with the
// platform's messages turned into editor events (editor/editor_events.h)
// inside the shield's "WndProc" guard. win32/ and posix/ implement it.
//
// Threads: the host's user-interface thread, which hosts use for every editor
// request; closeEditorWindow also runs when the instance is destroyed.
#pragma once

#include <cstdint>

namespace orvane {

struct PluginInstance;

// The editor window's record on each platform.
struct EditorWindow;

// Creates the window inside `parent`; false when one is open already or it
// cannot be created.
bool openEditorWindow(PluginInstance& instance, void* parent);

// Destroys the window and its drawing resources; nothing when none is open.
void closeEditorWindow(PluginInstance& instance);

// The host's idle call: on Linux it pumps the window's own connection and
// runs the 20 ms repaint rule; on Windows messages and the timer arrive by
// themselves.
void idleEditorWindow(PluginInstance& instance);

// Asks for a full repaint when the window is open (a change made outside the
// window's own handlers, such as the host's key-down request).
void invalidateEditorWindow(PluginInstance& instance);

// The instance is being destroyed, its window closed: ends its use of the
// drawing library (GDI+ on Windows, started on the first open).
void releaseDrawingLibrary(PluginInstance& instance);

// The last painted frame: width x height pixels of 0xAARRGGBB, rows from the
// top, stridePixels apart; valid until the window paints again or closes.
struct FramePixels {
    int width = 0;
    int height = 0;
    int stridePixels = 0;
    const uint32_t* rows = nullptr;
};
// False while no window is open or it has not painted a frame yet.
bool lastEditorFrame(PluginInstance& instance, FramePixels& frame);

// The open window as platform.h's NativeWindow (the HWND on Windows, the
// window record on Linux), for the owner of dialogs and the clipboard; null
// while closed.
void* editorNativeWindow(PluginInstance& instance);

} // namespace orvane
