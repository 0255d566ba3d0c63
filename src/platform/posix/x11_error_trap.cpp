#include "platform/posix/x11_error_trap.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace orvane {

namespace {

// The innermost trap of this thread; traps further out hang off `outer`.
thread_local X11ErrorTrap* tInnermost = nullptr;

std::mutex gInstallMutex;
int gInstalledThreads = 0; // threads inside an editor call; under gInstallMutex
std::atomic<XErrorHandler> gHostHandler{nullptr};

int onX11Error(Display* display, XErrorEvent* event)
{
    for (X11ErrorTrap* t = tInnermost; t; t = t->outer) {
        if (t->display == display) {
            ++t->errors;
            return 0;
        }
    }
    const XErrorHandler host = gHostHandler.load();
    return host ? host(display, event) : 0;
}

} // namespace

void enterX11ErrorTrap(X11ErrorTrap& trap, Display* display)
{
    trap.display = display;
    trap.errors = 0;
    trap.outer = tInnermost;
    tInnermost = &trap;
    if (trap.outer) return; // this thread's handler is in place already
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (gInstalledThreads++ == 0) {
        const XErrorHandler previous = XSetErrorHandler(onX11Error);
        if (previous != onX11Error) gHostHandler.store(previous);
    }
}

int syncX11Errors(X11ErrorTrap& trap)
{
    if (trap.display) XSync(trap.display, False);
    const int errors = trap.errors;
    trap.errors = 0;
    return errors;
}

void closeTrappedDisplay(X11ErrorTrap& trap)
{
    if (!trap.display) return;
    XCloseDisplay(trap.display);
    trap.display = nullptr;
}

void leaveX11ErrorTrap(X11ErrorTrap& trap)
{
    syncX11Errors(trap);
    tInnermost = trap.outer;
    if (trap.outer) return;
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (--gInstalledThreads == 0) {
        // Put the host's handler back, unless someone replaced ours meanwhile.
        const XErrorHandler current = XSetErrorHandler(gHostHandler.load());
        if (current != onX11Error) XSetErrorHandler(current);
    }
}

} // namespace orvane
