// The update panel's window on Linux: a modal window of its own connection
// (x11_modal_window.h) of class "OrvaneUpdatePanelModalCls", transient for
// the host's top-level window, centred on the editor, without decorations,
// with rounded corners, drawn with the Cairo backend from the same layout
// and painting as on Windows. While it is open the editor's clipboard is
// still served.
//
// Threads: the host's user-interface thread (the editor's press).
#include "update/update_panel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/posix/editor_window_x11.h"
#include "platform/posix/x11_modal_window.h"

// Last: Xlib's macros (None, Success, Bool) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace orvane::OrvaneUpdateShield {

namespace {

WorkArea workAreaOn(Display* d)
{
    const int screen = DefaultScreen(d);
    WorkArea area{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
    // A window manager publishes the work area (without its panels).
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, RootWindow(d, screen), XInternAtom(d, "_NET_WORKAREA", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success && data) {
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
    const char* at = resources ? std::strstr(resources, "Xft.dpi:") : nullptr;
    if (!at) return 96;
    const double dpi = std::strtod(at + 8, nullptr);
    return dpi >= 72 && dpi <= 480 ? int(std::lround(dpi)) : 96;
}

struct PanelRun {
    UpdatePanelData panel;
    X11ModalWindow* window = nullptr;
    EditorWindow* editor = nullptr;
};

PanelRun& runOf(void* context) { return *static_cast<PanelRun*>(context); }

void logicalPoint(const UpdatePanelData& panel, int px, int py, int& x, int& y)
{
    x = int(float(px) / panel.scale);
    y = int(float(py) / panel.scale);
}

void paint(void* context, Canvas& canvas, int, int)
{
    const UpdatePanelData& panel = runOf(context).panel;
    setWorldScale(canvas, panel.scale, panel.scale);
    paintUpdatePanel(canvas, panel);
}

bool key(void* context, unsigned long keysym)
{
    UpdatePanelData& panel = runOf(context).panel;
    if (keysym == XK_Escape) panel.result = kPanelClose;
    else if (keysym == XK_Return || keysym == XK_KP_Enter) panel.result = kPanelRunUpdater;
    else return false;
    panel.done = true;
    return true;
}

bool press(void* context, int px, int py)
{
    PanelRun& run = runOf(context);
    int x, y;
    logicalPoint(run.panel, px, py, x, y);
    const int action = panelPressAt(x, y);
    if (action == kPanelPressDrag) dragModalWindow(*run.window);
    if (action == kPanelPressDrag || action == kPanelPressNothing) return false;
    run.panel.result = action;
    run.panel.done = true;
    return true;
}

bool move(void* context, int px, int py)
{
    UpdatePanelData& panel = runOf(context).panel;
    int x, y;
    logicalPoint(panel, px, py, x, y);
    const int hover = panelHoverAt(x, y);
    if (hover == panel.hover) return false;
    panel.hover = hover;
    return true;
}

void closed(void* context) { runOf(context).panel.result = kPanelClose; }

void serveClipboard(void* editor) { answerEditorClipboardRequests(*static_cast<EditorWindow*>(editor)); }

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
    PanelRun run;
    run.panel = panelDataFor(release, state);
    run.panel.scale = computePanelScale(owner);
    run.editor = static_cast<EditorWindow*>(owner);

    ModalWindowLook look;
    look.className = kPanelWindowClass;
    look.cornerDiameter = int(12.0f * run.panel.scale);
    look.undecorated = true;
    look.centreOn = run.editor ? editorWindowXid(*run.editor) : 0;
    const unsigned long topLevel = run.editor ? editorTopLevelWindow(*run.editor) : 0;
    run.window = openModalWindow(kPanelTitle, panelPixelWidth(run.panel.scale), panelPixelHeight(run.panel.scale),
                                 topLevel, look);
    if (!run.window) return kPanelFailed;

    ModalWindowHandlers handlers;
    handlers.context = &run;
    handlers.paint = paint;
    handlers.key = key;
    handlers.press = press;
    handlers.move = move;
    handlers.closed = closed;
    if (run.editor) {
        handlers.idle = serveClipboard;
        handlers.idleContext = run.editor;
    }
    runModalWindow(*run.window, handlers);
    closeModalWindow(run.window);
    return run.panel.result;
}

} // namespace orvane::OrvaneUpdateShield
