// Captured editor frames for the Windows editor test: capture through
// WM_PRINTCLIENT, the raw frame files of orvaneeq-snapshot --raw, and colour
// arithmetic for probing pixels against the editor's own colours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Pixels as 0xAARRGGBB (BGRA bytes), rows top-down.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The window's client area as painted for WM_PRINTCLIENT into a 32-bit DIB.
Frame captureFrame(HWND window);

// The raw format: width and height as little-endian 32-bit, then BGRA rows.
bool readRawFrame(const std::string& path, Frame& frame);
bool writeRawFrame(const Frame& frame, const std::string& path);

// Mean absolute difference per channel (blue, green, red) over all pixels.
struct FrameDifference {
    double mean[3] = {0.0, 0.0, 0.0};
};
FrameDifference compareFrames(const Frame& a, const Frame& b);

// A GDI+ frame under Wine and the Cairo frame of the same state differ
// everywhere a little: in the fonts (Wine's Tahoma, drawn without its bold
// face, and a sans-serif stand-in for the monospace face, against DejaVu
// Sans) and in the edges, which Wine's GDI+ does not anti-alias. The mean
// absolute difference per channel measures that coarsely: 0.9 to 5.0 over
// the reference states, while two states that differ in one band give 3.8
// to 4.2. The count of 8 x 8 blocks whose means differ by more than 32 is
// the sharp measure: 5 to 133 for the same state against 330 to 380 for two
// states.

// 8 x 8 blocks whose mean colour differs by more than 32 in some channel.
int differingBlocks(const Frame& a, const Frame& b);

// Colour arithmetic on 0xRRGGBB (alpha ignored).
bool closeTo(uint32_t pixel, uint32_t rgb, int tolerance);
uint32_t mix(uint32_t from, uint32_t to, double t);
uint32_t over(uint32_t under, uint32_t rgb, uint32_t alpha);
std::string hex(uint32_t pixel);

// Pixels within half a pixel of the circle of radius r around (cx, cy) whose
// colour is within 12 of `rgb` in every channel.
int ringPixelsNear(const Frame& frame, double cx, double cy, double r, uint32_t rgb);

// Pixels in [x0, x1) x [y0, y1) within 12 of `rgb` in every channel.
int pixelsNear(const Frame& frame, int x0, int y0, int x1, int y1, uint32_t rgb);
