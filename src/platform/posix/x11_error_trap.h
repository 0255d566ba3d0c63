// Protocol errors of the editor's own X11 connection, caught instead of
// letting Xlib's default handler end the host. The error handler is
// process-wide, so it is installed only while an editor call runs: errors
// on the editor's display are counted, any other display's errors go on to
// the handler the host had installed. Before the trap is removed it waits
// for the server's answer to everything sent, so that no error of ours can
// arrive afterwards.
//
// Threads: the host's user-interface thread (the editor's calls); the
// handler forwards errors of other threads' displays untouched.
#pragma once

typedef struct _XDisplay Display;

namespace orvane {

struct X11ErrorTrap {
    Display* display = nullptr;
    X11ErrorTrap* outer = nullptr; // a trap of an editor call further up this thread's stack
    int errors = 0;
};

// Installs the trap for `display` (nested traps are fine).
void enterX11ErrorTrap(X11ErrorTrap& trap, Display* display);

// Waits for the server to process everything sent on the trap's display and
// answers the errors counted since the last call.
int syncX11Errors(X11ErrorTrap& trap);

// Closes the trap's display while the trap still catches what the close
// flushes; the trap then has no display.
void closeTrappedDisplay(X11ErrorTrap& trap);

// Syncs (when the display is still open) and removes the trap.
void leaveX11ErrorTrap(X11ErrorTrap& trap);

// The trap as a scope.
struct ScopedX11ErrorTrap {
    X11ErrorTrap trap;
    explicit ScopedX11ErrorTrap(Display* display) { enterX11ErrorTrap(trap, display); }
    ~ScopedX11ErrorTrap() { leaveX11ErrorTrap(trap); }
    ScopedX11ErrorTrap(const ScopedX11ErrorTrap&) = delete;
    ScopedX11ErrorTrap& operator=(const ScopedX11ErrorTrap&) = delete;
};

} // namespace orvane
