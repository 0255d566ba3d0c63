/*
 * Paints editor frames into an off-screen bitmap while audio runs through a plug-in instance in
 * the same process. applyPictureState puts the requested look into the instance; runWithEditorOpen
 * then pulls blocks from a feed, processes them and calls paintPicture at the repaint interval
 * near the end; writeRawFrameTo turns the finished pixels into bytes. Setting and painting share
 * the instance's editor state, so the state has to be applied before the first paint.
 */
#include "snapshot/editor_picture.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <unistd.h>
#include <vector>

#include "draw/cairo/cairo_canvas.h"
#include "editor/editor_events.h"
#include "editor/editor_paint.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

constexpr double kFrameSeconds = 0.020;   // the editor's repaint timer
constexpr double kPaintedTailSeconds = 0.5;

// Little-endian, which is also BGRA order for a pixel 0xAARRGGBB.
void putLe32(std::vector<unsigned char>& bytes, uint32_t v)
{
    bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

} // namespace

void pictureSize(const PictureState& state, int& width, int& height)
{
    // Each side falls back on its own: a width of 800 with height 0 gives 800 by the scaled design
    // height. Adding 0.5 before floor rounds to the nearest pixel.
    const float scale = state.compact ? kCompactScale : 1.0f;
    width = state.width > 0 ? state.width : int(std::floor(float(kDesignWidth) * scale + 0.5f));
    height = state.height > 0 ? state.height : int(std::floor(float(kDesignHeight) * scale + 0.5f));
}

void applyPictureState(PluginInstance& instance, const PictureState& state)
{
    EditorState& editor = instance.editor;
    editor.selectedBand = std::clamp(state.selectedBand, 0, kBandCount - 1);
    editor.vaultOpen = state.vaultOpen;
    if (state.vaultCategory >= 0) editor.vaultCategory.store(state.vaultCategory);
    editor.compact = state.compact;
    editor.editorScale = state.compact ? kCompactScale : 1.0f;
    if (state.shieldTripped) instance.shieldTripped.store(true);
    if (state.pointer.x >= 0) { // as if the pointer had moved there: every hover look follows
        EditorEvent move;
        // Sent last, so that the event handler sees the band, vault and scale already set.
        move.kind = EditorEventKind::Move;
        move.x = state.pointer.x;
        move.y = state.pointer.y;
        handleEditorEvent(instance, move);
    }
}

void paintPicture(PluginInstance& instance, CanvasBitmap& bitmap)
{
    Canvas* canvas = openFrameCanvas(bitmap);
    paintEditorFrame(instance, *canvas, bitmapWidth(bitmap), bitmapHeight(bitmap));
    closeFrameCanvas(canvas);
}

bool runWithEditorOpen(PluginInstance& instance, const AudioFeed& feed, int64_t totalFrames,
                       int blockFrames, double sampleRate, CanvasBitmap& bitmap)
{
    VstEffectRecord* effect = instance.effect;
    std::vector<float> left(static_cast<size_t>(blockFrames)), right(static_cast<size_t>(blockFrames));
    // Input and output are the same buffers: each block is processed in place and then overwritten
    // by the next one.
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {left.data(), right.data()};
    const int64_t frameStep = std::max<int64_t>(1, std::llround(kFrameSeconds * sampleRate));
    // At 48000 Hz the step is 960 frames and the tail 24000, so a run of 144000 frames starts
    // painting at 120000. For a run shorter than the tail this is negative, and nextPaint starts
    // at 0 instead.
    const int64_t paintFrom = totalFrames - std::llround(kPaintedTailSeconds * sampleRate);
    int64_t done = 0, nextPaint = std::max<int64_t>(paintFrom, 0);
    while (done < totalFrames) {
        const int want = int(std::min<int64_t>(blockFrames, totalFrames - done));
        const int got = feed(left.data(), right.data(), want);
        if (got < 0) return false;
        // A feed that ends early is no error; the frames so far count as the whole run.
        if (got == 0) break;
        effect->processReplacing(effect, in, out, got);
        done += got;
        // A loop, since one block can span several repaints: at 8000 Hz the step is 160 frames,
        // less than a block of 512.
        while (done >= nextPaint && nextPaint <= totalFrames) {
            paintPicture(instance, bitmap);
            nextPaint += frameStep;
        }
    }
    return true;
}

bool writeRawFrameTo(const CanvasBitmap& bitmap, int fd)
{
    const int w = bitmapWidth(bitmap), h = bitmapHeight(bitmap);
    std::vector<unsigned char> bytes;
    bytes.reserve(8 + size_t(w) * size_t(h) * 4);
    putLe32(bytes, uint32_t(w));
    putLe32(bytes, uint32_t(h));
    int stride = 0;
    // The stride counts pixels and may exceed the width; only the first w pixels of each row are
    // written.
    const uint32_t* pixels = bitmapPixels(bitmap, stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) putLe32(bytes, pixels[size_t(y) * size_t(stride) + size_t(x)]);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is tried again, and a partial one continues from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace orvane
