// The editor window on Linux: an X11 child of the window the host hands over
// at editor open, on a display connection of its own. The host's idle calls
// pump it: each call drains the connection's events, runs the 20 ms repaint
// rule and paints what is pending. A frame is painted into a back buffer of
// the client size with the editor's own painting and copied to the window
// through a Cairo surface on the window's visual.
//
//   effEditIdle ── pumpEvents ── Expose, Configure, Destroy: window state
//              │              └─ buttons, motion, leave, keys ── EditorEvent ── handleEditorEvent
//              │                                                                └─ EditorReaction applied
//              ├─ repaint timer (20 ms, editorTimerTick)
//              ├─ keyboard focus: held only while a value is typed
//              └─ paint: paintEditorFrame into the back buffer, copy to the window
//
// The host keeps its keys: the window takes the keyboard focus only while a
// type-in is open and gives it back when it closes, and a key the editor does
// not use goes on to the host's window, as an unused wheel notch does.
//
// Every call into the editor runs inside the shield's "WndProc" guard; a
// fault ends that one event. X protocol errors of this connection (a parent
// that went away, for instance) are caught by an error trap and never reach
// the host's handler.
//
// Threads: the host's user-interface thread only; no thread of our own.
#include "platform/window.h"

#include <cmath>
#include <string>

#include "draw/cairo/cairo_canvas.h"
#include "editor/editor_events.h"
#include "editor/editor_paint.h"
#include "editor/widgets.h"
#include "platform/platform.h"
#include "platform/posix/editor_window_x11.h"
#include "platform/posix/x11_error_trap.h"
#include "platform/posix/x11_keys.h"
#include "plugin/guarded_entry.h"
#include "plugin/host_requests.h"
#include "plugin/plugin_instance.h"
#include "shield/fault_injection.h"
#include "shield/guard_editor.h"

// Last: Xlib's macros (None, Success, Bool) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>

#include "platform/posix/x11_clipboard.h" // after Xlib, whose types it uses

namespace orvane {

struct EditorWindow {
    PluginInstance* instance = nullptr;
    Display* display = nullptr;
    Window window = 0;
    Window parent = 0;
    Visual* visual = nullptr;      // the parent's, which the window shares
    int x = 0, y = 0;              // position inside the parent
    int width = 0, height = 0;     // client size
    bool hasShape = false;         // the server offers the Shape extension
    CanvasBitmap* backBuffer = nullptr;
    cairo_surface_t* surface = nullptr; // on the window, of surfaceWidth x surfaceHeight
    int surfaceWidth = 0, surfaceHeight = 0;
    bool paintPending = false;
    bool destroyed = false;        // the window went away with its parent
    bool closeRequested = false;   // closed while an event was being handled
    int busy = 0;                  // depth of idle calls in progress
    uint64_t lastTickMs = 0;       // the repaint timer's last tick
    // The last single left press, for double clicks.
    bool pressRemembered = false;
    Time pressTime = 0;
    int pressX = 0, pressY = 0;
    unsigned forwardedWheelButton = 0; // a wheel press handed on to the parent, awaiting its release
    bool holdsFocus = false;           // took the keyboard focus for a type-in
    Window focusBefore = 0;            // who had it then (PointerRoot and None included)
    Time lastInputTime = CurrentTime; // of the last press or key, for taking the clipboard
    std::string clipboardText;        // served while the window owns CLIPBOARD
};

namespace {

constexpr uint64_t kRepaintPeriodMs = 20;
constexpr Time kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;    // pixels in each direction
constexpr int kCornerRadius = 6;       // the window's rounded corners
constexpr int kHideSlack = 140;        // a top level this much larger than the editor is the host's own
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask
                          | LeaveWindowMask | KeyPressMask | StructureNotifyMask;

// One call into the editor (an event, a timer tick, a paint), inside the
// window procedure's guard: a fault ends that one call and trips nothing.
// This file is built once per plug-in build, so only the test build can
// raise a fault here.
template <class Work>
void runWindowProc(PluginInstance& instance, Work&& work)
{
    runEditorGuarded(instance, false, [&] {
        injectFaultIfArmed(GuardedEntry::WindowProc, instance.effect);
        work();
    });
}

// The rounded outline, as rows of rectangles: six rows at the top and the
// bottom are inset along a circle, the rest is one rectangle.
void applyRoundedShape(EditorWindow& w)
{
    if (!w.hasShape || w.width < 2 * kCornerRadius || w.height < 2 * kCornerRadius) return;
    XRectangle rows[2 * kCornerRadius + 1];
    int n = 0;
    for (int i = 0; i < kCornerRadius; ++i) {
        const double dy = kCornerRadius - (i + 0.5);
        const int inset = int(std::lround(kCornerRadius - std::sqrt(kCornerRadius * kCornerRadius - dy * dy)));
        const auto width = static_cast<unsigned short>(w.width - 2 * inset);
        rows[n++] = XRectangle{short(inset), short(i), width, 1};
        rows[n++] = XRectangle{short(inset), short(w.height - 1 - i), width, 1};
    }
    rows[n++] = XRectangle{0, short(kCornerRadius), static_cast<unsigned short>(w.width),
                           static_cast<unsigned short>(w.height - 2 * kCornerRadius)};
    XShapeCombineRectangles(w.display, w.window, ShapeBounding, 0, 0, rows, n, ShapeSet, Unsorted);
}

// Copies the back buffer to the window.
void presentBackBuffer(EditorWindow& w)
{
    if (w.surface && (w.surfaceWidth != w.width || w.surfaceHeight != w.height)) {
        cairo_xlib_surface_set_size(w.surface, w.width, w.height);
        w.surfaceWidth = w.width;
        w.surfaceHeight = w.height;
    }
    if (!w.surface) {
        w.surface = cairo_xlib_surface_create(w.display, w.window, w.visual, w.width, w.height);
        w.surfaceWidth = w.width;
        w.surfaceHeight = w.height;
    }
    presentBitmap(*w.backBuffer, w.surface);
}

// One whole frame. The back buffer is made again only when the size changed;
// an empty client area paints nothing and leaves the buffer alone.
void paintWindow(EditorWindow& w)
{
    w.paintPending = false;
    if (w.width < 1 || w.height < 1) return;
    runWindowProc(*w.instance, [&] {
        if (w.backBuffer && (bitmapWidth(*w.backBuffer) != w.width || bitmapHeight(*w.backBuffer) != w.height)) {
            destroyBitmap(w.backBuffer);
            w.backBuffer = nullptr;
        }
        if (!w.backBuffer) w.backBuffer = createBitmap(w.width, w.height);
        if (!w.backBuffer) return;
        Canvas* canvas = openFrameCanvas(*w.backBuffer);
        paintEditorFrame(*w.instance, *canvas, w.width, w.height);
        closeFrameCanvas(canvas);
        presentBackBuffer(w);
    });
}

// The top-level window that holds the editor: the client window the window
// manager marks, or the child of the root without one.
Window topLevelOf(EditorWindow& w)
{
    const Atom wmState = XInternAtom(w.display, "WM_STATE", False);
    Window at = w.window, childOfRoot = 0;
    for (;;) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(w.display, at, &root, &up, &children, &count)) return 0;
        if (children) XFree(children);
        if (up == 0 || up == root) {
            childOfRoot = at;
            break;
        }
        at = up;
        // The window manager marks client top levels (below its frames) with WM_STATE.
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(w.display, at, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items,
                               &after, &data) == Success) {
            if (data) XFree(data);
            if (type != None) return at;
        }
    }
    return childOfRoot == w.window ? 0 : childOfRoot;
}

// The window takes the window manager's close request (WM_DELETE_WINDOW in
// its WM_PROTOCOLS).
bool takesCloseRequest(EditorWindow& w, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    bool takes = false;
    if (XGetWMProtocols(w.display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i) takes = takes || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    return takes;
}

// The close icon. The host's frame is the top-level window when it is little
// more than the editor, else the editor's parent. It gets the close request
// a window manager sends, so that the host closes its editor its own way and
// knows it closed; a frame that takes no such request is hidden, a top level
// withdrawn as ICCCM asks so that a window manager takes its frame away too.
void closeHostFrame(EditorWindow& w, Time time)
{
    XWindowAttributes top{}, mine{}, parent{};
    const Window topLevel = topLevelOf(w);
    const bool frameIsTopLevel = topLevel && XGetWindowAttributes(w.display, topLevel, &top)
                              && XGetWindowAttributes(w.display, w.window, &mine)
                              && top.width - mine.width < kHideSlack && top.height - mine.height < kHideSlack;
    const Window frame = frameIsTopLevel ? topLevel
                       : w.parent && XGetWindowAttributes(w.display, w.parent, &parent) ? w.parent
                                                                                        : w.window;
    const Atom deleteWindow = XInternAtom(w.display, "WM_DELETE_WINDOW", False);
    if (frame != w.window && takesCloseRequest(w, frame, deleteWindow)) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = frame;
        request.xclient.message_type = XInternAtom(w.display, "WM_PROTOCOLS", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = long(deleteWindow);
        request.xclient.data.l[1] = long(time);
        XSendEvent(w.display, frame, False, NoEventMask, &request); // to the frame's own client
        return;
    }
    if (frameIsTopLevel) XWithdrawWindow(w.display, frame, XScreenNumberOfScreen(top.screen));
    else XUnmapWindow(w.display, frame);
}

bool isViewable(EditorWindow& w, Window window)
{
    XWindowAttributes a{};
    return window > PointerRoot && XGetWindowAttributes(w.display, window, &a) && a.map_state == IsViewable;
}

// The keyboard focus follows the type-in: taken while a value is typed, given
// back when the typing ends to the window that had it (the host's top level
// when that one went away or none had it), unless another window took it
// meanwhile.
void followTypeInFocus(EditorWindow& w)
{
    const bool typing = w.instance->editor.typeIn.target >= 0 && !w.destroyed;
    if (typing == w.holdsFocus) return;
    w.holdsFocus = typing;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(w.display, &focus, &revert);
    if (typing) {
        w.focusBefore = focus == w.window ? Window(PointerRoot) : focus;
        XSetInputFocus(w.display, w.window, RevertToParent, CurrentTime);
        return;
    }
    if (focus != w.window) return;
    Window back = w.focusBefore;
    if (back != PointerRoot && !isViewable(w, back)) {
        const Window top = topLevelOf(w);
        back = isViewable(w, top) ? top : Window(PointerRoot);
    }
    XSetInputFocus(w.display, back, back == PointerRoot ? RevertToPointerRoot : RevertToParent, CurrentTime);
}

void applyReaction(EditorWindow& w, const EditorReaction& r, Time time)
{
    if (r.releasePointer) XUngrabPointer(w.display, time); // the press's implicit grab holds the capture
    if (r.resized) {
        const VstRect& rect = w.instance->editor.editorRect;
        w.width = rect.right - rect.left;
        w.height = rect.bottom - rect.top;
        XResizeWindow(w.display, w.window, unsigned(w.width), unsigned(w.height));
        applyRoundedShape(w);
        requestEditorSize(*w.instance, w.width, w.height);
    }
    if (r.closeHostFrame) closeHostFrame(w, time);
    if (r.repaint) w.paintPending = true;
}

// Hands one event to the editor and does what it answers; true when the
// editor left it to the system.
bool dispatchEvent(EditorWindow& w, const EditorEvent& event, Time time)
{
    bool passed = false;
    runWindowProc(*w.instance, [&] {
        const EditorReaction r = handleEditorEvent(*w.instance, event);
        applyReaction(w, r, time);
        passed = r.passToSystem;
    });
    followTypeInFocus(w);
    return passed;
}

EditorEvent eventWithModifiers(EditorEventKind kind, unsigned state)
{
    EditorEvent e;
    e.kind = kind;
    e.tickMs = millisecondTicks();
    e.shift = (state & ShiftMask) != 0;
    e.ctrl = (state & ControlMask) != 0;
    return e;
}

EditorEvent pointerEvent(const EditorWindow& w, EditorEventKind kind, int x, int y, unsigned state)
{
    EditorEvent e = eventWithModifiers(kind, state);
    const DesignPoint p = designPointOf(x, y, w.instance->editor.editorScale);
    e.x = p.x;
    e.y = p.y;
    return e;
}

// A wheel notch or a key the editor did not use goes to the parent, as the
// system does on Windows, so that the host may scroll or run its shortcut;
// on up to the first window that takes such events.
void forwardToParent(EditorWindow& w, XEvent event)
{
    long mask = ButtonReleaseMask;
    if (event.type == KeyPress) {
        event.xkey.window = w.parent;
        event.xkey.subwindow = w.window;
        event.xkey.x += w.x;
        event.xkey.y += w.y;
        mask = KeyPressMask;
    } else {
        event.xbutton.window = w.parent;
        event.xbutton.subwindow = w.window;
        event.xbutton.x += w.x;
        event.xbutton.y += w.y;
        if (event.type == ButtonPress) mask = ButtonPressMask;
    }
    XSendEvent(w.display, w.parent, True, mask, &event);
}

bool isDoubleClick(EditorWindow& w, const XButtonEvent& b)
{
    const bool second = w.pressRemembered && Time(b.time - w.pressTime) <= kDoubleClickMs
                     && std::abs(b.x - w.pressX) <= kDoubleClickSlop && std::abs(b.y - w.pressY) <= kDoubleClickSlop;
    // A double click ends the pair: a third press starts over.
    w.pressRemembered = !second;
    w.pressTime = b.time;
    w.pressX = b.x;
    w.pressY = b.y;
    return second;
}

void onButtonPress(EditorWindow& w, XEvent& ev)
{
    const XButtonEvent& b = ev.xbutton;
    switch (b.button) {
    case Button1: {
        const EditorEventKind kind = isDoubleClick(w, b) ? EditorEventKind::DoubleClick : EditorEventKind::Press;
        dispatchEvent(w, pointerEvent(w, kind, b.x, b.y, b.state), b.time);
        break;
    }
    case Button3: dispatchEvent(w, pointerEvent(w, EditorEventKind::RightPress, b.x, b.y, b.state), b.time); break;
    case Button4:
    case Button5: {
        EditorEvent e = pointerEvent(w, EditorEventKind::Wheel, b.x, b.y, b.state);
        e.wheelDelta = b.button == Button4 ? 120 : -120;
        if (dispatchEvent(w, e, b.time)) {
            forwardToParent(w, ev);
            w.forwardedWheelButton = b.button;
        }
        break;
    }
    default: break;
    }
}

void onButtonRelease(EditorWindow& w, XEvent& ev)
{
    const XButtonEvent& b = ev.xbutton;
    if (b.button == Button1) {
        dispatchEvent(w, pointerEvent(w, EditorEventKind::Release, b.x, b.y, b.state), b.time);
    } else if (b.button == w.forwardedWheelButton) {
        forwardToParent(w, ev);
        w.forwardedWheelButton = 0;
    }
}

// A key the editor does not use (the type-in's, Ctrl+Z, the vault's) goes
// on to the host.
void onKeyPress(EditorWindow& w, XEvent& ev)
{
    const TranslatedKey key = translateKeyPress(ev);
    const unsigned state = ev.xkey.state;
    bool used = false;
    if (key.virtualKey != 0) {
        EditorEvent e = eventWithModifiers(EditorEventKind::KeyDown, state);
        e.key = key.virtualKey;
        used = !dispatchEvent(w, e, ev.xkey.time);
    }
    if (key.character != 0 && !w.closeRequested && !w.destroyed) {
        EditorEvent e = eventWithModifiers(EditorEventKind::Character, state);
        e.character = key.character;
        dispatchEvent(w, e, ev.xkey.time);
    }
    if (!used && !w.closeRequested && !w.destroyed) forwardToParent(w, ev);
}

// Only the newest of a run of queued pointer moves matters.
void skipToNewestMotion(EditorWindow& w, XEvent& ev)
{
    XEvent next;
    while (XEventsQueued(w.display, QueuedAlready) > 0) {
        XPeekEvent(w.display, &next);
        if (next.type != MotionNotify || next.xmotion.window != w.window) break;
        XNextEvent(w.display, &ev);
    }
}

// The clipboard's two events; true when `ev` was one of them.
bool handleClipboardEvent(EditorWindow& w, XEvent& ev)
{
    if (ev.type == SelectionRequest) {
        answerSelectionRequest(w.display, ev.xselectionrequest, w.clipboardText);
        return true;
    }
    if (ev.type == SelectionClear) {
        w.clipboardText.clear(); // another client owns the clipboard now
        return true;
    }
    return false;
}

void handleXEvent(EditorWindow& w, XEvent& ev)
{
    if (ev.xany.window != w.window || handleClipboardEvent(w, ev)) return;
    if (ev.type == ButtonPress) w.lastInputTime = ev.xbutton.time;
    if (ev.type == KeyPress) w.lastInputTime = ev.xkey.time;
    switch (ev.type) {
    case Expose:
        if (ev.xexpose.count == 0) w.paintPending = true;
        break;
    case ConfigureNotify:
        w.x = ev.xconfigure.x;
        w.y = ev.xconfigure.y;
        w.width = ev.xconfigure.width;
        w.height = ev.xconfigure.height;
        break;
    case ReparentNotify:
        w.parent = ev.xreparent.parent;
        w.x = ev.xreparent.x;
        w.y = ev.xreparent.y;
        break;
    case DestroyNotify:
        if (ev.xdestroywindow.window == w.window) w.destroyed = true;
        break;
    case ButtonPress: onButtonPress(w, ev); break;
    case ButtonRelease: onButtonRelease(w, ev); break;
    case MotionNotify:
        skipToNewestMotion(w, ev);
        dispatchEvent(w, pointerEvent(w, EditorEventKind::Move, ev.xmotion.x, ev.xmotion.y, ev.xmotion.state),
                      ev.xmotion.time);
        break;
    case KeyPress: onKeyPress(w, ev); break;
    case LeaveNotify:
        if (ev.xcrossing.detail != NotifyInferior)
            dispatchEvent(w, eventWithModifiers(EditorEventKind::Leave, ev.xcrossing.state), ev.xcrossing.time);
        break;
    default: break;
    }
}

void pumpEvents(EditorWindow& w)
{
    while (!w.destroyed && !w.closeRequested && XPending(w.display) > 0) {
        XEvent ev;
        XNextEvent(w.display, &ev);
        handleXEvent(w, ev);
    }
}

// The 20 ms timer: while something moves or changed, the visible window
// repaints.
void runRepaintTimer(EditorWindow& w)
{
    const uint64_t now = millisecondTicks();
    if (now - w.lastTickMs < kRepaintPeriodMs) return;
    w.lastTickMs = now;
    bool wants = false;
    runWindowProc(*w.instance, [&] { wants = editorTimerTick(*w.instance, now); });
    followTypeInFocus(w); // an expired type-in gives the focus back
    XWindowAttributes a{};
    if (wants && XGetWindowAttributes(w.display, w.window, &a) && a.map_state == IsViewable) w.paintPending = true;
}

// Frees the window and everything drawn for it; the window itself is
// destroyed unless its parent took it along already.
void destroyWindowRecord(PluginInstance& instance, EditorWindow* w)
{
    X11ErrorTrap trap;
    enterX11ErrorTrap(trap, w->display);
    runWindowProc(instance, [&] { endEditorWindowInput(instance); });
    followTypeInFocus(*w);
    if (w->surface) cairo_surface_destroy(w->surface);
    if (w->backBuffer) destroyBitmap(w->backBuffer);
    releaseEditorDrawing(instance.editor);
    if (w->window && !w->destroyed) XDestroyWindow(w->display, w->window);
    syncX11Errors(trap);
    closeTrappedDisplay(trap);
    leaveX11ErrorTrap(trap);
    delete w;
}

} // namespace

bool openEditorWindow(PluginInstance& instance, void* parent)
{
    EditorState& editor = instance.editor;
    // A window whose parent was destroyed goes away at the next look at its
    // connection; take that look before answering that one is open.
    if (editor.window) idleEditorWindow(instance);
    if (editor.window) return false;
    const auto parentId = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
    if (parentId == 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;

    auto* w = new EditorWindow;
    w->instance = &instance;
    w->display = display;
    w->parent = parentId;
    w->width = editorPixelWidth(editor.editorScale);
    w->height = editorPixelHeight(editor.editorScale);
    editor.editorRect = VstRect{0, 0, int16_t(w->height), int16_t(w->width)};

    X11ErrorTrap trap;
    enterX11ErrorTrap(trap, display);
    XWindowAttributes parentAttributes{};
    if (XGetWindowAttributes(display, parentId, &parentAttributes)) {
        w->visual = parentAttributes.visual;
        XSetWindowAttributes a{};
        a.event_mask = kEventMask;
        a.background_pixmap = None; // the frame covers every pixel
        a.bit_gravity = NorthWestGravity;
        w->window = XCreateWindow(display, parentId, 0, 0, unsigned(w->width), unsigned(w->height), 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWEventMask | CWBackPixmap | CWBitGravity, &a);
        const std::string title = std::string(kPluginName) + " v" + kPluginVersion;
        XStoreName(display, w->window, title.c_str());
        int shapeEvent = 0, shapeError = 0;
        w->hasShape = XShapeQueryExtension(display, &shapeEvent, &shapeError);
        applyRoundedShape(*w);
        XMapWindow(display, w->window);
    }
    if (!w->visual || syncX11Errors(trap) > 0) {
        if (w->window) XDestroyWindow(display, w->window);
        syncX11Errors(trap);
        closeTrappedDisplay(trap);
        leaveX11ErrorTrap(trap);
        delete w;
        return false;
    }
    leaveX11ErrorTrap(trap);
    w->lastTickMs = millisecondTicks();
    editor.window = w;
    return true;
}

void closeEditorWindow(PluginInstance& instance)
{
    EditorWindow* w = instance.editor.window;
    instance.editor.window = nullptr;
    if (!w) {
        releaseEditorDrawing(instance.editor);
        return;
    }
    // Closed from inside one of its own events (a host answering a request
    // by closing the editor): the idle call in progress frees it on its way out.
    if (w->busy > 0) {
        w->closeRequested = true;
        return;
    }
    destroyWindowRecord(instance, w);
}

void idleEditorWindow(PluginInstance& instance)
{
    EditorWindow* w = instance.editor.window;
    if (!w) return;
    ++w->busy;
    {
        ScopedX11ErrorTrap trap(w->display);
        pumpEvents(*w);
        if (!w->destroyed && !w->closeRequested) {
            followTypeInFocus(*w); // the host's key-down request may have ended a type-in
            runRepaintTimer(*w);
            if (w->paintPending) paintWindow(*w);
        }
    }
    if (--w->busy > 0 || !(w->destroyed || w->closeRequested)) return;
    if (instance.editor.window == w) instance.editor.window = nullptr;
    destroyWindowRecord(instance, w);
}

void invalidateEditorWindow(PluginInstance& instance)
{
    if (EditorWindow* w = instance.editor.window) w->paintPending = true;
}

} // namespace orvane

namespace orvane {

bool lastEditorFrame(PluginInstance& instance, FramePixels& frame)
{
    const EditorWindow* w = instance.editor.window;
    if (!w || !w->backBuffer) return false;
    int stride = 0;
    const uint32_t* rows = bitmapPixels(*w->backBuffer, stride);
    if (!rows) return false;
    frame = FramePixels{bitmapWidth(*w->backBuffer), bitmapHeight(*w->backBuffer), stride, rows};
    return true;
}

void* editorNativeWindow(PluginInstance& instance) { return instance.editor.window; }

bool takeEditorClipboard(EditorWindow& w, const std::string& text)
{
    ScopedX11ErrorTrap trap(w.display);
    const Atom clipboard = XInternAtom(w.display, "CLIPBOARD", False);
    w.clipboardText = text;
    XSetSelectionOwner(w.display, clipboard, w.window, w.lastInputTime);
    const bool owned = XGetSelectionOwner(w.display, clipboard) == w.window;
    if (!owned) w.clipboardText.clear();
    return owned;
}

void answerEditorClipboardRequests(EditorWindow& w)
{
    if (w.destroyed) return;
    ScopedX11ErrorTrap trap(w.display);
    XEvent ev;
    while (XCheckTypedWindowEvent(w.display, w.window, SelectionRequest, &ev)
           || XCheckTypedWindowEvent(w.display, w.window, SelectionClear, &ev))
        handleClipboardEvent(w, ev);
}

unsigned long editorWindowXid(const EditorWindow& w) { return w.window; }

unsigned long editorTopLevelWindow(EditorWindow& w)
{
    ScopedX11ErrorTrap trap(w.display);
    return topLevelOf(w);
}

void focusEditorTopLevel(EditorWindow& w)
{
    ScopedX11ErrorTrap trap(w.display);
    const Window top = topLevelOf(w);
    XWindowAttributes a{};
    if (top && XGetWindowAttributes(w.display, top, &a) && a.map_state == IsViewable)
        XSetInputFocus(w.display, top, RevertToParent, CurrentTime);
    XFlush(w.display);
}

} // namespace orvane
