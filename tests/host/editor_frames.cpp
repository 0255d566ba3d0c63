/*
 * Gets frames by painting a window into a memory bitmap or by reading a raw file, then measures
 * them. compareFrames and differingBlocks set two whole frames against each other. The two pixel
 * counters look for one colour through closeTo, and mix and over work out the colour to expect.
 * All of them take channels by shift, 0 for blue, 8 for green and 16 for red, and leave alpha out.
 */
#include "host/editor_frames.h"

#include "platform/win32/top_down_dib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

void putLe32(unsigned char* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

Frame captureFrame(HWND window)
{
    Frame frame;
    RECT client{};
    // A missing window or an empty client area gives a frame of 0 x 0 without pixels.
    if (!window || !GetClientRect(window, &client) || client.right < 1 || client.bottom < 1) return frame;
    const int w = client.right, h = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    HBITMAP bitmap = orvane::createTopDownDib(dc, w, h, &bits);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        std::memset(bits, 0x55, size_t(w) * size_t(h) * 4); // anything not painted shows
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // GDI may batch its drawing, so it has to be flushed before the bitmap's memory is read
        // directly.
        GdiFlush();
        frame.width = w;
        frame.height = h;
        frame.pixels.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + size_t(w) * h);
        // A bitmap cannot be deleted properly while it is selected into a device context, so the
        // old one goes back first.
        SelectObject(dc, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return frame;
}

bool readRawFrame(const std::string& path, Frame& frame)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char header[8];
    bool ok = std::fread(header, 1, 8, f) == 8;
    if (ok) {
        // The top byte is widened before the shift, as a value of 128 or more would not fit a
        // signed int. Such a size turns negative and fails the test below.
        frame.width = int(header[0] | header[1] << 8 | header[2] << 16 | uint32_t(header[3]) << 24);
        frame.height = int(header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24);
        // Bounds the allocation before it is made: 8192 x 8192 pixels take 256 MiB at most. When
        // the test fails the frame already holds the header's size, so it is usable only after
        // true.
        ok = frame.width > 0 && frame.height > 0 && frame.width <= 8192 && frame.height <= 8192;
    }
    if (ok) {
        frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
        ok = std::fread(frame.pixels.data(), 4, frame.pixels.size(), f) == frame.pixels.size();
    }
    std::fclose(f);
    return ok;
}

bool writeRawFrame(const Frame& frame, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    unsigned char header[8];
    putLe32(header, uint32_t(frame.width));
    putLe32(header + 4, uint32_t(frame.height));
    bool ok = std::fwrite(header, 1, 8, f) == 8
           && std::fwrite(frame.pixels.data(), 4, frame.pixels.size(), f) == frame.pixels.size();
    // fclose stands first so that the file is closed even after a failed write; its own failure,
    // such as a last flush that did not fit, counts too.
    return std::fclose(f) == 0 && ok;
}

FrameDifference compareFrames(const Frame& a, const Frame& b)
{
    FrameDifference d;
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) {
        d.mean[0] = d.mean[1] = d.mean[2] = 255.0;
        return d;
    }
    double sum[3] = {0.0, 0.0, 0.0};
    // The absolute value is taken per pixel, so brighter and darker pixels add up instead of
    // cancelling out.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) sum[c] += std::abs(channel(a.pixels[i], 8 * c) - channel(b.pixels[i], 8 * c));
    for (int c = 0; c < 3; ++c) d.mean[c] = sum[c] / double(a.pixels.size());
    return d;
}

int differingBlocks(const Frame& a, const Frame& b)
{
    constexpr int kBlock = 8;
    // The mean limit of 32 times the 64 pixels of a block, 2048, which spares a division. A sum of
    // exactly 2048 does not count.
    constexpr int kThreshold = 32 * kBlock * kBlock;
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int count = 0;
    // Only whole blocks are compared: of a width of 500, 62 blocks cover 496 columns and the last
    // 4 are left out.
    for (int by = 0; by + kBlock <= a.height; by += kBlock)
        for (int bx = 0; bx + kBlock <= a.width; bx += kBlock) {
            int sum[3] = {0, 0, 0};
            // The differences keep their sign here, so an edge that is merely smoothed differently
            // largely cancels within its block, while a change of its mean colour remains.
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += channel(a.at(x, y), 8 * c) - channel(b.at(x, y), 8 * c);
            if (std::abs(sum[0]) > kThreshold || std::abs(sum[1]) > kThreshold || std::abs(sum[2]) > kThreshold)
                ++count;
        }
    return count;
}

bool closeTo(uint32_t pixel, uint32_t rgb, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(channel(pixel, shift) - channel(rgb, shift)) > tolerance) return false;
    return true;
}

uint32_t mix(uint32_t from, uint32_t to, double t)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        // t must lie in 0 to 1: beyond that a channel could leave 0 to 255 and spill into its
        // neighbours. Halfway from 0 to 255 is 127.5, which rounds to 128.
        const double v = channel(from, shift) + (channel(to, shift) - channel(from, shift)) * t;
        out |= uint32_t(std::lround(v)) << shift;
    }
    return out;
}

uint32_t over(uint32_t under, uint32_t rgb, uint32_t alpha) { return mix(under, rgb, double(alpha) / 255.0); }

std::string hex(uint32_t pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(pixel & 0xFFFFFF));
    return text;
}

int ringPixelsNear(const Frame& frame, double cx, double cy, double r, uint32_t rgb)
{
    int count = 0;
    // The 2 makes up for the fractions cut from r and the centre, and for the ring's outer half
    // pixel. With cx 20.9 and r 10.7 the ring ends at 32.1, and the scan reaches column 32.
    const int reach = int(r) + 2;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            const double d = std::hypot(x - cx, y - cy);
            if (std::fabs(d - r) <= 0.5 && closeTo(frame.at(x, y), rgb, 12)) ++count;
        }
    return count;
}

int pixelsNear(const Frame& frame, int x0, int y0, int x1, int y1, uint32_t rgb)
{
    int count = 0;
    // The rectangle is clipped to the frame, so parts outside it add nothing and an empty one
    // gives 0.
    for (int y = std::max(y0, 0); y < std::min(y1, frame.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, frame.width); ++x)
            if (closeTo(frame.at(x, y), rgb, 12)) ++count;
    return count;
}
