// A small modal top-level window on Linux, on an X11 connection of its own:
// always on top, transient for the host's window when one is given, painted
// whole with the canvas from a back buffer. Its loop runs until a handler
// ends it; the message box is built on it, and any other modal dialog can be.
//
// Threads: the window thread; the loop blocks it, as a modal dialog does.
#pragma once

namespace orvane {

struct Canvas;
struct X11ModalWindow;

// What the window does; every callback but `paint` may be null.
struct ModalWindowHandlers {
    void* context = nullptr;
    // Paints the whole window of width x height pixels.
    void (*paint)(void* context, Canvas& canvas, int width, int height) = nullptr;
    // A key as an X keysym; true ends the loop.
    bool (*key)(void* context, unsigned long keysym) = nullptr;
    // A left press at a pixel; true ends the loop.
    bool (*press)(void* context, int x, int y) = nullptr;
    // The pointer moved; true when the window must be painted again.
    bool (*move)(void* context, int x, int y) = nullptr;
    // The window manager's close button: the loop ends after this.
    void (*closed)(void* context) = nullptr;
    // Between events, every 20 ms or sooner: the duties of the window's
    // owner (such as serving its clipboard), with a context of their own.
    void (*idle)(void* idleContext) = nullptr;
    void* idleContext = nullptr;
};

// Opens and maps the window, centred over `transientFor` (0: on the
// screen); null without a display or when it cannot be made.
X11ModalWindow* openModalWindow(const char* title, int width, int height, unsigned long transientFor);

// Runs the window's loop until a handler ends it.
void runModalWindow(X11ModalWindow& window, const ModalWindowHandlers& handlers);

// Destroys the window and closes its connection.
void closeModalWindow(X11ModalWindow* window);

} // namespace orvane
