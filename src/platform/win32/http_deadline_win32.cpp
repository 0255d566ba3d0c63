/*
 * Runs a one-shot timer beside a WinHTTP request, so that either the timer's callback or the owner
 * closes the handle, whichever comes first. Both threads meet in the lock, and a null request
 * marks a handle that is already closed. Arming creates the lock and closing deletes it, so the
 * calls go arm, checks, close.
 */
#include "platform/win32/http_deadline_win32.h"

namespace orvane {

namespace {

VOID CALLBACK deadlinePassed(PVOID context, BOOLEAN)
{
    auto* d = static_cast<RequestDeadline*>(context);
    EnterCriticalSection(&d->lock);
    d->expired = true;
    if (d->request) {
        WinHttpSetTimeouts(d->request, 1, 1, 1, 1);
        DWORD oneMs = 1;
        WinHttpSetOption(d->request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &oneMs, sizeof oneMs);
        WinHttpCloseHandle(d->request);
        d->request = nullptr;
    }
    LeaveCriticalSection(&d->lock);
}

} // namespace

bool armRequestDeadline(RequestDeadline& d, HINTERNET request, DWORD ms)
{
    InitializeCriticalSection(&d.lock);
    d.request = request;
    if (CreateTimerQueueTimer(&d.timer, nullptr, deadlinePassed, &d, ms ? ms : 1, 0, WT_EXECUTEONLYONCE))
        return true;
    d.timer = nullptr;
    // Skips the null timer, closes the request and deletes the lock: after false the caller has
    // nothing left to close.
    closeDeadlineRequest(d);
    return false;
}

bool requestDeadlinePassed(RequestDeadline& d)
{
    EnterCriticalSection(&d.lock);
    const bool expired = d.expired;
    LeaveCriticalSection(&d.lock);
    return expired;
}

void closeDeadlineRequest(RequestDeadline& d)
{
    // INVALID_HANDLE_VALUE: returns only once a running callback has ended,
    // so none runs after this (nor after the module is unloaded).
    if (d.timer) DeleteTimerQueueTimer(nullptr, d.timer, INVALID_HANDLE_VALUE);
    d.timer = nullptr;
    if (d.request) WinHttpCloseHandle(d.request);
    d.request = nullptr;
    DeleteCriticalSection(&d.lock);
}

} // namespace orvane
