/*
 * Encodes a frame of 32-bit pixels as a bitmap file in memory, then hands the finished bytes to an
 * atomic file replacement. An empty string is the encoder's sign of refusal, and in that case the
 * save step leaves the disk untouched.
 */
#include "diagnostics/window_bitmap.h"

#include "platform/platform.h"

namespace orvane {

namespace {

// At the limit a row takes 49152 bytes and the image 805306368, which fits uint32_t.
constexpr int kMaxSide = 16384; // far beyond any editor; keeps every size inside 32 bits
constexpr uint32_t kHeadersSize = 14 + 40;

// Least significant byte first, as the bitmap format requires on every host.
void put16(std::string& out, size_t at, uint32_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, size_t at, uint32_t v)
{
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

} // namespace

std::string encodeWindowBitmap(const FramePixels& frame)
{
    const int w = frame.width, h = frame.height;
    if (!frame.rows || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || frame.stridePixels < w) return {};
    // Rounds up to whole 32-bit words: 5 pixels are 120 bits, so 16 bytes, the last staying zero.
    const uint32_t stride = ((uint32_t(w) * 24 + 31) / 32) * 4;
    const uint32_t imageSize = stride * uint32_t(h);
    std::string file(kHeadersSize + imageSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, kHeadersSize + imageSize);
    put32(file, 10, kHeadersSize);
    put32(file, 14, 40);
    put32(file, 18, uint32_t(w));
    put32(file, 22, uint32_t(h)); // positive: bottom-up rows
    put16(file, 26, 1);
    put16(file, 28, 24);
    put32(file, 34, imageSize);   // compression, resolutions and colour counts stay 0
    for (int row = 0; row < h; ++row) {
        // The frame's last row goes first into the file.
        const uint32_t* source = frame.rows + size_t(h - 1 - row) * size_t(frame.stridePixels);
        char* out = &file[kHeadersSize + size_t(row) * stride];
        for (int x = 0; x < w; ++x) {
            const uint32_t p = source[x];
            *out++ = static_cast<char>(p & 0xFF);         // blue
            *out++ = static_cast<char>((p >> 8) & 0xFF);  // green
            *out++ = static_cast<char>((p >> 16) & 0xFF); // red
        }
    }
    return file;
}

bool saveWindowBitmap(const FramePixels* frame, const std::string& path)
{
    if (!frame) return false;
    const std::string file = encodeWindowBitmap(*frame);
    return !file.empty() && replaceFileAtomically(path, file);
}

} // namespace orvane
