// A whole-request deadline for a synchronous WinHTTP request. WinHTTP's own
// time-outs bound each wait for the peer and start again with every byte,
// so a server that trickles its answer (a byte every half second) would hold
// the caller without end. At the deadline a timer-queue callback cuts the
// request's time-outs to 1 ms (which Wine applies to the socket at once, so
// the next wait fails) and closes the request handle (which cancels a
// pending call on Windows). Threads: the request's owner, and the timer
// queue's thread for the callback.
#pragma once

#include <windows.h>
#include <winhttp.h>

namespace orvane {

struct RequestDeadline {
    CRITICAL_SECTION lock;
    HINTERNET request = nullptr; // owned: closed by the callback or by closeDeadlineRequest
    HANDLE timer = nullptr;
    bool expired = false;
};

// Takes over `request` and starts the deadline `ms` from now; false (and the
// request closed) when no timer could be made.
bool armRequestDeadline(RequestDeadline& deadline, HINTERNET request, DWORD ms);

// True once the deadline has passed: the request must not be used again.
bool requestDeadlinePassed(RequestDeadline& deadline);

// Stops the timer, waiting for a callback that runs, then closes the request
// when the callback did not. Call once, after the last use of the request.
void closeDeadlineRequest(RequestDeadline& deadline);

} // namespace orvane
