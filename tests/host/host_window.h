// What the Windows editor tests share: the host's window that the editor
// opens in, and the message pump that drives it.
#pragma once

#include <windows.h>

#include <vector>

// Runs the messages waiting for this thread's windows for `ms` milliseconds.
void pumpMessages(DWORD ms);

// Runs them until `done()` holds or `ms` milliseconds have passed; whether it
// holds. For results that wait behind a paint, which takes tens of
// milliseconds under Wine's software GDI+.
template <class Done>
bool pumpMessagesUntil(Done done, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        pumpMessages(10);
    }
    return true;
}

// The host's window that the editor opens in: a top-level window, or a
// child panel of `parent`. A close request (WM_CLOSE) is counted and left
// to the test, as a host runs its own editor-close for it. Key presses that
// reach the window itself are kept, as virtual-key codes.
struct HostWindow {
    HWND hwnd = nullptr;
    int closeRequests = 0;
    std::vector<WPARAM> keysDown;
    explicit HostWindow(int w = 1400, int h = 900, HWND parent = nullptr);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
};
