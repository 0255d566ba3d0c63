/*
 * Runs a fixed-size dialog on an X connection of its own and passes its events to the caller's
 * handlers. openModalWindow builds and maps the window, runModalWindow blocks until a handler or
 * the close button ends it, and closeModalWindow must follow to release the window and the
 * connection. Each of the three sets its own error trap, so a protocol error on this connection is
 * counted instead of ending the host. The loop gathers repaint requests and draws once per round,
 * through an off-screen bitmap.
 */
#include "platform/posix/x11_modal_window.h"

#include <poll.h>

#include <cstring>

#include "draw/cairo/cairo_canvas.h"
#include "platform/posix/x11_error_trap.h"

// Last: Xlib's macros would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

namespace orvane {

struct X11ModalWindow {
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
    Atom deleteWindow = 0;
    CanvasBitmap* backBuffer = nullptr;
    cairo_surface_t* surface = nullptr;
    bool focused = false;
};

namespace {

// The longest wait between two calls of the idle handler while no events arrive.
constexpr int kLoopPeriodMs = 20;

void setAtomProperty(Display* d, Window w, const char* name, const char* value)
{
    const Atom atom = XInternAtom(d, value, False);
    XChangeProperty(d, w, XInternAtom(d, name, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

void paint(X11ModalWindow& m, const ModalWindowHandlers& h)
{
    // Made at the first paint and reused, as the stored size does not change. If it cannot be
    // made, this frame is skipped and the next paint tries again.
    if (!m.backBuffer) m.backBuffer = createBitmap(m.width, m.height);
    if (!m.backBuffer) return;
    Canvas* canvas = openFrameCanvas(*m.backBuffer);
    h.paint(h.context, *canvas, m.width, m.height);
    closeFrameCanvas(canvas);
    cairo_t* cr = cairo_create(m.surface);
    // Replaces the window's pixels with the finished frame instead of blending over the old one.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bitmapSurface(*m.backBuffer), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m.surface);
    XFlush(m.display);
}

// One event; true when it ends the loop.
bool handleEvent(X11ModalWindow& m, const ModalWindowHandlers& h, XEvent& ev, bool& paintPending)
{
    if (ev.xany.window != m.window) return false;
    switch (ev.type) {
    case Expose:
        // The count tells how many Expose events still follow. Only the last of a series asks for
        // a paint, which redraws the whole window.
        if (ev.xexpose.count == 0) paintPending = true;
        // The server refuses the focus to a window that is not viewable, so this waits for the
        // first Expose. The flag keeps later ones from taking the focus back from another window.
        if (!m.focused) {
            // Keys go to the box as soon as it shows.
            XSetInputFocus(m.display, m.window, RevertToParent, CurrentTime);
            m.focused = true;
        }
        return false;
    case KeyPress: {
        // Level 0 is the symbol without Shift, so handlers get the same one whether or not Shift
        // is held.
        const KeySym sym = XLookupKeysym(&ev.xkey, 0);
        return h.key && h.key(h.context, sym);
    }
    case ButtonPress:
        return ev.xbutton.button == Button1 && h.press && h.press(h.context, ev.xbutton.x, ev.xbutton.y);
    case MotionNotify:
        if (h.move && h.move(h.context, ev.xmotion.x, ev.xmotion.y)) paintPending = true;
        return false;
    case ClientMessage:
        if (ev.xclient.format == 32 && Atom(ev.xclient.data.l[0]) == m.deleteWindow) {
            if (h.closed) h.closed(h.context);
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace

X11ModalWindow* openModalWindow(const char* title, int width, int height, unsigned long transientFor)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    auto* m = new X11ModalWindow;
    m->display = display;
    m->width = width;
    m->height = height;
    // The trap starts before the first request about the owner's window, which belongs to another
    // connection and can vanish at any time.
    X11ErrorTrap trap;
    enterX11ErrorTrap(trap, display);

    const int screen = DefaultScreen(display);
    int x = (DisplayWidth(display, screen) - width) / 2, y = (DisplayHeight(display, screen) - height) / 2;
    XWindowAttributes owner{};
    Window child = 0;
    if (transientFor && XGetWindowAttributes(display, transientFor, &owner)) {
        int ox = 0, oy = 0;
        // A window's own x and y are relative to its parent, so its origin is translated to the
        // root. An owner 800 wide at 100 puts a 720 wide box at 100 + 40 = 140.
        XTranslateCoordinates(display, transientFor, DefaultRootWindow(display), 0, 0, &ox, &oy, &child);
        x = ox + (owner.width - width) / 2;
        y = oy + (owner.height - height) / 2;
    }
    XSetWindowAttributes a{};
    a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask | StructureNotifyMask;
    a.background_pixmap = None; // every pixel is painted
    m->window = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0,
                              CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &a);
    XStoreName(display, m->window, title);
    XChangeProperty(display, m->window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), int(std::strlen(title)));
    m->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With this protocol set, the window manager's close button sends a message that the loop can
    // handle, instead of cutting the connection.
    XSetWMProtocols(display, m->window, &m->deleteWindow, 1);
    setAtomProperty(display, m->window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    // Window managers read this property when the window is mapped, so it has to be set before
    // XMapRaised.
    setAtomProperty(display, m->window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
    if (transientFor) XSetTransientForHint(display, m->window, transientFor);
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = width;
        // Equal minimum and maximum sizes ask the window manager not to resize the window; the
        // bitmap and surface have no code to follow a new size.
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, m->window, hints);
        XFree(hints);
    }
    m->surface = cairo_xlib_surface_create(display, m->window, DefaultVisual(display, screen), width, height);
    XMapRaised(display, m->window);
    // Requests are sent without waiting for an answer, so errors such as a refused window show up
    // only after this sync. One is enough to give up.
    const bool failed = syncX11Errors(trap) > 0;
    leaveX11ErrorTrap(trap);
    if (failed) {
        closeModalWindow(m);
        return nullptr;
    }
    return m;
}

void runModalWindow(X11ModalWindow& m, const ModalWindowHandlers& h)
{
    ScopedX11ErrorTrap trap(m.display);
    bool paintPending = true;
    for (;;) {
        // Draining the queue before painting turns a burst of pointer events into one frame.
        while (XPending(m.display) > 0) {
            XEvent ev;
            XNextEvent(m.display, &ev);
            if (handleEvent(m, h, ev, paintPending)) return;
        }
        if (paintPending) {
            paint(m, h);
            paintPending = false;
        }
        // Runs on this thread, once per round, so a slow idle handler delays the window's events
        // as well.
        if (h.idle) h.idle(h.idleContext);
        pollfd fd{ConnectionNumber(m.display), POLLIN, 0};
        poll(&fd, 1, kLoopPeriodMs);
    }
}

void closeModalWindow(X11ModalWindow* m)
{
    if (!m) return;
    X11ErrorTrap trap;
    enterX11ErrorTrap(trap, m->display);
    // The surface draws through the window and the display, so it goes first, then the window,
    // then the connection.
    if (m->surface) cairo_surface_destroy(m->surface);
    if (m->backBuffer) destroyBitmap(m->backBuffer);
    if (m->window) XDestroyWindow(m->display, m->window);
    syncX11Errors(trap);
    // Clears the trap's display, so leaving the trap does not sync a closed connection.
    closeTrappedDisplay(trap);
    leaveX11ErrorTrap(trap);
    delete m;
}

} // namespace orvane
