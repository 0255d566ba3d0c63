// The update panel's window on Windows: a tool window of class
// "OrvaneUpdatePanelModalCls", always on top, with a rounded region, drawn
// with GDI+ through the editor's canvas, and its own message loop that
// dispatches every message of the thread, so the host and the editor keep
// running while it is open. Window thread.
#include "update/update_panel.h"

#include <windows.h>

#include "draw/gdiplus/gdiplus_canvas.h"
#include "platform/win32/wide_text.h"

namespace orvane::OrvaneUpdateShield {

namespace {

LRESULT CALLBACK panelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HINSTANCE panelModule()
{
    // The flags look the module up by an address inside it, hence the cast of a function pointer
    // to a name type, and leave its reference count alone, so no FreeLibrary is owed. In a plug-in
    // this is the plug-in's own module.
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&panelWindowProc), &module))
        return module;
    // Reached only when the lookup by address fails; a null name gives the module of the host's
    // executable.
    return GetModuleHandleW(nullptr);
}

bool validWindow(void* window) { return window && IsWindow(static_cast<HWND>(window)); }

// A DPI query of user32 looked up by name: missing on older systems.
template <class F>
F user32Function(const char* name)
{
    // GetModuleHandleW takes no reference, so nothing is released here. A missing function comes
    // back as null, which dpiFor tests before it calls.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

// 72 to 480 is 75 % to 500 % of the usual 96; a 0 from a failed query falls outside and sends
// dpiFor on to its next source.
bool plausibleDpi(UINT dpi) { return dpi >= 72 && dpi <= 480; }

// Tries the owner's own DPI, then the system's, then that of a device context, and takes the first
// plausible answer; 96, which Windows treats as 100 %, is the last resort.
int dpiFor(void* owner)
{
    if (validWindow(owner)) {
        using PerWindow = UINT(WINAPI*)(HWND);
        if (auto query = user32Function<PerWindow>("GetDpiForWindow")) {
            const UINT dpi = query(static_cast<HWND>(owner));
            if (plausibleDpi(dpi)) return int(dpi);
        }
    }
    using SystemWide = UINT(WINAPI*)();
    if (auto query = user32Function<SystemWide>("GetDpiForSystem")) {
        const UINT dpi = query();
        if (plausibleDpi(dpi)) return int(dpi);
    }
    // With no valid owner the null window makes GetDC return the context of the whole screen.
    const HWND window = validWindow(owner) ? static_cast<HWND>(owner) : nullptr;
    if (HDC dc = GetDC(window)) {
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(window, dc);
        if (plausibleDpi(UINT(dpi))) return dpi;
    }
    return 96;
}

// Null until WM_NCCREATE has stored the pointer and again after WM_NCDESTROY has cleared it.
UpdatePanelData* panelOf(HWND hwnd) { return reinterpret_cast<UpdatePanelData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// Result and done are set first because DestroyWindow sends its messages before it returns, and
// WM_NCDESTROY cuts the window's link to the panel. The panel itself is a local of showUpdatePanel
// and outlives the window; hwnd must not be used after this call.
void finish(HWND hwnd, UpdatePanelData& panel, int result)
{
    panel.result = result;
    panel.done = true;
    DestroyWindow(hwnd);
}

// Draws into a memory bitmap and copies it over in one step, so no half-painted panel shows. When
// the bitmap cannot be made nothing is drawn, but EndPaint still pairs with BeginPaint.
void paintPanel(HWND hwnd, const UpdatePanelData& panel)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const int w = client.right > 1 ? client.right : 1, h = client.bottom > 1 ? client.bottom : 1;
    HDC memory = CreateCompatibleDC(dc);
    // Made from dc, not from memory: a new memory context holds a monochrome bitmap, and a bitmap
    // compatible with it would have no colours.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (Canvas* canvas = openDcCanvas(memory)) {
            // From here the painting code works in logical units, the same ones logicalPoint gives
            // to the hit tests.
            setWorldScale(*canvas, panel.scale, panel.scale);
            paintUpdatePanel(*canvas, panel);
            closeDcCanvas(canvas);
        }
        BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the context before DeleteObject, which fails on a selected one.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    if (memory) DeleteDC(memory);
    EndPaint(hwnd, &ps);
}

// A position in client pixels as logical units, truncated.
void logicalPoint(const UpdatePanelData& panel, LPARAM lParam, int& x, int& y)
{
    // At scale 1.5 client pixel 301 gives 200.67, which becomes 200.
    x = int(float(LOWORD(lParam)) / panel.scale);
    y = int(float(HIWORD(lParam)) / panel.scale);
}

LRESULT CALLBACK panelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The creation parameter is the &panel that showUpdatePanel passes to CreateWindowExW;
        // each later message finds its state through it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        // The default handler must see this message: it stores the title and returns the non-zero
        // value without which creation stops.
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    UpdatePanelData* panel = panelOf(hwnd);
    if (!panel) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND: return 1; // painting covers every pixel
    case WM_PAINT: paintPanel(hwnd, *panel); return 0;
    case WM_MOUSEMOVE: {
        int x, y;
        logicalPoint(*panel, lParam, x, y);
        const int hover = panelHoverAt(x, y);
        // Repaints only when the hovered element changes, not on each mouse move.
        if (hover != panel->hover) {
            panel->hover = hover;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        int x, y;
        logicalPoint(*panel, lParam, x, y);
        const int press = panelPressAt(x, y);
        if (press == kPanelPressDrag) {
            // The header band moves the window, as a caption would.
            ReleaseCapture();
            // The default handling of a press on the caption runs the system's move loop, so this
            // call returns once the drag is over. Capture is released first, or the loop would not
            // get the mouse.
            SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        } else if (press != kPanelPressNothing) {
            // The pressed element's code is itself the result that showUpdatePanel returns.
            finish(hwnd, *panel, press);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) return finish(hwnd, *panel, kPanelClose), 0;
        if (wParam == VK_RETURN) return finish(hwnd, *panel, kPanelRunUpdater), 0;
        break;
    // Handled here and not by default, so that a close from outside also sets a result and ends
    // the loop.
    case WM_CLOSE: finish(hwnd, *panel, kPanelClose); return 0;
    // Messages that arrive later find no panel and get the default handling.
    case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// The part of a monitor that the taskbar leaves free: the monitor nearest to the window, or the
// one under the cursor when there is no valid window. If no monitor answers, the size is the
// primary screen's, and 1920 x 1080 if that is unknown too.
WorkArea workAreaFor(void* window)
{
    HMONITOR monitor = nullptr;
    if (validWindow(window)) {
        monitor = MonitorFromWindow(static_cast<HWND>(window), MONITOR_DEFAULTTONEAREST);
    } else {
        POINT cursor{};
        GetCursorPos(&cursor);
        monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcWork;
        // Turns edges into a size: left 1920 and right 3840 give a width of 1920.
        return WorkArea{r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    WorkArea area;
    area.width = GetSystemMetrics(SM_CXSCREEN);
    area.height = GetSystemMetrics(SM_CYSCREEN);
    if (area.width <= 0) area.width = 1920;
    if (area.height <= 0) area.height = 1080;
    return area;
}

float computePanelScale(void* owner)
{
    const WorkArea area = workAreaFor(owner);
    return panelScaleFor(area.width, area.height, dpiFor(owner));
}

// Shows the panel and returns only when it is gone: the code of the pressed element or key, or
// kPanelFailed when no window could be created. The window holds a pointer to the local `panel`,
// so each way out must leave no window behind.
int showUpdatePanel(void* owner, const ReleaseInfo& release, UpdateState state)
{
    UpdatePanelData panel = panelDataFor(release, state);
    panel.scale = computePanelScale(owner);

    const HINSTANCE module = panelModule();
    const std::wstring className = wideOf(kPanelWindowClass);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = panelWindowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = className.c_str();
    RegisterClassExW(&wc); // a class that exists already is fine

    const int w = panelPixelWidth(panel.scale), h = panelPixelHeight(panel.scale);
    const HWND ownerWindow = validWindow(owner) ? static_cast<HWND>(owner) : nullptr;
    RECT reference{};
    if (!ownerWindow || !GetWindowRect(ownerWindow, &reference)) {
        const WorkArea area = workAreaFor(owner);
        reference = RECT{area.left, area.top, area.left + area.width, area.top + area.height};
    }
    // Centres on the owner: a panel 400 wide over an owner from 0 to 1000 starts at 300. One wider
    // than its owner gets a negative offset and overhangs evenly.
    const int x = reference.left + (reference.right - reference.left - w) / 2;
    const int y = reference.top + (reference.bottom - reference.top - h) / 2;

    // GDI+ for the panel's own painting (counted: the editor's stays).
    uintptr_t gdiplusToken = 0;
    const bool gdiplus = startGdiplus(gdiplusToken);
    const HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className.c_str(), wideOf(kPanelTitle).c_str(),
                                      WS_POPUP | WS_VISIBLE, x, y, w, h, ownerWindow, nullptr, module, &panel);
    if (!hwnd) {
        if (gdiplus) stopGdiplus(gdiplusToken);
        return kPanelFailed;
    }
    // The region call takes the full width and height of the corner ellipse, so 12 at scale 1.5
    // gives 18 pixels, a radius of 9.
    const int corner = int(12.0f * panel.scale);
    // The region leaves out its right and bottom edge, hence the + 1. Once set it belongs to the
    // system and must not be deleted here.
    SetWindowRgn(hwnd, CreateRoundRectRgn(0, 0, w + 1, h + 1, corner, corner), TRUE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SetFocus(hwnd);

    // The owner stays enabled: the host and the editor keep their messages.
    MSG msg;
    // `done` covers the ways out through finish; IsWindow covers a window destroyed otherwise,
    // such as together with its owner.
    while (!panel.done && IsWindow(hwnd)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam)); // the thread's own loop still sees it
            break;
        }
        if (got < 0) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Still open only after the loop ended on WM_QUIT or an error. It must go before `panel`
    // leaves scope and before its class can be unregistered.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    // Registered again by the next showing: a module unloaded in between
    // leaves no class behind that names its window procedure.
    UnregisterClassW(className.c_str(), module);
    if (gdiplus) stopGdiplus(gdiplusToken);
    return panel.result;
}

} // namespace orvane::OrvaneUpdateShield
