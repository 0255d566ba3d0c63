// The Cairo backend's records, shared by its source files.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "draw/canvas.h"

namespace orvane {

// A clip rectangle in device pixels.
struct DeviceBox {
    double left, top, right, bottom;
};

struct Canvas {
    cairo_t* cr = nullptr;
    double pixelOffset = 0.0; // 0.5 on frame canvases: pixel centres on whole coordinates
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int clipDepth = 0;
    std::vector<DeviceBox> clips; // the pushed clips, each within the one before
    std::shared_ptr<void> lastCurve; // curve_cairo.cpp's last device polyline, reused by the next stroke of it
};

// The canvas's current clip in device pixels, within the target's bounds.
DeviceBox deviceClip(const Canvas& canvas);

struct CanvasBitmap {
    cairo_surface_t* surface = nullptr;
};

} // namespace orvane
