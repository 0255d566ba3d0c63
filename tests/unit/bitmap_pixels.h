// A canvas bitmap's pixels as one row-major array without the row padding,
// for comparing whole pictures in the editor tests.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/canvas.h"

inline std::vector<uint32_t> pixelsOf(const orvane::CanvasBitmap& bitmap)
{
    int stride = 0;
    const uint32_t* rows = orvane::bitmapPixels(bitmap, stride);
    std::vector<uint32_t> out;
    for (int y = 0; y < orvane::bitmapHeight(bitmap); ++y)
        out.insert(out.end(), rows + size_t(y) * stride, rows + size_t(y) * stride + orvane::bitmapWidth(bitmap));
    return out;
}
