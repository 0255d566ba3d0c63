#include "platform/posix/x11_modal_window.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/cairo/cairo_canvas.h"
#include "platform/posix/x11_error_trap.h"

// Last: Xlib's macros would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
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
    // A drag: the pointer's offset from the window's corner, on the root.
    bool dragging = false;
    int dragX = 0, dragY = 0;
};

namespace {

constexpr int kLoopPeriodMs = 20;

void setAtomProperty(Display* d, Window w, const char* name, const char* value)
{
    const Atom atom = XInternAtom(d, value, False);
    XChangeProperty(d, w, XInternAtom(d, name, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

// Rounded corners of diameter `corner`, as rows of rectangles inset along
// a circle at the top and the bottom.
void applyRoundedShape(Display* d, Window w, int width, int height, int corner)
{
    int shapeEvent = 0, shapeError = 0;
    const int r = std::min(corner / 2, 64);
    if (r < 1 || width < 2 * r || height < 2 * r || !XShapeQueryExtension(d, &shapeEvent, &shapeError)) return;
    XRectangle rows[2 * 64 + 1];
    int n = 0;
    for (int i = 0; i < r; ++i) {
        const double dy = r - (i + 0.5);
        const int inset = int(std::lround(r - std::sqrt(double(r) * r - dy * dy)));
        const auto rowWidth = static_cast<unsigned short>(width - 2 * inset);
        rows[n++] = XRectangle{short(inset), short(i), rowWidth, 1};
        rows[n++] = XRectangle{short(inset), short(height - 1 - i), rowWidth, 1};
    }
    rows[n++] = XRectangle{0, short(r), static_cast<unsigned short>(width), static_cast<unsigned short>(height - 2 * r)};
    XShapeCombineRectangles(d, w, ShapeBounding, 0, 0, rows, n, ShapeSet, Unsorted);
}

// No frame: the Motif hints that window managers read (decorations 0), and
// no task-bar entry.
void removeDecorations(Display* d, Window w)
{
    long motif[5] = {2, 0, 0, 0, 0}; // flags: decorations; functions; decorations; input mode; status
    const Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, w, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
    Atom states[2] = {XInternAtom(d, "_NET_WM_STATE_ABOVE", False), XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False)};
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 2);
}

void paint(X11ModalWindow& m, const ModalWindowHandlers& h)
{
    if (!m.backBuffer) m.backBuffer = createBitmap(m.width, m.height);
    if (!m.backBuffer) return;
    Canvas* canvas = openFrameCanvas(*m.backBuffer);
    h.paint(h.context, *canvas, m.width, m.height);
    closeFrameCanvas(canvas);
    presentBitmap(*m.backBuffer, m.surface);
    XFlush(m.display);
}

// One event; true when it ends the loop.
bool handleEvent(X11ModalWindow& m, const ModalWindowHandlers& h, XEvent& ev, bool& paintPending)
{
    if (ev.xany.window != m.window) return false;
    switch (ev.type) {
    case Expose:
        if (ev.xexpose.count == 0) paintPending = true;
        if (!m.focused) {
            // Keys go to the box as soon as it shows.
            XSetInputFocus(m.display, m.window, RevertToParent, CurrentTime);
            m.focused = true;
        }
        return false;
    case KeyPress: {
        const KeySym sym = XLookupKeysym(&ev.xkey, 0);
        return h.key && h.key(h.context, sym);
    }
    case ButtonPress:
        return ev.xbutton.button == Button1 && h.press && h.press(h.context, ev.xbutton.x, ev.xbutton.y);
    case ButtonRelease:
        if (ev.xbutton.button == Button1) m.dragging = false;
        return false;
    case MotionNotify:
        if (m.dragging) {
            XMoveWindow(m.display, m.window, ev.xmotion.x_root - m.dragX, ev.xmotion.y_root - m.dragY);
            return false;
        }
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

X11ModalWindow* openModalWindow(const char* title, int width, int height, unsigned long transientFor,
                                const ModalWindowLook& look)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    auto* m = new X11ModalWindow;
    m->display = display;
    m->width = width;
    m->height = height;
    X11ErrorTrap trap;
    enterX11ErrorTrap(trap, display);

    const int screen = DefaultScreen(display);
    int x = (DisplayWidth(display, screen) - width) / 2, y = (DisplayHeight(display, screen) - height) / 2;
    XWindowAttributes owner{};
    Window child = 0;
    const Window centreOn = look.centreOn ? look.centreOn : transientFor;
    if (centreOn && XGetWindowAttributes(display, centreOn, &owner)) {
        int ox = 0, oy = 0;
        XTranslateCoordinates(display, centreOn, DefaultRootWindow(display), 0, 0, &ox, &oy, &child);
        x = ox + (owner.width - width) / 2;
        y = oy + (owner.height - height) / 2;
    }
    XSetWindowAttributes a{};
    a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask
                 | StructureNotifyMask;
    a.background_pixmap = None; // every pixel is painted
    m->window = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0,
                              CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &a);
    XStoreName(display, m->window, title);
    XChangeProperty(display, m->window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), int(std::strlen(title)));
    m->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, m->window, &m->deleteWindow, 1);
    setAtomProperty(display, m->window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    setAtomProperty(display, m->window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
    if (transientFor) XSetTransientForHint(display, m->window, transientFor);
    if (look.className) {
        XClassHint classHint{const_cast<char*>(look.className), const_cast<char*>(look.className)};
        XSetClassHint(display, m->window, &classHint);
    }
    if (look.undecorated) removeDecorations(display, m->window);
    applyRoundedShape(display, m->window, width, height, look.cornerDiameter);
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, m->window, hints);
        XFree(hints);
    }
    m->surface = cairo_xlib_surface_create(display, m->window, DefaultVisual(display, screen), width, height);
    XMapRaised(display, m->window);
    const bool failed = syncX11Errors(trap) > 0;
    leaveX11ErrorTrap(trap);
    if (failed) {
        closeModalWindow(m);
        return nullptr;
    }
    return m;
}

void dragModalWindow(X11ModalWindow& m)
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(m.display, m.window, &root, &child, &rootX, &rootY, &x, &y, &mask)
        || !XTranslateCoordinates(m.display, m.window, root, 0, 0, &windowX, &windowY, &child))
        return;
    m.dragX = rootX - windowX;
    m.dragY = rootY - windowY;
    m.dragging = true;
}

void runModalWindow(X11ModalWindow& m, const ModalWindowHandlers& h)
{
    ScopedX11ErrorTrap trap(m.display);
    bool paintPending = true;
    for (;;) {
        while (XPending(m.display) > 0) {
            XEvent ev;
            XNextEvent(m.display, &ev);
            if (handleEvent(m, h, ev, paintPending)) return;
        }
        if (paintPending) {
            paint(m, h);
            paintPending = false;
        }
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
    if (m->surface) cairo_surface_destroy(m->surface);
    if (m->backBuffer) destroyBitmap(m->backBuffer);
    if (m->window) XDestroyWindow(m->display, m->window);
    syncX11Errors(trap);
    closeTrappedDisplay(trap);
    leaveX11ErrorTrap(trap);
    delete m;
}

} // namespace orvane
