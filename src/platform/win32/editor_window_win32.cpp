// The editor window on Windows: one child window of the host's window, of
// class "OrvaneEQMonolithEditor", painted whole from a back buffer with
// GDI+. Its procedure turns pointer and key messages into editor events
// inside the shield's "WndProc" guard and carries out the editor's reaction.
// Window thread (the host's user-interface thread).
#include "platform/window.h"

#include <cstdint>
#include <new>

#include "draw/gdiplus/gdiplus_canvas.h"
#include "editor/editor_events.h"
#include "editor/widgets.h"
#include "platform/platform.h"
#include "platform/win32/editor_window_win32.h"
#include "plugin/guarded_entry.h"
#include "plugin/host_requests.h"
#include "shield/fault_injection.h"
#include "shield/guard_editor.h"

namespace orvane {

namespace {

constexpr wchar_t kClassName[] = L"OrvaneEQMonolithEditor";
constexpr wchar_t kTitle[] = L"OrvaneEQ v1.1.1";
constexpr UINT_PTR kRepaintTimer = 1;
constexpr UINT kRepaintMilliseconds = 20;

LRESULT CALLBACK editorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HINSTANCE moduleHandle()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&editorWindowProc), &module);
    return module;
}

// Attempted on every open; a class that exists already is fine.
void registerEditorClass(HINSTANCE module)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = editorWindowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

// The window is going away: the input in progress ends, its record and
// drawing resources go with it.
void forgetWindow(PluginInstance& instance)
{
    EditorState& editor = instance.editor;
    if (editor.window) endEditorWindowInput(instance);
    if (editor.window) {
        KillTimer(editor.window->hwnd, kRepaintTimer);
        releaseBackBuffer(*editor.window);
        delete editor.window;
        editor.window = nullptr;
    }
    releaseEditorDrawing(editor);
}

bool keyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

EditorEvent pointerEvent(EditorEventKind kind, const EditorState& editor, int clientX, int clientY)
{
    EditorEvent event;
    event.kind = kind;
    const DesignPoint p = designPointOf(clientX, clientY, editor.editorScale);
    event.x = p.x;
    event.y = p.y;
    event.shift = keyDown(VK_SHIFT);
    event.ctrl = keyDown(VK_CONTROL);
    event.tickMs = millisecondTicks();
    return event;
}

int16_t signedLow(LPARAM v) { return int16_t(LOWORD(v)); }
int16_t signedHigh(LPARAM v) { return int16_t(HIWORD(v)); }

// The editor's event for a pointer or key message; false for other messages.
bool eventOf(const EditorState& editor, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, EditorEvent& event)
{
    switch (message) {
    case WM_LBUTTONDOWN: event = pointerEvent(EditorEventKind::Press, editor, signedLow(lParam), signedHigh(lParam)); return true;
    case WM_LBUTTONUP: event = pointerEvent(EditorEventKind::Release, editor, signedLow(lParam), signedHigh(lParam)); return true;
    case WM_LBUTTONDBLCLK: event = pointerEvent(EditorEventKind::DoubleClick, editor, signedLow(lParam), signedHigh(lParam)); return true;
    case WM_RBUTTONDOWN: event = pointerEvent(EditorEventKind::RightPress, editor, signedLow(lParam), signedHigh(lParam)); return true;
    case WM_MOUSEMOVE: event = pointerEvent(EditorEventKind::Move, editor, signedLow(lParam), signedHigh(lParam)); return true;
    case WM_MOUSELEAVE: event = pointerEvent(EditorEventKind::Leave, editor, -1, -1); return true;
    case WM_MOUSEWHEEL: {
        // The wheel's position comes in screen coordinates.
        POINT p{signedLow(lParam), signedHigh(lParam)};
        ScreenToClient(hwnd, &p);
        event = pointerEvent(EditorEventKind::Wheel, editor, p.x, p.y);
        event.wheelDelta = int16_t(HIWORD(wParam));
        return true;
    }
    case WM_KEYDOWN:
        event = EditorEvent{};
        event.kind = EditorEventKind::KeyDown;
        event.key = int32_t(wParam);
        event.shift = keyDown(VK_SHIFT);
        event.ctrl = keyDown(VK_CONTROL);
        event.tickMs = millisecondTicks();
        return true;
    default: return false;
    }
}

// A key the editor does not use goes to the host's window, as the system
// hands unused wheel notches up: the system never passes keys on to a
// parent, and the editor holds the focus after a press, so the host's
// shortcuts (the space bar's play) would be lost otherwise.
LRESULT forwardKeyToHost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const HWND parent = GetParent(hwnd)) PostMessageW(parent, message, wParam, lParam);
    return 0;
}

LRESULT applyReaction(PluginInstance& instance, HWND hwnd, const EditorReaction& r, UINT message, WPARAM wParam,
                      LPARAM lParam)
{
    if (r.capturePointer) SetCapture(hwnd);
    if (r.releasePointer) ReleaseCapture();
    if (r.resized) {
        const VstRect& rect = instance.editor.editorRect;
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        applyWindowRegion(hwnd, w, h);
        requestEditorSize(instance, w, h);
    }
    if (r.repaint) InvalidateRect(hwnd, nullptr, FALSE);
    if (r.closeHostFrame) closeHostWindow(hwnd);
    if (r.passToSystem && message == WM_KEYDOWN) return forwardKeyToHost(hwnd, message, wParam, lParam);
    return r.passToSystem ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
}

// The instance's handler for every message of its window.
LRESULT handleMessage(PluginInstance& instance, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditorState& editor = instance.editor;
    EditorWindow* window = editor.window && editor.window->hwnd == hwnd ? editor.window : nullptr;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        if (HDC dc = BeginPaint(hwnd, &ps)) {
            if (window) paintEditor(instance, *window, dc);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (wParam && window) paintEditor(instance, *window, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND: return 1; // the frame covers every pixel
    case WM_TIMER:
        if (wParam == kRepaintTimer && editorTimerTick(instance, millisecondTicks()) && IsWindowVisible(hwnd))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kRepaintTimer);
        if (window) forgetWindow(instance);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DefWindowProcW(hwnd, message, wParam, lParam); // frees what the system keeps for the window
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        break;
    case WM_KEYUP: return forwardKeyToHost(hwnd, message, wParam, lParam); // the editor acts on presses only
    case WM_MOUSEMOVE:
        // Asks for WM_MOUSELEAVE once the pointer leaves, so that no hover
        // look stays behind; asked again after each leave.
        if (window && !window->trackingLeave) {
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            window->trackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        break;
    case WM_MOUSELEAVE:
        if (window) window->trackingLeave = false;
        break;
    case WM_CAPTURECHANGED:
        // Another window took the pointer in the middle of a drag (a host's
        // dialog, a task switch): the release will never come here, so the
        // drag ends now, as a release would end it.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            EditorReaction r = handleEditorEvent(instance, pointerEvent(EditorEventKind::Release, editor, 0, 0));
            r.releasePointer = false; // the capture is another window's now
            r.passToSystem = false;
            applyReaction(instance, hwnd, r, message, wParam, lParam);
        }
        return 0;
    default: break;
    }
    EditorEvent event;
    if (!eventOf(editor, hwnd, message, wParam, lParam, event)) return DefWindowProcW(hwnd, message, wParam, lParam);
    return applyReaction(instance, hwnd, handleEditorEvent(instance, event), message, wParam, lParam);
}

LRESULT CALLBACK editorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* instance = reinterpret_cast<PluginInstance*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!instance) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    const bool finished = runEditorGuarded(*instance, message == WM_DESTROY || message == WM_NCDESTROY, [&] {
        injectFaultIfArmed(GuardedEntry::WindowProc, instance->effect);
        result = handleMessage(*instance, hwnd, message, wParam, lParam);
    });
    return finished ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

bool openEditorWindow(PluginInstance& instance, void* parent)
{
    EditorState& editor = instance.editor;
    if (editor.window) return false;
    if (!editor.drawingStarted) editor.drawingStarted = startGdiplus(editor.drawingToken);

    const HINSTANCE module = moduleHandle();
    registerEditorClass(module);
    const int w = editorPixelWidth(editor.editorScale), h = editorPixelHeight(editor.editorScale);
    editor.editorRect = {0, 0, int16_t(h), int16_t(w)};
    const HWND host = static_cast<HWND>(parent);
    const HWND hwnd = CreateWindowExW(0, kClassName, kTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, w, h,
                                      host, nullptr, module, &instance);
    if (!hwnd) return false;
    editor.window = new (std::nothrow) EditorWindow;
    if (!editor.window) {
        DestroyWindow(hwnd);
        return false;
    }
    editor.window->hwnd = hwnd;

    tintHostFrame(host);
    applyWindowRegion(hwnd, w, h);
    SetTimer(hwnd, kRepaintTimer, kRepaintMilliseconds, nullptr);
    return true;
}

void closeEditorWindow(PluginInstance& instance)
{
    EditorState& editor = instance.editor;
    if (editor.window) {
        const HWND hwnd = editor.window->hwnd;
        KillTimer(hwnd, kRepaintTimer);
        if (!DestroyWindow(hwnd) && IsWindow(hwnd)) {
            // Another thread owns the window: cut it loose from the instance
            // and let its own thread close it.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        }
    }
    forgetWindow(instance); // a window that could not be destroyed is forgotten all the same
    // The last editor of the module gone, so is its class: a module loaded
    // again later registers it anew with its own window procedure. While
    // another instance's editor is open this fails and changes nothing.
    UnregisterClassW(kClassName, moduleHandle());
}

void idleEditorWindow(PluginInstance&) {}

void invalidateEditorWindow(PluginInstance& instance)
{
    if (instance.editor.window) InvalidateRect(instance.editor.window->hwnd, nullptr, FALSE);
}

void releaseDrawingLibrary(PluginInstance& instance)
{
    EditorState& editor = instance.editor;
    if (!editor.drawingStarted) return;
    stopGdiplus(editor.drawingToken);
    editor.drawingStarted = false;
    editor.drawingToken = 0;
}

} // namespace orvane

namespace orvane {

bool lastEditorFrame(PluginInstance& instance, FramePixels& frame)
{
    const EditorWindow* window = instance.editor.window;
    DIBSECTION dib{};
    if (!window || !window->bufferBitmap || GetObjectW(window->bufferBitmap, sizeof dib, &dib) != sizeof dib
        || !dib.dsBm.bmBits)
        return false;
    GdiFlush(); // GDI+ may still be drawing into the section
    frame = FramePixels{window->bufferWidth, window->bufferHeight, window->bufferWidth,
                        static_cast<const uint32_t*>(dib.dsBm.bmBits)};
    return true;
}

void* editorNativeWindow(PluginInstance& instance)
{
    return instance.editor.window ? instance.editor.window->hwnd : nullptr;
}

} // namespace orvane
