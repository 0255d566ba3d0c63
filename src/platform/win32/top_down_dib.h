// 32-bit pixels with top-down rows in GDI: the editor's back buffer, the
// frame canvas's copies, and the programs that capture or paint editor
// frames. Any thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orvane {

// The header of w x h pixels of 0xAARRGGBB, row after row from the top.
inline BITMAPINFO topDownInfo(int w, int h)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A w x h bitmap of those pixels for `dc`, which are at *bits; null on
// failure.
inline HBITMAP createTopDownDib(HDC dc, int w, int h, void** bits)
{
    const BITMAPINFO info = topDownInfo(w, h);
    *bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

} // namespace orvane
