// The drawing seam on Cairo: paths, fills, pens, clipping, the world scale
// and bitmaps. Text is in text_cairo.cpp.
#include <cairo.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "draw/cairo/cairo_canvas.h"
#include "draw/cairo/cairo_canvas_internal.h"
#include "platform/frame_memory.h"
#include "shield/fault_injection.h"

namespace orvane {

namespace {

constexpr double kDegrees = kPi / 180.0;

// Argb holds alpha in its top byte. Cairo wants straight components from 0 to 1 and multiplies by
// alpha itself.
void setSourceColour(cairo_t* cr, Argb c)
{
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

void addStop(cairo_pattern_t* pattern, double offset, Argb c)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((c >> 16) & 0xFF) / 255.0,
                                      ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                      ((c >> 24) & 0xFF) / 255.0);
}

// Sets the paint as the source; a gradient pattern is returned for release.
cairo_pattern_t* setSource(cairo_t* cr, const Paint& paint)
{
    // A null return tells the caller there is nothing to release. For a gradient the context takes
    // its own reference, so the caller drops the returned one after drawing.
    if (!paint.gradient) {
        setSourceColour(cr, paint.from);
        return nullptr;
    }
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(paint.start.x, paint.start.y, paint.end.x, paint.end.y);
    addStop(pattern, 0.0, paint.from);
    addStop(pattern, 1.0, paint.to);
    // Beyond its two ends the gradient continues in the end colours; Cairo's default for gradients
    // is the same, but here it is fixed.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    return pattern;
}

// An elliptical arc in its bounding box, joined to the current point by a
// line as a GDI+ path joins it.
void replayArc(cairo_t* cr, const PathOp& op)
{
    // For an arc, a is the box's corner, b its size, and c holds the start angle and the sweep in
    // degrees. A box without area adds nothing to the path.
    const double w = op.b.x, h = op.b.y;
    if (w <= 0.0 || h <= 0.0) return;
    const double start = op.c.x * kDegrees;
    const double end = (op.c.x + op.c.y) * kDegrees;
    // Draws a unit circle through a stretched matrix, so angles are those before stretching: in a
    // 200 by 100 box, 45 degrees lies about 70.7 right and 35.4 down from the centre. The matrix
    // is put back before any stroke, otherwise the pen would be stretched too.
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, op.a.x + 0.5 * w, op.a.y + 0.5 * h);
    cairo_scale(cr, 0.5 * w, 0.5 * h);
    // cairo_arc raises an end angle below the start by full turns. From 90 with a sweep of -30 it
    // would run 330 degrees forward, so negative sweeps need the other call.
    if (op.c.y >= 0.0f) cairo_arc(cr, 0.0, 0.0, 1.0, start, end);
    else cairo_arc_negative(cr, 0.0, 0.0, 1.0, start, end);
    cairo_set_matrix(cr, &saved);
}

void replayPath(cairo_t* cr, const Path& path)
{
    // Drops whatever path the context still holds, so that only these operations are drawn.
    cairo_new_path(cr);
    for (const PathOp& op : path.ops) {
        switch (op.kind) {
        case PathOp::Move: cairo_move_to(cr, op.a.x, op.a.y); break;
        case PathOp::Line: cairo_line_to(cr, op.a.x, op.a.y); break;
        case PathOp::Cubic: cairo_curve_to(cr, op.a.x, op.a.y, op.b.x, op.b.y, op.c.x, op.c.y); break;
        case PathOp::Arc: replayArc(cr, op); break;
        case PathOp::Close: cairo_close_path(cr); break;
        }
    }
}

// GDI+ dash patterns, in pen widths: dash 3 on 1 off, dot 1 on 1 off.
void setDash(cairo_t* cr, Dash dash, double width)
{
    // The context keeps its dash between strokes, so a solid pen has to clear it.
    if (dash == Dash::Solid) {
        cairo_set_dash(cr, nullptr, 0, 0.0);
        return;
    }
    // A dashed pen of width 2 draws 6 units and skips 2.
    const double on = (dash == Dash::Dashed ? 3.0 : 1.0) * width;
    const double pattern[2] = {on, width};
    cairo_set_dash(cr, pattern, 2, 0.0);
}

// ARGB32 surfaces store colours already multiplied by alpha: alpha 128 with red 100 stores red 50.
// Each channel is clamped before rounding so it cannot spill into its neighbour.
uint32_t premultiplied(double a, double r, double g, double b)
{
    const auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 255.0))); };
    return (byte(a) << 24) | (byte(r * a / 255.0) << 16) | (byte(g * a / 255.0) << 8) | byte(b * a / 255.0);
}

// Pixman evaluates gradients pixel by pixel on its slow general path. A
// vertical gradient is constant along each device row, so it is filled far
// faster as an image of the fill's device bounds, written row by row with the
// colour at the row's pixel centres and composited at a whole-pixel offset.
// The path must be current; false when the paint is not such a gradient.
bool setVerticalGradientSource(cairo_t* cr, const Paint& paint, cairo_surface_t*& image)
{
    // Equal x values make the gradient vertical; equal y values are refused because the mix below
    // divides by their difference.
    if (!paint.gradient || paint.start.x != paint.end.x || paint.start.y == paint.end.y) return false;
    double x1, y1, x2, y2, cx1, cy1, cx2, cy2;
    // Limits the image to the part of the fill inside the clip. If nothing remains, the caller's
    // ordinary fill takes over and paints nothing.
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    x1 = std::max(x1, cx1), y1 = std::max(y1, cy1), x2 = std::min(x2, cx2), y2 = std::min(y2, cy2);
    if (x2 <= x1 || y2 <= y1) return false;
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    // Rounds outward to whole pixels: a fill from 10.3 to 20.2 gets rows 10 to 20, a height of 11.
    const int left = int(std::floor(std::min(x1, x2))), top = int(std::floor(std::min(y1, y2)));
    const int width = int(std::ceil(std::max(x1, x2))) - left, height = int(std::ceil(std::max(y1, y2))) - top;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status, and even a failed surface is destroyed.
    // The caller receives an image to release only with a true result.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        image = nullptr;
        return false;
    }
    uint32_t* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    // The stride is in bytes and may exceed the width, so rows are stepped in stride units of
    // four-byte pixels.
    const int stride = cairo_image_surface_get_stride(image) / 4;
    const auto channel = [](Argb c, int shift) { return double((c >> shift) & 0xFF); };
    for (int row = 0; row < height; ++row) {
        // The row's centre is taken back to user space, where the gradient's ends are given. The
        // clamp then matches the padded ends of an ordinary gradient: with ends at 0 and 100, a
        // centre at 25 gives t = 0.25, and one at -3 gives 0.
        double ux = 0.0, uy = top + row + 0.5;
        cairo_device_to_user(cr, &ux, &uy);
        const double t = std::clamp((uy - paint.start.y) / (paint.end.y - paint.start.y), 0.0, 1.0);
        // Mixes straight colours and multiplies by alpha afterwards, once per row.
        const auto mix = [&](int shift) { return channel(paint.from, shift) + t * (channel(paint.to, shift) - channel(paint.from, shift)); };
        const uint32_t pixel = premultiplied(mix(24), mix(16), mix(8), mix(0));
        std::fill_n(pixels + size_t(row) * size_t(stride), width, pixel);
    }
    // The pixels were written behind Cairo's back, so it must be told before it reads the surface.
    cairo_surface_mark_dirty(image);
    cairo_matrix_t world;
    cairo_get_matrix(cr, &world);
    // Cairo fixes a source's position with the matrix in force when it is set. Under the identity,
    // left and top are device pixels, and restoring the world matrix afterwards moves neither the
    // source nor the current path.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, image, left, top);
    cairo_set_matrix(cr, &world);
    return true;
}

void applyTransform(Canvas& canvas)
{
    cairo_matrix_t m;
    // A point is scaled first and shifted second, so the offset stays in device pixels: 10 at
    // scale 1.5 with offset 0.5 lands on 15.5.
    cairo_matrix_init_translate(&m, canvas.pixelOffset, canvas.pixelOffset);
    cairo_matrix_scale(&m, canvas.scaleX, canvas.scaleY);
    cairo_set_matrix(canvas.cr, &m);
}

// The caller owns the canvas until closeCanvas. The context holds its own reference to the
// bitmap's surface.
Canvas* openCanvas(CanvasBitmap& bitmap, double pixelOffset, cairo_antialias_t antialias)
{
    auto* canvas = new Canvas;
    canvas->cr = cairo_create(bitmap.surface);
    canvas->pixelOffset = pixelOffset;
    cairo_set_antialias(canvas->cr, antialias);
    cairo_set_fill_rule(canvas->cr, CAIRO_FILL_RULE_EVEN_ODD); // GDI+'s alternate fill mode
    cairo_set_miter_limit(canvas->cr, 10.0);
    applyTransform(*canvas);
    return canvas;
}

void closeCanvas(Canvas* canvas)
{
    // Accepts null. Clips still pushed are popped first, so each cairo_save meets its
    // cairo_restore before the context goes.
    if (!canvas) return;
    while (canvas->clipDepth > 0) popClip(*canvas);
    cairo_destroy(canvas->cr);
    delete canvas;
}

} // namespace

void fillPath(Canvas& canvas, const Path& path, const Paint& paint)
{
    probeDrawingCall();
    cairo_t* cr = canvas.cr;
    // The path has to be in place before the source is chosen, because the fast gradient route
    // measures it.
    replayPath(cr, path);
    cairo_surface_t* image = nullptr;
    // On success the source is already set and the image belongs to this function. The context
    // keeps a reference of its own, so releasing the image after the fill is enough.
    if (setVerticalGradientSource(cr, paint, image)) {
        cairo_fill(cr);
        cairo_surface_destroy(image);
        return;
    }
    cairo_pattern_t* pattern = setSource(cr, paint);
    cairo_fill(cr);
    if (pattern) cairo_pattern_destroy(pattern);
}

void strokePath(Canvas& canvas, const Path& path, const Pen& pen)
{
    probeDrawingCall();
    cairo_t* cr = canvas.cr;
    replayPath(cr, path);
    // Strokes use the general gradient: the row image is sized from the fill's extents, which do
    // not cover a pen's width.
    cairo_pattern_t* pattern = setSource(cr, pen.paint);
    // All pen settings are written on every stroke, since the context would otherwise carry over
    // those of the last pen.
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, pen.roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, pen.roundJoins ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    setDash(cr, pen.dash, pen.width);
    cairo_stroke(cr);
    if (pattern) cairo_pattern_destroy(pattern);
}

void fillEllipseRadial(Canvas& canvas, RectF box, Argb centre, Argb surround)
{
    probeDrawingCall();
    // A zero scale would make the matrix singular and put the whole context into an error state,
    // which stops all later drawing.
    if (box.w <= 0.0f || box.h <= 0.0f) return;
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
    // Circle and gradient are both defined on a unit circle under the same matrix, so the colours
    // stretch with the ellipse and the surround colour is reached exactly at its rim.
    cairo_translate(cr, box.x + 0.5 * box.w, box.y + 0.5 * box.h);
    cairo_scale(cr, 0.5 * box.w, 0.5 * box.h);
    cairo_new_path(cr);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * kPi);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    addStop(pattern, 0.0, centre);
    addStop(pattern, 1.0, surround);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

namespace {

// The pixels that r (world units) touches, on the canvas's target, as
// `apply` fills the current path: a rectangle of whole device pixels.
template <class Apply>
void onTouchedPixels(Canvas& canvas, RectF r, Apply apply)
{
    cairo_t* cr = canvas.cr;
    double x1 = r.x, y1 = r.y, x2 = r.x + r.w, y2 = r.y + r.h;
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    // Rounds outward, so a device span from 10.2 to 19.5 becomes 10 to 20. Whole-pixel edges leave
    // no partly covered pixels, which would otherwise be only partly cleared or copied.
    const double left = std::floor(std::min(x1, x2)), top = std::floor(std::min(y1, y2));
    const double right = std::ceil(std::max(x1, x2)), bottom = std::ceil(std::max(y1, y2));
    // Saved state lets the callback change operator and source freely. The clip stays in force, so
    // pixels outside it are not touched.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    apply(cr);
    cairo_restore(cr);
}

} // namespace

void clearRect(Canvas& canvas, RectF r)
{
    onTouchedPixels(canvas, r, [](cairo_t* cr) {
        // Makes the covered pixels fully transparent, whatever the source is.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
    });
}

void copyBitmapRect(Canvas& canvas, const CanvasBitmap& bitmap, RectF r)
{
    onTouchedPixels(canvas, r, [&](cairo_t* cr) {
        // Replaces the pixels, alpha included, instead of blending. The bitmap lies at the device
        // origin, so each pixel comes from the same position in it; r selects the region and does
        // not move it.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, bitmap.surface, 0.0, 0.0);
        cairo_fill(cr);
    });
}

// Keeps two records in step: Cairo's own clip and a box in device pixels. The box is cut with the
// one before it, so 0 to 100 followed by 50 to 150 gives 50 to 100; rectangles that do not meet
// leave a box whose right lies before its left, or bottom before top.
void pushClip(Canvas& canvas, RectF r)
{
    double x1 = r.x, y1 = r.y, x2 = r.x + r.w, y2 = r.y + r.h;
    cairo_user_to_device(canvas.cr, &x1, &y1);
    cairo_user_to_device(canvas.cr, &x2, &y2);
    // Read before the push, while the last entry is still the enclosing clip.
    DeviceBox box = deviceClip(canvas);
    box = {std::max(box.left, std::min(x1, x2)), std::max(box.top, std::min(y1, y2)),
           std::min(box.right, std::max(x1, x2)), std::min(box.bottom, std::max(y1, y2))};
    canvas.clips.push_back(box);
    cairo_save(canvas.cr);
    cairo_new_path(canvas.cr);
    cairo_rectangle(canvas.cr, r.x, r.y, r.w, r.h);
    cairo_clip(canvas.cr);
    ++canvas.clipDepth;
}

void popClip(Canvas& canvas)
{
    // A pop without a push is ignored, since a cairo_restore without its save would put the
    // context into an error state.
    if (canvas.clipDepth <= 0) return;
    cairo_restore(canvas.cr);
    --canvas.clipDepth;
    canvas.clips.pop_back();
}

DeviceBox deviceClip(const Canvas& canvas)
{
    // With no clip pushed, the whole image is the clip. A target that is not an image has no size
    // to ask for here and yields an empty box.
    if (!canvas.clips.empty()) return canvas.clips.back();
    cairo_surface_t* target = cairo_get_target(canvas.cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return {0, 0, 0, 0};
    return {0.0, 0.0, double(cairo_image_surface_get_width(target)), double(cairo_image_surface_get_height(target))};
}

void setWorldScale(Canvas& canvas, float sx, float sy)
{
    // Sets the scale anew; it does not multiply the one before. The values are kept because
    // drawBitmap needs them to undo the pixel offset.
    canvas.scaleX = sx;
    canvas.scaleY = sy;
    applyTransform(canvas);
}

namespace {

// The pages under a surface of frame memory, given back with the surface.
struct FramePages {
    void* memory;
    size_t bytes;
};
// Cairo identifies user data by the key's address; its content is not used.
const cairo_user_data_key_t kFramePagesKey{};

// Cairo calls this when the last reference to the surface goes, so the pages outlive any context
// still drawing on it.
void releaseFramePages(void* data)
{
    auto* pages = static_cast<FramePages*>(data);
    releaseFrameMemory(pages->memory, pages->bytes);
    delete pages;
}

// A surface over frame memory for a large bitmap; null when it cannot be made.
cairo_surface_t* frameMemorySurface(int w, int h)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    // Cairo returns -1 for a width it cannot handle.
    if (stride <= 0) return nullptr;
    const size_t bytes = size_t(stride) * size_t(h);
    // Null here also means that the bitmap is too small for frame memory; createBitmap then uses
    // Cairo's own allocation.
    if (bytes < kFrameMemoryThreshold) return nullptr;
    // If the record itself cannot be allocated, its initialiser does not run, so no pages are left
    // over.
    auto* pages = new (std::nothrow) FramePages{allocateFrameMemory(bytes), bytes};
    if (!pages || !pages->memory) {
        delete pages;
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pages->memory),
                                                                   CAIRO_FORMAT_ARGB32, w, h, stride);
    // Until the user data is attached, the pages belong to this function. On failure the surface
    // goes first, because it points into them, and then the pages are released by hand.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(surface, &kFramePagesKey, pages, releaseFramePages) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        releaseFramePages(pages);
        return nullptr;
    }
    return surface;
}

} // namespace

CanvasBitmap* createBitmap(int w, int h)
{
    if (w < 1 || h < 1) return nullptr;
    if (cairo_surface_t* surface = frameMemorySurface(w, h)) return new CanvasBitmap{surface};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return new CanvasBitmap{surface};
}

// Drops the bitmap's reference only; pixels go once no context holds the surface either. Null is
// accepted.
void destroyBitmap(CanvasBitmap* bitmap)
{
    if (!bitmap) return;
    cairo_surface_destroy(bitmap->surface);
    delete bitmap;
}

int bitmapWidth(const CanvasBitmap& bitmap) { return cairo_image_surface_get_width(bitmap.surface); }
int bitmapHeight(const CanvasBitmap& bitmap) { return cairo_image_surface_get_height(bitmap.surface); }

const uint32_t* bitmapPixels(const CanvasBitmap& bitmap, int& stridePixels)
{
    // Finishes pending drawing so that the memory holds the current picture. The pointer is
    // borrowed from the bitmap, and the colours in it are premultiplied.
    cairo_surface_flush(bitmap.surface);
    stridePixels = cairo_image_surface_get_stride(bitmap.surface) / 4;
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(bitmap.surface));
}

Canvas* openBitmapCanvas(CanvasBitmap& bitmap) { return openCanvas(bitmap, 0.0, CAIRO_ANTIALIAS_BEST); }
void closeBitmapCanvas(Canvas* canvas) { closeCanvas(canvas); }

// With the half-pixel offset at scale 1, a vertical line of width 1 at x = 10 covers device 10 to
// 11, one full column; without it, the line would be spread over two.
Canvas* openFrameCanvas(CanvasBitmap& bitmap) { return openCanvas(bitmap, 0.5, CAIRO_ANTIALIAS_DEFAULT); }
void closeFrameCanvas(Canvas* canvas) { closeCanvas(canvas); }

void presentBitmap(CanvasBitmap& bitmap, cairo_surface_t* target)
{
    cairo_t* cr = cairo_create(target);
    // Replaces the target's content instead of blending with it. Target pixels beyond the bitmap's
    // edges become transparent, as the source is empty there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bitmap.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

// Layers share the frame's pixel grid, so shapes drawn on either line up.
Canvas* openLayerCanvas(CanvasBitmap& bitmap) { return openFrameCanvas(bitmap); }
void closeLayerCanvas(Canvas* canvas) { closeFrameCanvas(canvas); }

CanvasBitmap* resampledBitmap(const CanvasBitmap& source, int w, int h)
{
    CanvasBitmap* out = createBitmap(w, h);
    if (!out) return nullptr;
    cairo_t* cr = cairo_create(out->surface);
    // Maps the whole source onto the new size: 200 pixels into 100 gives a factor of 0.5.
    cairo_scale(cr, double(w) / bitmapWidth(source), double(h) / bitmapHeight(source));
    cairo_set_source_surface(cr, source.surface, 0.0, 0.0);
    // The filter belongs to the source pattern, so it can be set only after the source surface.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

void drawBitmap(Canvas& canvas, const CanvasBitmap& bitmap, RectF dest)
{
    const int w = bitmapWidth(bitmap), h = bitmapHeight(bitmap);
    // Keeps zero out of the divisions and the scale below.
    if (w < 1 || h < 1 || dest.w <= 0.0f || dest.h <= 0.0f) return;
    cairo_t* cr = canvas.cr;
    // The shift is divided by the scale because the world matrix multiplies it again: at scale 2
    // with offset 0.5, x = 10 becomes 9.75 and lands on device pixel 20.
    cairo_save(cr);
    // Bitmaps sit on the pixel grid itself, not on the half-pixel-shifted
    // grid that paths use.
    cairo_translate(cr, dest.x - canvas.pixelOffset / canvas.scaleX,
                    dest.y - canvas.pixelOffset / canvas.scaleY);
    cairo_scale(cr, dest.w / w, dest.h / h);
    cairo_set_source_surface(cr, bitmap.surface, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void copyBitmap(Canvas& canvas, const CanvasBitmap& bitmap)
{
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
    // World scale and clip are both set aside, so the bitmap lands pixel for pixel at the target's
    // origin, even while clips are pushed. The restore brings both back.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bitmap.surface, 0.0, 0.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Borrowed: the caller must not destroy it, and takes a reference to keep it longer than the
// bitmap.
cairo_surface_t* bitmapSurface(CanvasBitmap& bitmap) { return bitmap.surface; }

bool writeBitmapPng(const CanvasBitmap& bitmap, const std::string& path)
{
    cairo_surface_flush(bitmap.surface);
    return cairo_surface_write_to_png(bitmap.surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool writeBitmapPngTo(const CanvasBitmap& bitmap, int fd)
{
    cairo_surface_flush(bitmap.surface);
    // Cairo hands over the PNG in pieces. One write may take only part of a piece, so the loop
    // continues with the rest; an interrupted call is repeated, and a result of zero counts as an
    // error so the loop cannot spin.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        const int out = *static_cast<int*>(closure);
        while (length > 0) {
            const ssize_t n = ::write(out, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
            data += n;
            length -= static_cast<unsigned int>(n);
        }
        return CAIRO_STATUS_SUCCESS;
    };
    return cairo_surface_write_to_png_stream(bitmap.surface, write, &fd) == CAIRO_STATUS_SUCCESS;
}

CanvasBitmap* readBitmapPng(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // A failed load still returns a surface, which carries the error and is released like any
    // other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // An ARGB32 surface passes straight to the new bitmap, which then owns it.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
        return new CanvasBitmap{surface};
    // Other formats (RGB24 from an opaque PNG) are copied into ARGB32.
    CanvasBitmap* out = createBitmap(cairo_image_surface_get_width(surface),
                                     cairo_image_surface_get_height(surface));
    if (out) {
        cairo_t* cr = cairo_create(out->surface);
        cairo_set_source_surface(cr, surface, 0.0, 0.0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // The loaded surface is released whether or not the copy could be made; a failed createBitmap
    // leaves out null for the caller.
    cairo_surface_destroy(surface);
    return out;
}

} // namespace orvane
