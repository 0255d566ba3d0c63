// The GDI+ backend's records, shared by its source files.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gdiplus.h>

#include <map>
#include <string>
#include <vector>

#include "draw/canvas.h"

namespace orvane {

namespace gdip = Gdiplus::DllExports;
using Gdiplus::GpGraphics;

// The fonts and string formats of one canvas, created on first use and
// deleted with the canvas (for a window frame: once per frame).
struct TextResources {
    std::map<std::string, Gdiplus::GpFontFamily*> families; // asked for -> installed or generic
    std::map<std::string, Gdiplus::GpFont*> fonts;          // family|size|style -> font
    Gdiplus::GpStringFormat* formats[54] = {};              // by alignment, wrap and trimming
    std::wstring wide;                                      // the text being drawn, UTF-16
};

struct CanvasBitmap;

struct Canvas {
    GpGraphics* graphics = nullptr;
    CanvasBitmap* target = nullptr; // a bitmap canvas's bitmap; null on a device context
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::vector<Gdiplus::GraphicsState> clips; // saved states of pushClip, innermost last
    TextResources text;
};

// 32-bit premultiplied ARGB pixels owned here, drawn through a GDI+ bitmap
// that wraps them. Large ones are frame memory (platform/frame_memory.h),
// given back to the system when the bitmap is destroyed.
struct CanvasBitmap {
    Gdiplus::GpBitmap* image = nullptr;
    int width = 0;
    int height = 0;
    uint32_t* pixels = nullptr; // width x height, rows top-down
    size_t bytes = 0;
    bool frameMemory = false;   // from allocateFrameMemory, else from the heap
};

// Text resources of a canvas that is closing.
void releaseTextResources(TextResources& text);

} // namespace orvane
