// A 32-bit DIB section with top-down rows, as the editor's back buffer and
// the programs that capture or paint editor frames use it. Any thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orvane {

// A w x h bitmap for `dc` whose pixels (0xAARRGGBB, row after row from the
// top) are at *bits; null on failure.
inline HBITMAP createTopDownDib(HDC dc, int w, int h, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

} // namespace orvane
