// The Cairo backend's records, shared by its source files.
#pragma once

#include <cairo.h>

#include "draw/canvas.h"

namespace orvane {

struct Canvas {
    cairo_t* cr = nullptr;
    double pixelOffset = 0.0; // 0.5 on frame canvases: pixel centres on whole coordinates
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int clipDepth = 0;
};

struct CanvasBitmap {
    cairo_surface_t* surface = nullptr;
};

} // namespace orvane
