// The drawing seam on Cairo: paths, fills, pens, clipping, the world scale
// and bitmaps. Text is in text_cairo.cpp.
#include <cairo.h>

#include <cmath>

#include "draw/cairo/cairo_canvas.h"
#include "draw/cairo/cairo_canvas_internal.h"

namespace orvane {

namespace {

constexpr double kDegrees = kPi / 180.0;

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
    if (!paint.gradient) {
        setSourceColour(cr, paint.from);
        return nullptr;
    }
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(paint.start.x, paint.start.y, paint.end.x, paint.end.y);
    addStop(pattern, 0.0, paint.from);
    addStop(pattern, 1.0, paint.to);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    return pattern;
}

// An elliptical arc in its bounding box, joined to the current point by a
// line as a GDI+ path joins it.
void replayArc(cairo_t* cr, const PathOp& op)
{
    const double w = op.b.x, h = op.b.y;
    if (w <= 0.0 || h <= 0.0) return;
    const double start = op.c.x * kDegrees;
    const double end = (op.c.x + op.c.y) * kDegrees;
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, op.a.x + 0.5 * w, op.a.y + 0.5 * h);
    cairo_scale(cr, 0.5 * w, 0.5 * h);
    if (op.c.y >= 0.0f) cairo_arc(cr, 0.0, 0.0, 1.0, start, end);
    else cairo_arc_negative(cr, 0.0, 0.0, 1.0, start, end);
    cairo_set_matrix(cr, &saved);
}

void replayPath(cairo_t* cr, const Path& path)
{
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
    if (dash == Dash::Solid) {
        cairo_set_dash(cr, nullptr, 0, 0.0);
        return;
    }
    const double on = (dash == Dash::Dashed ? 3.0 : 1.0) * width;
    const double pattern[2] = {on, width};
    cairo_set_dash(cr, pattern, 2, 0.0);
}

void applyTransform(Canvas& canvas)
{
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, canvas.pixelOffset, canvas.pixelOffset);
    cairo_matrix_scale(&m, canvas.scaleX, canvas.scaleY);
    cairo_set_matrix(canvas.cr, &m);
}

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
    if (!canvas) return;
    while (canvas->clipDepth > 0) popClip(*canvas);
    cairo_destroy(canvas->cr);
    delete canvas;
}

} // namespace

void fillPath(Canvas& canvas, const Path& path, const Paint& paint)
{
    cairo_t* cr = canvas.cr;
    replayPath(cr, path);
    cairo_pattern_t* pattern = setSource(cr, paint);
    cairo_fill(cr);
    if (pattern) cairo_pattern_destroy(pattern);
}

void strokePath(Canvas& canvas, const Path& path, const Pen& pen)
{
    cairo_t* cr = canvas.cr;
    replayPath(cr, path);
    cairo_pattern_t* pattern = setSource(cr, pen.paint);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, pen.roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, pen.roundJoins ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    setDash(cr, pen.dash, pen.width);
    cairo_stroke(cr);
    if (pattern) cairo_pattern_destroy(pattern);
}

void fillEllipseRadial(Canvas& canvas, RectF box, Argb centre, Argb surround)
{
    if (box.w <= 0.0f || box.h <= 0.0f) return;
    cairo_t* cr = canvas.cr;
    cairo_save(cr);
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

void pushClip(Canvas& canvas, RectF r)
{
    cairo_save(canvas.cr);
    cairo_new_path(canvas.cr);
    cairo_rectangle(canvas.cr, r.x, r.y, r.w, r.h);
    cairo_clip(canvas.cr);
    ++canvas.clipDepth;
}

void popClip(Canvas& canvas)
{
    if (canvas.clipDepth <= 0) return;
    cairo_restore(canvas.cr);
    --canvas.clipDepth;
}

void setWorldScale(Canvas& canvas, float sx, float sy)
{
    canvas.scaleX = sx;
    canvas.scaleY = sy;
    applyTransform(canvas);
}

CanvasBitmap* createBitmap(int w, int h)
{
    if (w < 1 || h < 1) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return new CanvasBitmap{surface};
}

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
    cairo_surface_flush(bitmap.surface);
    stridePixels = cairo_image_surface_get_stride(bitmap.surface) / 4;
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(bitmap.surface));
}

Canvas* openBitmapCanvas(CanvasBitmap& bitmap) { return openCanvas(bitmap, 0.0, CAIRO_ANTIALIAS_BEST); }
void closeBitmapCanvas(Canvas* canvas) { closeCanvas(canvas); }

Canvas* openFrameCanvas(CanvasBitmap& bitmap) { return openCanvas(bitmap, 0.5, CAIRO_ANTIALIAS_DEFAULT); }
void closeFrameCanvas(Canvas* canvas) { closeCanvas(canvas); }

Canvas* openLayerCanvas(CanvasBitmap& bitmap) { return openFrameCanvas(bitmap); }
void closeLayerCanvas(Canvas* canvas) { closeFrameCanvas(canvas); }

CanvasBitmap* resampledBitmap(const CanvasBitmap& source, int w, int h)
{
    CanvasBitmap* out = createBitmap(w, h);
    if (!out) return nullptr;
    cairo_t* cr = cairo_create(out->surface);
    cairo_scale(cr, double(w) / bitmapWidth(source), double(h) / bitmapHeight(source));
    cairo_set_source_surface(cr, source.surface, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

void drawBitmap(Canvas& canvas, const CanvasBitmap& bitmap, RectF dest)
{
    const int w = bitmapWidth(bitmap), h = bitmapHeight(bitmap);
    if (w < 1 || h < 1 || dest.w <= 0.0f || dest.h <= 0.0f) return;
    cairo_t* cr = canvas.cr;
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

cairo_surface_t* bitmapSurface(CanvasBitmap& bitmap) { return bitmap.surface; }

bool writeBitmapPng(const CanvasBitmap& bitmap, const std::string& path)
{
    cairo_surface_flush(bitmap.surface);
    return cairo_surface_write_to_png(bitmap.surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

CanvasBitmap* readBitmapPng(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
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
    cairo_surface_destroy(surface);
    return out;
}

} // namespace orvane
