// The drawing seam on GDI+ (the flat interface of gdiplus.dll): paths, fills,
// pens, clipping, the world scale and bitmaps, plus the start-up and the
// frame canvas on a device context. Text is in text_gdiplus.cpp.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "draw/curve_path.h"
#include "draw/gdiplus/gdiplus_canvas.h"
#include "draw/gdiplus/gdiplus_internal.h"
#include "platform/frame_memory.h"
#include "platform/win32/top_down_dib.h"
#include "shield/fault_injection.h"

namespace orvane {

namespace {

using Gdiplus::GpBrush;
using Gdiplus::GpPath;
using Gdiplus::GpPen;
using Gdiplus::GpPointF;

constexpr double kDegrees = kPi / 180.0;

// The point of an arc's ellipse that lies in the direction of `degrees`
// from its centre (GDI+ measures arc angles so, not along the ellipse's
// parameter).
PointF ellipsePointToward(const PathOp& op, double degrees)
{
    const double a = 0.5 * op.b.x, b = 0.5 * op.b.y, angle = degrees * kDegrees;
    const double t = std::atan2(a * std::sin(angle), b * std::cos(angle));
    return {float(op.a.x + a + a * std::cos(t)), float(op.a.y + b + b * std::sin(t))};
}

// How far the chords of a flattened arc may stray from it, in pixels.
constexpr double kArcTolerancePixels = 0.05;
constexpr int kMaxArcSegments = 1024;

// The number of chords that keep an arc of this sweep within the tolerance at
// the canvas's scale.
int arcSegments(const PathOp& op, float scaleX, float scaleY)
{
    const double radius = std::max(0.5 * op.b.x * std::fabs(scaleX), 0.5 * op.b.y * std::fabs(scaleY));
    const double sweep = std::fabs(double(op.c.y)) * kDegrees;
    if (!(radius > kArcTolerancePixels) || !(sweep > 0.0)) return 1;
    const double step = 2.0 * std::acos(1.0 - kArcTolerancePixels / radius);
    return int(std::clamp(std::ceil(sweep / step), 1.0, double(kMaxArcSegments)));
}

// Replays the figures into a GDI+ path. Runs of lines and runs of curves go
// in as one call each. Arcs go in as chords flattened here: Wine's GDI+
// turns an arc into Beziers whose last piece, for a sweep just past a
// quarter turn, is so short that its round cap gets no direction and its
// flattening recurses until the stack runs out. For the same reason no
// figure gets two points closer than a thousandth of a pixel: the round and
// square caps of a zero-length end segment are undefined there.
class PathBuilder {
public:
    PathBuilder(GpPath* path, float scaleX, float scaleY) : path_(path), scaleX_(scaleX), scaleY_(scaleY) {}

    void replay(const Path& source)
    {
        for (const PathOp& op : source.ops) {
            switch (op.kind) {
            case PathOp::Move:
                flush();
                gdip::GdipStartPathFigure(path_);
                figureOpen_ = false;
                current_ = figureStart_ = op.a;
                haveCurrent_ = true;
                break;
            case PathOp::Line:
                if (!haveCurrent_) {
                    current_ = figureStart_ = op.a;
                    haveCurrent_ = true;
                    break;
                }
                lineTo(op.a);
                break;
            case PathOp::Cubic:
                if (!haveCurrent_) {
                    current_ = figureStart_ = op.a;
                    haveCurrent_ = true;
                }
                if (apart(current_, op.a) || apart(current_, op.b) || apart(current_, op.c)) {
                    begin(Run::Curves);
                    points_.push_back({op.a.x, op.a.y});
                    points_.push_back({op.b.x, op.b.y});
                    points_.push_back({op.c.x, op.c.y});
                    current_ = op.c;
                }
                break;
            case PathOp::Arc: addArc(op); break;
            case PathOp::Close:
                // The closing segment joins the figure's end to its start; an
                // end on the start itself would be a segment of no length.
                if (run_ == Run::Lines && points_.size() > 2 && !apart(current_, figureStart_)) points_.pop_back();
                flush();
                gdip::GdipClosePathFigure(path_);
                figureOpen_ = false;
                current_ = figureStart_;
                break;
            }
        }
        flush();
    }

private:
    enum class Run { None, Lines, Curves };

    // Points closer than this in pixels count as one.
    bool apart(PointF p, PointF q) const
    {
        const float dx = (p.x - q.x) * scaleX_, dy = (p.y - q.y) * scaleY_;
        return dx * dx + dy * dy > 1e-6f;
    }

    // Starts a run of this kind. Curves begin at the current point; lines
    // begin there only in a new figure, and otherwise continue the figure
    // from its last point without repeating it.
    void begin(Run kind)
    {
        if (run_ == kind) return;
        flush();
        run_ = kind;
        if (kind == Run::Curves || !figureOpen_) points_.push_back({current_.x, current_.y});
    }

    void lineTo(PointF p)
    {
        if (!apart(current_, p)) return;
        begin(Run::Lines);
        points_.push_back({p.x, p.y});
        current_ = p;
    }

    void flush()
    {
        const int count = int(points_.size());
        bool added = false;
        if (run_ == Run::Lines && count >= (figureOpen_ ? 1 : 2))
            added = gdip::GdipAddPathLine2(path_, points_.data(), count) == Gdiplus::Ok;
        if (run_ == Run::Curves && count >= 4)
            added = gdip::GdipAddPathBeziers(path_, points_.data(), count) == Gdiplus::Ok;
        figureOpen_ = figureOpen_ || added;
        points_.clear();
        run_ = Run::None;
    }

    // The arc as chords, joined to the current point by a line.
    void addArc(const PathOp& op)
    {
        if (!(op.b.x > 0.0f) || !(op.b.y > 0.0f)) return;
        const PointF start = ellipsePointToward(op, op.c.x);
        if (!haveCurrent_) {
            current_ = figureStart_ = start;
            haveCurrent_ = true;
        } else {
            lineTo(start);
        }
        const int segments = arcSegments(op, scaleX_, scaleY_);
        for (int i = 1; i <= segments; ++i) {
            lineTo(ellipsePointToward(op, double(op.c.x) + double(op.c.y) * double(i) / double(segments)));
        }
    }

    GpPath* path_;
    float scaleX_, scaleY_;
    std::vector<GpPointF> points_;
    Run run_ = Run::None;
    PointF current_;
    PointF figureStart_;
    bool haveCurrent_ = false;
    bool figureOpen_ = false; // the GDI+ figure has points already
};

GpPath* makePath(const Canvas& canvas, const Path& source)
{
    GpPath* path = nullptr;
    if (gdip::GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok) return nullptr;
    PathBuilder(path, canvas.scaleX, canvas.scaleY).replay(source);
    return path;
}

// A linear gradient padded with its end colours: GDI+ only tiles a line
// brush, so the brush's line is stretched over everything the shape covers
// (its bounds, grown by `margin`) and a blend keeps the end colours outside
// the gradient's own stretch.
GpBrush* makeLineBrush(const Paint& paint, const Gdiplus::RectF& bounds, float margin)
{
    const double dx = paint.end.x - paint.start.x, dy = paint.end.y - paint.start.y;
    const double length2 = dx * dx + dy * dy;
    GpBrush* brush = nullptr;
    if (length2 < 1e-12) {
        gdip::GdipCreateSolidFill(paint.to, reinterpret_cast<Gdiplus::GpSolidFill**>(&brush));
        return brush;
    }
    double low = 0.0, high = 1.0;
    const double corners[4][2] = {{bounds.X - margin, bounds.Y - margin},
                                  {bounds.X + bounds.Width + margin, bounds.Y - margin},
                                  {bounds.X - margin, bounds.Y + bounds.Height + margin},
                                  {bounds.X + bounds.Width + margin, bounds.Y + bounds.Height + margin}};
    for (const auto& c : corners) {
        const double t = ((c[0] - paint.start.x) * dx + (c[1] - paint.start.y) * dy) / length2;
        low = std::min(low, t);
        high = std::max(high, t);
    }
    low -= 0.01;
    high += 0.01;
    const GpPointF from{float(paint.start.x + low * dx), float(paint.start.y + low * dy)};
    const GpPointF to{float(paint.start.x + high * dx), float(paint.start.y + high * dy)};
    Gdiplus::GpLineGradient* line = nullptr;
    if (gdip::GdipCreateLineBrush(&from, &to, paint.from, paint.to, Gdiplus::WrapModeTile, &line) != Gdiplus::Ok)
        return nullptr;
    const double span = high - low;
    const float factors[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float positions[4] = {0.0f, float(-low / span), float((1.0 - low) / span), 1.0f};
    gdip::GdipSetLineBlend(line, factors, positions, 4);
    return line;
}

GpBrush* makeBrush(const Paint& paint, GpPath* path, float margin)
{
    GpBrush* brush = nullptr;
    if (!paint.gradient) {
        gdip::GdipCreateSolidFill(paint.from, reinterpret_cast<Gdiplus::GpSolidFill**>(&brush));
        return brush;
    }
    Gdiplus::RectF bounds{};
    gdip::GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr);
    return makeLineBrush(paint, bounds, margin);
}

GpPen* makePen(const Pen& pen, GpPath* path)
{
    GpPen* gpPen = nullptr;
    if (pen.paint.gradient) {
        GpBrush* brush = makeBrush(pen.paint, path, pen.width);
        if (!brush) return nullptr;
        gdip::GdipCreatePen2(brush, pen.width, Gdiplus::UnitWorld, &gpPen);
        gdip::GdipDeleteBrush(brush); // the pen keeps its own copy
    } else {
        gdip::GdipCreatePen1(pen.paint.from, pen.width, Gdiplus::UnitWorld, &gpPen);
    }
    if (!gpPen) return nullptr;
    const Gdiplus::LineCap cap = pen.roundCaps ? Gdiplus::LineCapRound : Gdiplus::LineCapFlat;
    gdip::GdipSetPenLineCap197819(gpPen, cap, cap, pen.roundCaps ? Gdiplus::DashCapRound : Gdiplus::DashCapFlat);
    gdip::GdipSetPenLineJoin(gpPen, pen.roundJoins ? Gdiplus::LineJoinRound : Gdiplus::LineJoinMiter);
    if (pen.dash == Dash::Dashed) gdip::GdipSetPenDashStyle(gpPen, Gdiplus::DashStyleDash);
    if (pen.dash == Dash::Dotted) gdip::GdipSetPenDashStyle(gpPen, Gdiplus::DashStyleDot);
    return gpPen;
}

void applyTransform(Canvas& canvas)
{
    gdip::GdipResetWorldTransform(canvas.graphics);
    gdip::GdipScaleWorldTransform(canvas.graphics, canvas.scaleX, canvas.scaleY, Gdiplus::MatrixOrderPrepend);
}

Canvas* wrapGraphics(GpGraphics* graphics, CanvasBitmap* target)
{
    auto* canvas = new (std::nothrow) Canvas;
    if (!canvas) {
        gdip::GdipDeleteGraphics(graphics);
        return nullptr;
    }
    canvas->graphics = graphics;
    canvas->target = target;
    return canvas;
}

void closeCanvas(Canvas* canvas)
{
    if (!canvas) return;
    releaseTextResources(canvas->text);
    gdip::GdipDeleteGraphics(canvas->graphics);
    delete canvas;
}

// The settings of a window frame: anti-aliased shapes and grid-fitted
// anti-aliased text, the default pixel offset.
void useFrameSettings(GpGraphics* graphics)
{
    gdip::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
    gdip::GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAliasGridFit);
}

GpGraphics* bitmapGraphics(CanvasBitmap& bitmap)
{
    GpGraphics* graphics = nullptr;
    if (gdip::GdipGetImageGraphicsContext(bitmap.image, &graphics) != Gdiplus::Ok) return nullptr;
    gdip::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighQuality);
    gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighQuality);
    gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    gdip::GdipSetCompositingQuality(graphics, Gdiplus::CompositingQualityHighQuality);
    gdip::GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    return graphics;
}

} // namespace

bool startGdiplus(uintptr_t& token)
{
    Gdiplus::GdiplusStartupInput input; // version 1, no callback, nothing suppressed
    ULONG_PTR started = 0;
    if (Gdiplus::GdiplusStartup(&started, &input, nullptr) != Gdiplus::Ok) return false;
    token = uintptr_t(started);
    return true;
}

void stopGdiplus(uintptr_t token) { Gdiplus::GdiplusShutdown(ULONG_PTR(token)); }

Canvas* openDcCanvas(HDC dc)
{
    GpGraphics* graphics = nullptr;
    if (!dc || gdip::GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok) return nullptr;
    useFrameSettings(graphics);
    return wrapGraphics(graphics, nullptr);
}

void closeDcCanvas(Canvas* canvas) { closeCanvas(canvas); }

void fillPath(Canvas& canvas, const Path& path, const Paint& paint)
{
    probeDrawingCall();
    GpPath* gpPath = makePath(canvas, path);
    if (!gpPath) return;
    if (GpBrush* brush = makeBrush(paint, gpPath, 1.0f)) {
        gdip::GdipFillPath(canvas.graphics, brush, gpPath);
        gdip::GdipDeleteBrush(brush);
    }
    gdip::GdipDeletePath(gpPath);
}

void strokePath(Canvas& canvas, const Path& path, const Pen& pen)
{
    probeDrawingCall();
    GpPath* gpPath = makePath(canvas, path);
    if (!gpPath) return;
    if (GpPen* gpPen = makePen(pen, gpPath)) {
        gdip::GdipDrawPath(canvas.graphics, gpPen, gpPath);
        gdip::GdipDeletePen(gpPen);
    }
    gdip::GdipDeletePath(gpPath);
}

// GDI+ has no faster route for graphs than its paths.
void strokeCurve(Canvas& canvas, const Curve& curve, const Pen& pen) { strokeCurveAsPath(canvas, curve, pen); }

void fillCurveArea(Canvas& canvas, const Curve& curve, float baseline, const Paint& paint)
{
    fillCurveAreaAsPath(canvas, curve, baseline, paint);
}

void fillEllipseRadial(Canvas& canvas, RectF box, Argb centre, Argb surround)
{
    probeDrawingCall();
    if (box.w <= 0.0f || box.h <= 0.0f) return;
    GpPath* path = nullptr;
    if (gdip::GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok) return;
    gdip::GdipAddPathEllipse(path, box.x, box.y, box.w, box.h);
    Gdiplus::GpPathGradient* brush = nullptr;
    if (gdip::GdipCreatePathGradientFromPath(path, &brush) == Gdiplus::Ok) {
        gdip::GdipSetPathGradientCenterColor(brush, centre);
        const GpPointF middle{box.x + 0.5f * box.w, box.y + 0.5f * box.h};
        gdip::GdipSetPathGradientCenterPoint(brush, &middle);
        const Gdiplus::ARGB edge = surround;
        INT count = 1;
        gdip::GdipSetPathGradientSurroundColorsWithCount(brush, &edge, &count);
        gdip::GdipFillPath(canvas.graphics, brush, path);
        gdip::GdipDeleteBrush(brush);
    }
    gdip::GdipDeletePath(path);
}

namespace {

struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The pixels of the bitmap that r (world units) touches. Pixel centres lie
// on whole device coordinates (the default offset): pixel i covers i - 0.5
// to i + 0.5.
PixelBox touchedPixels(const Canvas& canvas, const CanvasBitmap& bitmap, RectF r)
{
    const float x1 = r.x * canvas.scaleX, x2 = (r.x + r.w) * canvas.scaleX;
    const float y1 = r.y * canvas.scaleY, y2 = (r.y + r.h) * canvas.scaleY;
    PixelBox box;
    box.left = std::max(int(std::floor(std::min(x1, x2) + 0.5f)), 0);
    box.top = std::max(int(std::floor(std::min(y1, y2) + 0.5f)), 0);
    box.right = std::min(int(std::ceil(std::max(x1, x2) + 0.5f)), bitmap.width);
    box.bottom = std::min(int(std::ceil(std::max(y1, y2) + 0.5f)), bitmap.height);
    return box;
}

} // namespace

void clearRect(Canvas& canvas, RectF r)
{
    if (!canvas.target) return;
    CanvasBitmap& target = *canvas.target;
    gdip::GdipFlush(canvas.graphics, Gdiplus::FlushIntentionSync);
    const PixelBox box = touchedPixels(canvas, target, r);
    for (int y = box.top; y < box.bottom && box.left < box.right; ++y)
        std::memset(target.pixels + size_t(y) * size_t(target.width) + size_t(box.left), 0,
                    size_t(box.right - box.left) * 4);
}

void copyBitmapRect(Canvas& canvas, const CanvasBitmap& bitmap, RectF r)
{
    if (!canvas.target || canvas.target->width != bitmap.width || canvas.target->height != bitmap.height) return;
    CanvasBitmap& target = *canvas.target;
    gdip::GdipFlush(canvas.graphics, Gdiplus::FlushIntentionSync);
    const PixelBox box = touchedPixels(canvas, target, r);
    for (int y = box.top; y < box.bottom && box.left < box.right; ++y) {
        const size_t at = size_t(y) * size_t(target.width) + size_t(box.left);
        std::memcpy(target.pixels + at, bitmap.pixels + at, size_t(box.right - box.left) * 4);
    }
}

void pushClip(Canvas& canvas, RectF r)
{
    Gdiplus::GraphicsState state = 0;
    if (gdip::GdipSaveGraphics(canvas.graphics, &state) != Gdiplus::Ok) return;
    canvas.clips.push_back(state);
    gdip::GdipSetClipRect(canvas.graphics, r.x, r.y, r.w, r.h, Gdiplus::CombineModeIntersect);
}

void popClip(Canvas& canvas)
{
    if (canvas.clips.empty()) return;
    gdip::GdipRestoreGraphics(canvas.graphics, canvas.clips.back());
    canvas.clips.pop_back();
    applyTransform(canvas); // the saved state holds the scale of its time
}

void setWorldScale(Canvas& canvas, float sx, float sy)
{
    canvas.scaleX = sx;
    canvas.scaleY = sy;
    applyTransform(canvas);
}

namespace {

void releasePixels(CanvasBitmap& bitmap)
{
    if (bitmap.frameMemory) releaseFrameMemory(bitmap.pixels, bitmap.bytes);
    else std::free(bitmap.pixels);
    bitmap.pixels = nullptr;
}

} // namespace

CanvasBitmap* createBitmap(int w, int h)
{
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return nullptr;
    auto* bitmap = new (std::nothrow) CanvasBitmap;
    if (!bitmap) return nullptr;
    bitmap->width = w;
    bitmap->height = h;
    bitmap->bytes = size_t(w) * size_t(h) * 4;
    bitmap->frameMemory = bitmap->bytes >= kFrameMemoryThreshold;
    bitmap->pixels = static_cast<uint32_t*>(bitmap->frameMemory ? allocateFrameMemory(bitmap->bytes)
                                                                : std::calloc(bitmap->bytes, 1));
    if (!bitmap->pixels
        || gdip::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(bitmap->pixels),
                                           &bitmap->image)
               != Gdiplus::Ok) {
        releasePixels(*bitmap);
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

void destroyBitmap(CanvasBitmap* bitmap)
{
    if (!bitmap) return;
    if (bitmap->image) gdip::GdipDisposeImage(bitmap->image);
    releasePixels(*bitmap);
    delete bitmap;
}

int bitmapWidth(const CanvasBitmap& bitmap) { return bitmap.width; }
int bitmapHeight(const CanvasBitmap& bitmap) { return bitmap.height; }

const uint32_t* bitmapPixels(const CanvasBitmap& bitmap, int& stridePixels)
{
    stridePixels = bitmap.width;
    return bitmap.pixels;
}

Canvas* openBitmapCanvas(CanvasBitmap& bitmap)
{
    GpGraphics* graphics = bitmapGraphics(bitmap);
    return graphics ? wrapGraphics(graphics, &bitmap) : nullptr;
}

void closeBitmapCanvas(Canvas* canvas) { closeCanvas(canvas); }

Canvas* openLayerCanvas(CanvasBitmap& bitmap)
{
    GpGraphics* graphics = nullptr;
    if (gdip::GdipGetImageGraphicsContext(bitmap.image, &graphics) != Gdiplus::Ok) return nullptr;
    useFrameSettings(graphics);
    return wrapGraphics(graphics, &bitmap);
}

void closeLayerCanvas(Canvas* canvas) { closeCanvas(canvas); }

CanvasBitmap* resampledBitmap(const CanvasBitmap& source, int w, int h)
{
    CanvasBitmap* out = createBitmap(w, h);
    if (!out) return nullptr;
    GpGraphics* graphics = bitmapGraphics(*out);
    if (!graphics) {
        destroyBitmap(out);
        return nullptr;
    }
    gdip::GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceCopy);
    gdip::GdipDrawImageRectI(graphics, source.image, 0, 0, w, h);
    gdip::GdipDeleteGraphics(graphics);
    return out;
}

void drawBitmap(Canvas& canvas, const CanvasBitmap& bitmap, RectF dest)
{
    if (dest.w <= 0.0f || dest.h <= 0.0f) return;
    // Bitmaps sit on the pixel grid itself, not on the grid of pixel centres
    // that paths use under the default offset; one that lands on whole
    // pixels at its own size is copied pixel for pixel.
    Gdiplus::PixelOffsetMode offset = Gdiplus::PixelOffsetModeDefault;
    Gdiplus::InterpolationMode interpolation = Gdiplus::InterpolationModeDefault;
    gdip::GdipGetPixelOffsetMode(canvas.graphics, &offset);
    gdip::GdipGetInterpolationMode(canvas.graphics, &interpolation);
    const float x = dest.x * canvas.scaleX, y = dest.y * canvas.scaleY;
    const bool exact = std::fabs(dest.w * canvas.scaleX - float(bitmap.width)) < 0.01f
                    && std::fabs(dest.h * canvas.scaleY - float(bitmap.height)) < 0.01f
                    && std::fabs(x - std::round(x)) < 0.01f && std::fabs(y - std::round(y)) < 0.01f;
    gdip::GdipSetPixelOffsetMode(canvas.graphics, Gdiplus::PixelOffsetModeHalf);
    if (exact) gdip::GdipSetInterpolationMode(canvas.graphics, Gdiplus::InterpolationModeNearestNeighbor);
    gdip::GdipDrawImageRect(canvas.graphics, bitmap.image, dest.x, dest.y, dest.w, dest.h);
    gdip::GdipSetPixelOffsetMode(canvas.graphics, offset);
    if (exact) gdip::GdipSetInterpolationMode(canvas.graphics, interpolation);
}

void copyBitmap(Canvas& canvas, const CanvasBitmap& bitmap)
{
    gdip::GdipFlush(canvas.graphics, Gdiplus::FlushIntentionSync);
    if (canvas.target) {
        if (canvas.target->bytes == bitmap.bytes) std::memcpy(canvas.target->pixels, bitmap.pixels, bitmap.bytes);
        return;
    }
    HDC dc = nullptr;
    if (gdip::GdipGetDC(canvas.graphics, &dc) != Gdiplus::Ok) return;
    const BITMAPINFO info = topDownInfo(bitmap.width, bitmap.height);
    SetDIBitsToDevice(dc, 0, 0, DWORD(bitmap.width), DWORD(bitmap.height), 0, 0, 0, UINT(bitmap.height),
                      bitmap.pixels, &info, DIB_RGB_COLORS);
    gdip::GdipReleaseDC(canvas.graphics, dc);
}

} // namespace orvane
