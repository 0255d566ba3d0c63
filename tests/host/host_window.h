// What the Windows editor tests share: the host's top-level window that the
// editor opens in, and the message pump that drives it.
#pragma once

#include <windows.h>

// Runs the messages waiting for this thread's windows for `ms` milliseconds.
void pumpMessages(DWORD ms);

// The host's window that the editor opens in.
struct HostWindow {
    HWND hwnd = nullptr;
    explicit HostWindow(int w = 1400, int h = 900);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
};
