// Premultiplied ARGB32 arithmetic as pixman does it, two channels at a time
// (red and blue, then alpha and green), each product divided by 255 with
// correct rounding: the backend's own pixel routes give the bytes Cairo's
// OVER gives.
#pragma once

#include <cstdint>

namespace orvane {

// The colour at coverage/256 (0..256).
inline uint32_t scaleBy(uint32_t c, uint32_t coverage)
{
    const uint32_t rb = ((c & 0x00FF00FFu) * coverage >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((c >> 8) & 0x00FF00FFu) * coverage) & 0xFF00FF00u;
    return rb | ag;
}

// src OVER dst.
inline uint32_t over(uint32_t dst, uint32_t src)
{
    const uint32_t keep = 255u - (src >> 24);
    uint32_t rb = (dst & 0x00FF00FFu) * keep + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag); // no carry: each channel of src is at most its alpha
}

} // namespace orvane
