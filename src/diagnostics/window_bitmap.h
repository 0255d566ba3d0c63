// The editor's last frame as a 24-bit Windows bitmap file: a 14-byte file
// header, a 40-byte BITMAPINFOHEADER, then rows of blue, green and red bytes,
// bottom row first, each padded to a multiple of four bytes.
// Window thread (the frame belongs to the window).
#pragma once

#include <string>

#include "platform/window.h"

namespace orvane {

// The file's bytes; empty when the frame has no pixels or is too large.
std::string encodeWindowBitmap(const FramePixels& frame);

// Writes the file, replacing an older one whole; false (and no file left
// behind) when there is no frame or it cannot be written.
bool saveWindowBitmap(const FramePixels* frame, const std::string& path);

} // namespace orvane
