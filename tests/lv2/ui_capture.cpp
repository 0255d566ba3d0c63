// Captures the editor a host shows on the display in DISPLAY and checks it
// against a reference frame of the same state (orvaneeq-snapshot --raw):
// the editor's window (named "OrvaneEQ v...") at the reference's size, and
// its pixels the reference's in all but a few 8 x 8 blocks. Waits for the
// host to open and paint it; on success writes the host's whole top-level
// window (menu and editor) as a PNG.
//
//   orvaneeq-ui-capture --reference FRAME.raw --png OUT.png [--wait-ms N]
//
// Exit status: 0 the editor shows; 1 it never did (the last finding is
// printed); 2 a malformed command line or an unreadable reference.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

namespace {

// Pixels as 0xRRGGBB, rows top-down.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

bool readRawFrame(const std::string& path, Frame& frame)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[8];
    if (!in.read(reinterpret_cast<char*>(header), 8)) return false;
    const auto le32 = [&](int at) {
        return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16
             | uint32_t(header[at + 3]) << 24;
    };
    frame.width = int(le32(0));
    frame.height = int(le32(4));
    if (frame.width <= 0 || frame.height <= 0 || frame.width > 8192 || frame.height > 8192) return false;
    std::vector<unsigned char> bgra(size_t(frame.width) * size_t(frame.height) * 4);
    if (!in.read(reinterpret_cast<char*>(bgra.data()), std::streamsize(bgra.size()))) return false;
    frame.pixels.resize(bgra.size() / 4);
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = uint32_t(bgra[4 * i + 2]) << 16 | uint32_t(bgra[4 * i + 1]) << 8 | bgra[4 * i];
    return true;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; } // a window that goes away while we look

std::string nameOf(Display* display, Window window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) && name) text = name;
    if (name) XFree(name);
    return text;
}

// The first window below `at` whose name starts with `prefix`, and the child
// of the root it lies in.
bool findWindow(Display* display, Window at, Window top, const char* prefix, Window& found, Window& foundTop)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return false;
    bool hit = false;
    for (unsigned i = 0; i < count && !hit; ++i) {
        const Window child = children[i];
        const Window childTop = top ? top : child;
        if (nameOf(display, child).rfind(prefix, 0) == 0) {
            found = child;
            foundTop = childTop;
            hit = true;
        } else {
            hit = findWindow(display, child, childTop, prefix, found, foundTop);
        }
    }
    if (children) XFree(children);
    return hit;
}

int channelOf(unsigned long value, unsigned long mask)
{
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return int(((value >> shift) & mask) * 255 / mask);
}

bool capture(Display* display, Window window, Frame& frame)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    frame.width = a.width;
    frame.height = a.height;
    frame.pixels.resize(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            frame.pixels[size_t(y) * size_t(a.width) + size_t(x)] =
                uint32_t(channelOf(v, image->red_mask)) << 16 | uint32_t(channelOf(v, image->green_mask)) << 8
                | uint32_t(channelOf(v, image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

// 8 x 8 blocks whose mean colour differs by more than 32 in some channel.
int differingBlocks(const Frame& a, const Frame& b)
{
    int count = 0;
    for (int by = 0; by + 8 <= a.height; by += 8)
        for (int bx = 0; bx + 8 <= a.width; bx += 8) {
            int sum[2][3] = {};
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const size_t i = size_t(y) * size_t(a.width) + size_t(x);
                    for (int c = 0; c < 3; ++c) {
                        sum[0][c] += int(a.pixels[i] >> (8 * c) & 0xFF);
                        sum[1][c] += int(b.pixels[i] >> (8 * c) & 0xFF);
                    }
                }
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs = differs || std::abs(sum[0][c] - sum[1][c]) > 32 * 64;
            count += differs ? 1 : 0;
        }
    return count;
}

bool writePng(const Frame& frame, const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame.width, frame.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(data + size_t(y) * size_t(stride), &frame.pixels[size_t(y) * size_t(frame.width)],
                    size_t(frame.width) * 4);
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string referencePath, pngPath;
    int waitMs = 30000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--reference") referencePath = argv[i + 1];
        else if (arg == "--png") pngPath = argv[i + 1];
        else if (arg == "--wait-ms") waitMs = std::atoi(argv[i + 1]);
        else referencePath.clear(), i = argc;
    }
    Frame reference;
    if (referencePath.empty() || pngPath.empty() || !readRawFrame(referencePath, reference)) {
        std::fprintf(stderr, "usage: %s --reference FRAME.raw --png OUT.png [--wait-ms N]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "ui capture: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    // A few stray blocks may differ (a glyph's hinting); a different state
    // or a frame not yet painted differs in thousands.
    const int allowed = (reference.width / 8) * (reference.height / 8) / 500;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::string finding = "no window named \"OrvaneEQ v...\"";
    for (;;) {
        Window editor = 0, top = 0;
        Frame shown;
        if (findWindow(display, DefaultRootWindow(display), 0, "OrvaneEQ v", editor, top)
            && capture(display, editor, shown)) {
            if (shown.width != reference.width || shown.height != reference.height) {
                finding = "the editor is " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
            } else if (const int blocks = differingBlocks(shown, reference); blocks > allowed) {
                finding = std::to_string(blocks) + " blocks differ from the reference";
            } else {
                Frame whole;
                if (!capture(display, top, whole) || !writePng(whole, pngPath)) {
                    std::fprintf(stderr, "ui capture: cannot write %s\n", pngPath.c_str());
                    return 1;
                }
                std::printf("ui capture: the editor shows at %d x %d, %d of %d blocks differ from the "
                            "reference; %s holds the host's window (%d x %d)\n",
                            shown.width, shown.height, blocks, (reference.width / 8) * (reference.height / 8),
                            pngPath.c_str(), whole.width, whole.height);
                XCloseDisplay(display);
                return 0;
            }
        }
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::fprintf(stderr, "ui capture: FAILED: %s\n", finding.c_str());
    XCloseDisplay(display);
    return 1;
}
