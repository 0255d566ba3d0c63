// One editor frame on Windows: painted with GDI+ into the back buffer, then
// copied to the target in one step, so the screen never shows a frame half
// drawn.
#include "draw/gdiplus/gdiplus_canvas.h"
#include "editor/editor_paint.h"
#include "platform/win32/editor_window_win32.h"
#include "platform/win32/top_down_dib.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

// A back buffer for a w x h client area; false (and none) on failure.
bool makeBackBuffer(EditorWindow& window, HDC target, int w, int h)
{
    window.bufferDC = CreateCompatibleDC(target);
    if (!window.bufferDC) return false;
    void* bits = nullptr;
    window.bufferBitmap = createTopDownDib(window.bufferDC, w, h, &bits);
    if (!window.bufferBitmap) {
        releaseBackBuffer(window);
        return false;
    }
    window.bufferOldBitmap = static_cast<HBITMAP>(SelectObject(window.bufferDC, window.bufferBitmap));
    window.bufferWidth = w;
    window.bufferHeight = h;
    return true;
}

} // namespace

void releaseBackBuffer(EditorWindow& window)
{
    if (window.bufferDC && window.bufferOldBitmap) SelectObject(window.bufferDC, window.bufferOldBitmap);
    if (window.bufferBitmap) DeleteObject(window.bufferBitmap);
    if (window.bufferDC) DeleteDC(window.bufferDC);
    window.bufferDC = nullptr;
    window.bufferBitmap = nullptr;
    window.bufferOldBitmap = nullptr;
    window.bufferWidth = 0;
    window.bufferHeight = 0;
}

void paintEditor(PluginInstance& instance, EditorWindow& window, HDC target)
{
    RECT client{};
    GetClientRect(window.hwnd, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w < 1 || h < 1) return;
    if (!window.bufferDC || window.bufferWidth != w || window.bufferHeight != h) {
        releaseBackBuffer(window);
        if (!makeBackBuffer(window, target, w, h)) return;
    }
    if (Canvas* canvas = openDcCanvas(window.bufferDC)) {
        paintEditorFrame(instance, *canvas, w, h);
        closeDcCanvas(canvas);
    }
    BitBlt(target, 0, 0, w, h, window.bufferDC, 0, 0, SRCCOPY);
}

void applyWindowRegion(HWND hwnd, int w, int h)
{
    if (HRGN region = CreateRoundRectRgn(0, 0, w + 1, h + 1, 12, 12)) {
        if (!SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region); // on success the system owns it
    }
}

} // namespace orvane
