// The update panel's window on Linux: a top-level X11 window on a display
// connection of its own, transient for the editor's top level, without
// decorations, above other windows and off the task bar, with rounded
// corners (Shape), drawn with the Cairo backend from the same layout and
// painting as on Windows. Its loop waits on its own connection until the
// user chooses; the window's class is "OrvaneUpdatePanelModalCls".
//
// Threads: the host's user-interface thread (the editor's press).
#include "update/update_panel.h"

#include <poll.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw/cairo/cairo_canvas.h"
#include "platform/posix/x11_error_trap.h"

// Last: Xlib's macros (None, Success, Bool) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

namespace orvane::OrvaneUpdateShield {

namespace {

struct PanelWindow {
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
    CanvasBitmap* backBuffer = nullptr;
    cairo_surface_t* surface = nullptr;
    bool focused = false;
    // A drag of the header band: where the pointer and the window started.
    bool dragging = false;
    int dragRootX = 0, dragRootY = 0, dragWindowX = 0, dragWindowY = 0;
};

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

WorkArea workAreaOn(Display* d)
{
    const int screen = DefaultScreen(d);
    WorkArea area{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
    // A window manager publishes the work area (without its panels).
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, RootWindow(d, screen), atom(d, "_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) == Success && data) {
        if (format == 32 && items >= 4) {
            const long* v = reinterpret_cast<const long*>(data);
            if (v[2] > 0 && v[3] > 0) area = WorkArea{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
        }
        XFree(data);
    }
    if (area.width <= 0) area.width = 1920;
    if (area.height <= 0) area.height = 1080;
    return area;
}

// The desktop's DPI: the "Xft.dpi" resource that desktops set, else 96.
int dpiOn(Display* d)
{
    const char* resources = XResourceManagerString(d);
    if (!resources) return 96;
    const char* at = std::strstr(resources, "Xft.dpi:");
    if (!at) return 96;
    const double dpi = std::strtod(at + 8, nullptr);
    return dpi >= 72 && dpi <= 480 ? int(std::lround(dpi)) : 96;
}

bool ownerGeometry(Display* d, Window owner, int& x, int& y, int& w, int& h)
{
    XWindowAttributes a{};
    Window child = 0;
    if (!owner || !XGetWindowAttributes(d, owner, &a)
        || !XTranslateCoordinates(d, owner, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    w = a.width;
    h = a.height;
    return true;
}

// The owner's top-level window (the child of the root that holds it).
Window topLevelOf(Display* d, Window w)
{
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == 0 || parent == root) return w;
        w = parent;
    }
}

// Rounded corners of diameter `corner`, as rows of rectangles.
void applyRoundedShape(const PanelWindow& p, int corner)
{
    int shapeEvent = 0, shapeError = 0;
    const int r = corner / 2;
    if (r < 1 || !XShapeQueryExtension(p.display, &shapeEvent, &shapeError)) return;
    XRectangle rows[2 * 64 + 1];
    int n = 0;
    for (int i = 0; i < r && i < 64; ++i) {
        const double dy = r - (i + 0.5);
        const int inset = int(std::lround(r - std::sqrt(double(r) * r - dy * dy)));
        const auto width = static_cast<unsigned short>(p.width - 2 * inset);
        rows[n++] = XRectangle{short(inset), short(i), width, 1};
        rows[n++] = XRectangle{short(inset), short(p.height - 1 - i), width, 1};
    }
    const int inner = r < 64 ? r : 64;
    rows[n++] = XRectangle{0, short(inner), static_cast<unsigned short>(p.width),
                           static_cast<unsigned short>(p.height - 2 * inner)};
    XShapeCombineRectangles(p.display, p.window, ShapeBounding, 0, 0, rows, n, ShapeSet, Unsorted);
}

void setWindowManagerHints(Display* d, Window w, Window owner)
{
    XClassHint classHint{const_cast<char*>("OrvaneUpdatePanel"), const_cast<char*>(kPanelWindowClass)};
    XSetClassHint(d, w, &classHint);
    XStoreName(d, w, kPanelTitle);
    if (owner) XSetTransientForHint(d, w, topLevelOf(d, owner));
    Atom dialog = atom(d, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(d, w, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    Atom states[2] = {atom(d, "_NET_WM_STATE_ABOVE"), atom(d, "_NET_WM_STATE_SKIP_TASKBAR")};
    XChangeProperty(d, w, atom(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 2);
    // No decorations: flags (decorations), functions, decorations 0.
    long motif[5] = {2, 0, 0, 0, 0};
    const Atom motifHints = atom(d, "_MOTIF_WM_HINTS");
    XChangeProperty(d, w, motifHints, motifHints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
    Atom deleteWindow = atom(d, "WM_DELETE_WINDOW");
    XSetWMProtocols(d, w, &deleteWindow, 1);
}

void paintPanel(PanelWindow& p, const UpdatePanelData& panel)
{
    if (!p.backBuffer) p.backBuffer = createBitmap(p.width, p.height);
    if (!p.backBuffer) return;
    Canvas* canvas = openFrameCanvas(*p.backBuffer);
    setWorldScale(*canvas, panel.scale, panel.scale);
    paintUpdatePanel(*canvas, panel);
    closeFrameCanvas(canvas);
    if (!p.surface)
        p.surface = cairo_xlib_surface_create(p.display, p.window, DefaultVisual(p.display, DefaultScreen(p.display)),
                                              p.width, p.height);
    presentBitmap(*p.backBuffer, p.surface);
}

void logicalPoint(const UpdatePanelData& panel, int px, int py, int& x, int& y)
{
    x = int(float(px) / panel.scale);
    y = int(float(py) / panel.scale);
}

void finish(UpdatePanelData& panel, int result)
{
    panel.result = result;
    panel.done = true;
}

void handleEvent(PanelWindow& p, UpdatePanelData& panel, XEvent& ev, bool& repaint, bool& gone)
{
    if (ev.xany.window != p.window) return;
    switch (ev.type) {
    case Expose:
        if (ev.xexpose.count == 0) repaint = true;
        if (!p.focused) {
            XSetInputFocus(p.display, p.window, RevertToParent, CurrentTime);
            p.focused = true;
        }
        break;
    case MotionNotify: {
        if (p.dragging) {
            XMoveWindow(p.display, p.window, p.dragWindowX + ev.xmotion.x_root - p.dragRootX,
                        p.dragWindowY + ev.xmotion.y_root - p.dragRootY);
            break;
        }
        int x, y;
        logicalPoint(panel, ev.xmotion.x, ev.xmotion.y, x, y);
        const int hover = panelHoverAt(x, y);
        if (hover != panel.hover) {
            panel.hover = hover;
            repaint = true;
        }
        break;
    }
    case ButtonPress: {
        if (ev.xbutton.button != Button1) break;
        int x, y;
        logicalPoint(panel, ev.xbutton.x, ev.xbutton.y, x, y);
        const int press = panelPressAt(x, y);
        if (press == kPanelPressDrag) {
            Window child = 0;
            p.dragging = XTranslateCoordinates(p.display, p.window, DefaultRootWindow(p.display), 0, 0,
                                               &p.dragWindowX, &p.dragWindowY, &child);
            p.dragRootX = ev.xbutton.x_root;
            p.dragRootY = ev.xbutton.y_root;
        } else if (press != kPanelPressNothing) {
            finish(panel, press);
        }
        break;
    }
    case ButtonRelease:
        if (ev.xbutton.button == Button1) p.dragging = false;
        break;
    case KeyPress: {
        const KeySym key = XLookupKeysym(&ev.xkey, 0);
        if (key == XK_Escape) finish(panel, kPanelClose);
        else if (key == XK_Return || key == XK_KP_Enter) finish(panel, kPanelRunUpdater);
        break;
    }
    case ClientMessage:
        if (Atom(ev.xclient.data.l[0]) == atom(p.display, "WM_DELETE_WINDOW")) finish(panel, kPanelClose);
        break;
    case DestroyNotify: gone = true; break;
    default: break;
    }
}

// Waits for the user's choice, or for the window to go away.
void runModalLoop(PanelWindow& p, UpdatePanelData& panel)
{
    bool gone = false;
    while (!panel.done && !gone) {
        bool repaint = false;
        while (!panel.done && !gone && XPending(p.display) > 0) {
            XEvent ev;
            XNextEvent(p.display, &ev);
            handleEvent(p, panel, ev, repaint, gone);
        }
        if (repaint && !panel.done && !gone) paintPanel(p, panel);
        if (panel.done || gone) break;
        XFlush(p.display);
        pollfd fd{ConnectionNumber(p.display), POLLIN, 0};
        if (poll(&fd, 1, 250) < 0 && errno != EINTR) break;
        if (fd.revents & (POLLERR | POLLHUP)) break; // the server went away
    }
}

} // namespace

WorkArea workAreaFor(void*)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return WorkArea{};
    const WorkArea area = workAreaOn(d);
    XCloseDisplay(d);
    return area;
}

float computePanelScale(void*)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return panelScaleFor(1920, 1080, 96);
    const WorkArea area = workAreaOn(d);
    const float scale = panelScaleFor(area.width, area.height, dpiOn(d));
    XCloseDisplay(d);
    return scale;
}

int showUpdatePanel(void* owner, const ReleaseInfo& release, UpdateState state)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return kPanelFailed;
    X11ErrorTrap trap;
    enterX11ErrorTrap(trap, d);

    UpdatePanelData panel;
    panel.release = release;
    panel.state = state;
    const WorkArea area = workAreaOn(d);
    panel.scale = panelScaleFor(area.width, area.height, dpiOn(d));

    PanelWindow p;
    p.display = d;
    p.width = panelPixelWidth(panel.scale);
    p.height = panelPixelHeight(panel.scale);
    const auto ownerWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(owner));
    int rx = area.left, ry = area.top, rw = area.width, rh = area.height;
    // An owner that is gone (or was never a window) only costs the centring.
    const bool ownerKnown = ownerGeometry(d, ownerWindow, rx, ry, rw, rh) && syncX11Errors(trap) == 0;
    if (!ownerKnown) {
        syncX11Errors(trap);
        rx = area.left, ry = area.top, rw = area.width, rh = area.height;
    }
    const int x = rx + (rw - p.width) / 2, y = ry + (rh - p.height) / 2;

    XSetWindowAttributes a{};
    a.background_pixmap = 0; // painting covers every pixel
    a.event_mask = ExposureMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask
                 | StructureNotifyMask;
    p.window = XCreateWindow(d, DefaultRootWindow(d), x, y, unsigned(p.width), unsigned(p.height), 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
    if (p.window) {
        setWindowManagerHints(d, p.window, ownerKnown ? ownerWindow : 0);
        XSizeHints size{};
        size.flags = PPosition | PSize | PMinSize | PMaxSize;
        size.x = x;
        size.y = y;
        size.width = size.min_width = size.max_width = p.width;
        size.height = size.min_height = size.max_height = p.height;
        XSetWMNormalHints(d, p.window, &size);
        applyRoundedShape(p, int(12.0f * panel.scale));
        XMapRaised(d, p.window);
    }
    if (!p.window || syncX11Errors(trap) > 0) {
        if (p.window) XDestroyWindow(d, p.window);
        syncX11Errors(trap);
        closeTrappedDisplay(trap);
        leaveX11ErrorTrap(trap);
        return kPanelFailed;
    }

    runModalLoop(p, panel);

    if (p.surface) cairo_surface_destroy(p.surface);
    if (p.backBuffer) destroyBitmap(p.backBuffer);
    XDestroyWindow(d, p.window);
    syncX11Errors(trap);
    closeTrappedDisplay(trap);
    leaveX11ErrorTrap(trap);
    return panel.result;
}

} // namespace orvane::OrvaneUpdateShield
