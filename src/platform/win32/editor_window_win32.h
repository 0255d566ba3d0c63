// The Win32 editor window's record and the pieces its window procedure uses:
// the back buffer and frame painting, the host frame's tint and its closing.
// Window thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orvane {

struct PluginInstance;

// One open editor window. The back buffer is a top-down 32-bit DIB section
// selected into a memory DC, made for one client size and reused while the
// size stays; it holds the last painted frame.
struct EditorWindow {
    HWND hwnd = nullptr;
    HDC bufferDC = nullptr;
    HBITMAP bufferBitmap = nullptr;
    HBITMAP bufferOldBitmap = nullptr;
    int bufferWidth = 0;
    int bufferHeight = 0;
    bool trackingLeave = false; // WM_MOUSELEAVE asked for
};

// Paints one whole frame into `target` through the back buffer; nothing when
// the client area is empty.
void paintEditor(PluginInstance& instance, EditorWindow& window, HDC target);

// Puts the buffer's old bitmap back, deletes the bitmap and the DC, and
// zeroes the five buffer fields.
void releaseBackBuffer(EditorWindow& window);

// The rounded window region for a window of w x h pixels.
void applyWindowRegion(HWND hwnd, int w, int h);

// Tints the title bar and border of the host window that frames `parent`
// (through dwmapi.dll when the system has it; silent otherwise).
void tintHostFrame(HWND parent);

// The close icon: asks the host's frame around the editor window to close
// (WM_CLOSE, so the host closes the editor its own way), or hides the frame
// when it is no top-level window.
void closeHostWindow(HWND editor);

} // namespace orvane
