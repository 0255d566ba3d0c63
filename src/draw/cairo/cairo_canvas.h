// What the Cairo backend offers beyond the drawing seam: frames drawn into a
// bitmap with the pixel grid the Windows build's GDI+ uses, and PNG files.
#pragma once

#include <string>

#include "draw/canvas.h"

typedef struct _cairo_surface cairo_surface_t;

namespace orvane {

// A canvas for one editor frame in the bitmap: anti-aliased, pixel centres
// on whole world coordinates at scale 1 (as GDI+ places them by default).
Canvas* openFrameCanvas(CanvasBitmap& bitmap);
void closeFrameCanvas(Canvas* canvas);

// The bitmap's Cairo image surface (owned by the bitmap).
cairo_surface_t* bitmapSurface(CanvasBitmap& bitmap);

// Replaces what a surface (a window's) shows with the bitmap, from its top
// left corner, and flushes it.
void presentBitmap(CanvasBitmap& bitmap, cairo_surface_t* target);

// Writes the bitmap as a PNG file; false on failure.
bool writeBitmapPng(const CanvasBitmap& bitmap, const std::string& path);
// The same into an open file descriptor, which stays open.
bool writeBitmapPngTo(const CanvasBitmap& bitmap, int fd);

// Reads a PNG file into a new bitmap; null on failure.
CanvasBitmap* readBitmapPng(const std::string& path);

} // namespace orvane
