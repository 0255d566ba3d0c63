/*
 * Creates the window that stands in for a plug-in host and pumps its thread's messages. The
 * constructor hands `this` to CreateWindowExW; the window procedure stores it in the window's user
 * data and from then on records close requests and key presses in that object. The destructor
 * clears the pointer first, so messages sent during destruction no longer reach the object.
 */
#include "host/host_window.h"

void pumpMessages(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        MSG msg;
        // Bounded by the time as well: while something moves, the repaint
        // timer keeps a paint waiting.
        while (GetTickCount64() < end && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    } while (GetTickCount64() < end);
}

namespace {

LRESULT CALLBACK hostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Returning 0 skips DefWindowProcW, whose default for WM_CLOSE destroys the window, so `hwnd`
    // stays valid after a close request.
    if (message == WM_CLOSE && host) {
        ++host->closeRequests;
        return 0;
    }
    if (message == WM_KEYDOWN && host) host->keysDown.push_back(wParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

HostWindow::HostWindow(int w, int h, HWND parent)
{
    // Registered on the first construction only; if that fails, `hwnd` stays null.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = hostWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = L"OrvaneEQTestHost";
        return RegisterClassExW(&wc) != 0;
    }();
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    if (registered)
        hwnd = CreateWindowExW(0, L"OrvaneEQTestHost", L"Test host", style, 0, 0, w, h, parent, nullptr,
                               GetModuleHandleW(nullptr), this);
    pumpMessages(20);
}

HostWindow::~HostWindow()
{
    if (hwnd && IsWindow(hwnd)) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
}
