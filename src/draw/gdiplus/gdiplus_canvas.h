// What the GDI+ backend offers the Windows editor window beyond the drawing
// seam: the library's start-up and shut-down, and a canvas for one frame on
// a device context. Window thread.
#pragma once

#include <cstdint>

#include "draw/canvas.h"

typedef struct HDC__* HDC;

namespace orvane {

// Starts GDI+ (version 1, no debug callback, with its background thread and
// codecs); the token goes to stopGdiplus. False when it cannot start.
bool startGdiplus(uintptr_t& token);
void stopGdiplus(uintptr_t token);

// A canvas for one editor frame on `dc`: anti-aliased shapes, anti-aliased
// grid-fitted text, the default pixel offset (pixel centres on whole world
// coordinates at scale 1). Null when GDI+ cannot draw on it. The fonts and
// string formats the frame uses live until closeDcCanvas.
Canvas* openDcCanvas(HDC dc);
void closeDcCanvas(Canvas* canvas);

} // namespace orvane
