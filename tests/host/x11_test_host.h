// The X11 side of a Linux host for the editor tests: the host's own display
// connection, its windows, pictures read back from the screen, and real
// pointer and key input through the XTEST extension (as a user's hand
// would: the server routes it to the window under the pointer or with the
// focus).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _XDisplay Display;
typedef unsigned long XWindow;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb rgbOf(uint32_t rrggbb);
// Largest difference of one channel.
int colourDistance(Rgb a, Rgb b);

// The host's connection; null when there is no X display.
Display* hostDisplay();
bool openHostDisplay();
void closeHostDisplay();

constexpr uint32_t kHostBackground = 0x00FF00; // what shows where the editor does not cover

// A window of the host, mapped, filled with kHostBackground; a top-level
// window when `parent` is 0.
XWindow createHostWindow(int width, int height, XWindow parent = 0);
void destroyHostWindow(XWindow window);
bool isMapped(XWindow window);

// A host window that is destroyed when the test leaves its scope, also when
// an assertion ends the test early, so that no window of a failed test
// covers the next test's pictures.
class HostWindow {
public:
    HostWindow(int width, int height, XWindow parent = 0) : id_(createHostWindow(width, height, parent)) {}
    ~HostWindow() { destroy(); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    operator XWindow() const { return id_; }
    void destroy()
    {
        if (id_) destroyHostWindow(id_);
        id_ = 0;
    }

private:
    XWindow id_;
};

// The host window's children.
std::vector<XWindow> childrenOf(XWindow window);

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry geometryOf(XWindow window);

// What the window shows on the screen now.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
Picture readPicture(XWindow window);

// Input as a user gives it, in the window's coordinates.
void pointerTo(XWindow window, int x, int y);
void pointerAway(); // the screen's far corner, outside every test window
void buttonDown(int button);
void buttonUp(int button);
void clickAt(XWindow window, int x, int y, int button = 1);
void typeKey(unsigned long keysym, bool shift = false, bool ctrl = false);
void holdShift(bool down);
void flushInput();

// Button presses and releases that reach a host window itself: the host's
// window selects them, and each taken event is +button (press) or -button.
void selectButtonEvents(XWindow window);
std::vector<int> takeButtonEvents(XWindow window);

// Key presses that reach a host window itself, as key symbols.
void selectKeyEvents(XWindow window);
std::vector<unsigned long> takeKeyPresses(XWindow window);

// The keyboard focus: the window that has it (1 for PointerRoot), and
// giving it to a window.
XWindow inputFocus();
void focusWindow(XWindow window);

// A top-level window that takes the window manager's close request
// (WM_DELETE_WINDOW in its WM_PROTOCOLS), and the requests it received.
void acceptCloseRequests(XWindow window);
int takeCloseRequests(XWindow window);
