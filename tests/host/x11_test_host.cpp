/*
 * Drives an X server as a plugin host and its user would: it makes windows, injects pointer and
 * key input through XTEST, and reads back pixels, focus and events. The window and input calls
 * share one connection, gDisplay, so openHostDisplay must succeed before them. Input is synced to
 * the server as it is sent, while events wait in the connection's queue until a take function
 * drains them. Those functions return events only for windows whose mask was selected beforehand,
 * client messages excepted.
 */
#include "host/x11_test_host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace {

Display* gDisplay = nullptr;

// Scales one channel to 0..255 whatever its width. With mask 0xF800 the shift is 11 and top is 31,
// so a raw value of 16 gives 16 * 255 / 31 = 131.
int channelOf(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no set bit for the loop below to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return int(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

Rgb rgbOf(uint32_t rrggbb) { return Rgb{int(rrggbb >> 16 & 0xFF), int(rrggbb >> 8 & 0xFF), int(rrggbb & 0xFF)}; }

// The largest difference in a single channel, not a sum: (10, 20, 30) against (12, 15, 30) gives
// 5.
int colourDistance(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Display* hostDisplay() { return gDisplay; }

bool openHostDisplay()
{
    if (!std::getenv("DISPLAY")) return false;
    gDisplay = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTEST no input can be injected, so the connection is closed again; that nulls
    // gDisplay and makes the result false.
    if (gDisplay && !XTestQueryExtension(gDisplay, &event, &error, &major, &minor)) closeHostDisplay();
    return gDisplay != nullptr;
}

void closeHostDisplay()
{
    if (gDisplay) XCloseDisplay(gDisplay);
    gDisplay = nullptr;
}

// A parent of 0 puts the window directly under the root.
XWindow createHostWindow(int width, int height, XWindow parent)
{
    Display* d = gDisplay;
    const Window under = parent ? parent : DefaultRootWindow(d);
    XSetWindowAttributes a{};
    a.background_pixel = kHostBackground; // a TrueColor screen of depth 24
    a.event_mask = StructureNotifyMask;
    const Window w = XCreateWindow(d, under, 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
    XMapWindow(d, w);
    // Waits until the server has created and mapped the window, so that another connection can use
    // the returned id at once.
    XSync(d, False);
    return w;
}

void destroyHostWindow(XWindow window)
{
    XDestroyWindow(gDisplay, window);
    XSync(gDisplay, False);
}

bool isMapped(XWindow window)
{
    XWindowAttributes a{};
    // A mapped window under an unmapped ancestor is IsUnviewable and still counts as mapped here.
    return XGetWindowAttributes(gDisplay, window, &a) && a.map_state != IsUnmapped;
}

// Children come in stacking order, bottom first; a failed query gives an empty list.
std::vector<XWindow> childrenOf(XWindow window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<XWindow> out;
    XSync(gDisplay, False);
    if (XQueryTree(gDisplay, window, &root, &parent, &children, &count)) {
        out.assign(children, children + count);
        if (children) XFree(children);
    }
    return out;
}

WindowGeometry geometryOf(XWindow window)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XSync(gDisplay, False);
    if (!XGetGeometry(gDisplay, window, &root, &x, &y, &w, &h, &border, &depth)) return {};
    return WindowGeometry{x, y, int(w), int(h)};
}

// Pixels are stored row by row: at width 100, the pixel x 5, y 2 is at index 205. The window must
// be viewable and on the screen, or XGetImage raises BadMatch. An empty geometry gives an empty
// picture.
Picture readPicture(XWindow window)
{
    const WindowGeometry g = geometryOf(window);
    Picture p;
    XImage* image = g.width > 0 ? XGetImage(gDisplay, window, 0, 0, unsigned(g.width), unsigned(g.height),
                                            AllPlanes, ZPixmap)
                                : nullptr;
    if (!image) return p;
    p.width = g.width;
    p.height = g.height;
    p.pixels.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            p.pixels[size_t(y) * size_t(g.width) + size_t(x)] =
                Rgb{channelOf(v, image->red_mask), channelOf(v, image->green_mask), channelOf(v, image->blue_mask)};
        }
    XDestroyImage(image);
    return p;
}

void pointerTo(XWindow window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTEST motion takes root coordinates, so the window's own are translated first.
    XTranslateCoordinates(gDisplay, window, DefaultRootWindow(gDisplay), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(gDisplay, -1, rootX, rootY, CurrentTime);
    flushInput();
}

void pointerAway()
{
    XTestFakeMotionEvent(gDisplay, -1, DisplayWidth(gDisplay, DefaultScreen(gDisplay)) - 1,
                         DisplayHeight(gDisplay, DefaultScreen(gDisplay)) - 1, CurrentTime);
    flushInput();
}

void buttonDown(int button)
{
    XTestFakeButtonEvent(gDisplay, unsigned(button), True, CurrentTime);
    flushInput();
}

void buttonUp(int button)
{
    XTestFakeButtonEvent(gDisplay, unsigned(button), False, CurrentTime);
    flushInput();
}

void clickAt(XWindow window, int x, int y, int button)
{
    // The server delivers a press by pointer position, so the move has to come first.
    pointerTo(window, x, y);
    buttonDown(button);
    buttonUp(button);
}

// Modifiers go down before the key and up after it, in reverse order. Shift is not inferred from
// the keysym: XK_A and XK_a normally share a keycode, so a capital needs shift set.
void typeKey(unsigned long keysym, bool shift, bool ctrl)
{
    const KeyCode shiftKey = XKeysymToKeycode(gDisplay, XK_Shift_L);
    const KeyCode ctrlKey = XKeysymToKeycode(gDisplay, XK_Control_L);
    const KeyCode key = XKeysymToKeycode(gDisplay, keysym);
    if (shift) XTestFakeKeyEvent(gDisplay, shiftKey, True, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(gDisplay, ctrlKey, True, CurrentTime);
    XTestFakeKeyEvent(gDisplay, key, True, CurrentTime);
    XTestFakeKeyEvent(gDisplay, key, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(gDisplay, ctrlKey, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(gDisplay, shiftKey, False, CurrentTime);
    flushInput();
}

// Shift stays down on the server, affecting later clicks and keys, until this is called with
// false.
void holdShift(bool down)
{
    XTestFakeKeyEvent(gDisplay, XKeysymToKeycode(gDisplay, XK_Shift_L), down ? True : False, CurrentTime);
    flushInput();
}

// False keeps events already queued, which the take functions read later.
void flushInput() { XSync(gDisplay, False); }

void selectButtonEvents(XWindow window)
{
    // XSelectInput replaces this connection's mask, so StructureNotifyMask is repeated. A key mask
    // added earlier is lost; call selectKeyEvents afterwards to have both.
    XSelectInput(gDisplay, window, StructureNotifyMask | ButtonPressMask | ButtonReleaseMask);
    XSync(gDisplay, False);
}

// Empties the queue of button events in order, releases negated: a left click gives 1, -1.
std::vector<int> takeButtonEvents(XWindow window)
{
    std::vector<int> out;
    XSync(gDisplay, False);
    XEvent ev;
    while (XCheckWindowEvent(gDisplay, window, ButtonPressMask | ButtonReleaseMask, &ev))
        out.push_back(ev.type == ButtonPress ? int(ev.xbutton.button) : -int(ev.xbutton.button));
    return out;
}

namespace {

void addEventMask(XWindow window, long mask)
{
    XWindowAttributes a{};
    XGetWindowAttributes(gDisplay, window, &a);
    // your_event_mask is this connection's own selection; merging it in keeps what was selected
    // before.
    XSelectInput(gDisplay, window, a.your_event_mask | mask);
    XSync(gDisplay, False);
}

} // namespace

void selectKeyEvents(XWindow window) { addEventMask(window, KeyPressMask); }

// Index 0 is the unshifted keysym, so Shift+A is reported as XK_a.
std::vector<unsigned long> takeKeyPresses(XWindow window)
{
    std::vector<unsigned long> out;
    XSync(gDisplay, False);
    XEvent ev;
    while (XCheckWindowEvent(gDisplay, window, KeyPressMask, &ev)) out.push_back(XLookupKeysym(&ev.xkey, 0));
    return out;
}

XWindow inputFocus()
{
    Window focus = 0;
    int revert = 0;
    XSync(gDisplay, False);
    XGetInputFocus(gDisplay, &focus, &revert);
    return focus;
}

void focusWindow(XWindow window)
{
    // The window must be viewable, or the server answers BadMatch.
    XSetInputFocus(gDisplay, window, RevertToPointerRoot, CurrentTime);
    XSync(gDisplay, False);
}

void acceptCloseRequests(XWindow window)
{
    Atom deleteWindow = XInternAtom(gDisplay, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(gDisplay, window, &deleteWindow, 1);
    XSync(gDisplay, False);
}

// Takes client messages of other kinds off the queue too, but counts only those asking to close.
int takeCloseRequests(XWindow window)
{
    const Atom protocols = XInternAtom(gDisplay, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(gDisplay, "WM_DELETE_WINDOW", False);
    int count = 0;
    XSync(gDisplay, False);
    XEvent ev;
    while (XCheckTypedWindowEvent(gDisplay, window, ClientMessage, &ev))
        if (ev.xclient.message_type == protocols && Atom(ev.xclient.data.l[0]) == deleteWindow) ++count;
    return count;
}
