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

HostWindow::HostWindow(int w, int h)
{
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = L"OrvaneEQTestHost";
        return RegisterClassExW(&wc) != 0;
    }();
    if (registered)
        hwnd = CreateWindowExW(0, L"OrvaneEQTestHost", L"Test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, w, h,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    pumpMessages(20);
}

HostWindow::~HostWindow()
{
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
}
