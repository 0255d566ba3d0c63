// The drawing seam: everything the editor paints goes through these free
// functions. Exactly one backend is linked: GDI+ in the Windows plug-in,
// Cairo with Pango in the Linux plug-in and the picture tools. Coordinates
// are in the canvas's world units (the editor's design units once
// setWorldScale has been called); colours are 0xAARRGGBB, not premultiplied.
//
// Angles follow the screen: degrees, clockwise from the positive x axis with
// y pointing down, so 90 is straight down and 270 straight up.
//
// All of it runs on the thread that owns the window or the picture; nothing
// here is shared between threads.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane {

using Argb = uint32_t;

constexpr double kPi = 3.14159265358979323846;

// Colour c with its alpha byte replaced by a.
constexpr Argb withAlpha(Argb c, uint32_t a) { return (c & 0x00FFFFFFu) | ((a & 0xFFu) << 24); }

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
};

struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// What a fill or a pen is painted with: one colour, or a linear gradient from
// `from` at `start` to `to` at `end`, padded with the end colours beyond.
struct Paint {
    bool gradient = false;
    Argb from = 0;
    Argb to = 0;
    PointF start;
    PointF end;
};

inline Paint solid(Argb c) { return Paint{false, c, c, {}, {}}; }
inline Paint linear(PointF start, Argb from, PointF end, Argb to)
{
    return Paint{true, from, to, start, end};
}
// A vertical gradient from y0 to y1 (the usual panel and plot fill).
inline Paint vertical(float y0, Argb from, float y1, Argb to)
{
    return linear({0.0f, y0}, from, {0.0f, y1}, to);
}

enum class Dash : uint8_t { Solid, Dashed, Dotted };

struct Pen {
    Paint paint;
    float width = 1.0f;
    bool roundCaps = false;
    bool roundJoins = false;
    Dash dash = Dash::Solid;
};

inline Pen pen(Argb c, float width) { return Pen{solid(c), width, false, false, Dash::Solid}; }
inline Pen roundPen(Argb c, float width) { return Pen{solid(c), width, true, true, Dash::Solid}; }

// A path as a plain list of figures; built by the painting, read by the
// backend. Arcs are elliptical arcs inside a bounding box; like a GDI+ path,
// an arc or line that does not start at the current point is joined to it by
// a straight line.
struct PathOp {
    enum Kind : uint8_t { Move, Line, Cubic, Arc, Close } kind;
    PointF a; // Move, Line: the point; Cubic: first control point; Arc: box origin
    PointF b; // Cubic: second control point; Arc: box width and height
    PointF c; // Cubic: end point; Arc: start angle and sweep, in degrees
};

struct Path {
    std::vector<PathOp> ops;
};

void moveTo(Path& path, PointF p);
void lineTo(Path& path, PointF p);
void cubicTo(Path& path, PointF c1, PointF c2, PointF end);
void arcTo(Path& path, RectF box, float startDegrees, float sweepDegrees);
void closeFigure(Path& path);

// Whole figures.
void addRectangle(Path& path, RectF r);
void addEllipse(Path& path, RectF box);
void addCircle(Path& path, PointF centre, float radius);
// Corner diameter d = min(2 radius, w, h); a plain rectangle when d <= 0.5.
void addRoundedRect(Path& path, RectF r, float radius);
// A cardinal spline through the points (as GDI+ draws one with this tension),
// continuing the current figure, or starting one when the path is empty.
void addCardinalSpline(Path& path, const PointF* points, int count, float tension);
// An open polyline through the points.
void addPolyline(Path& path, const PointF* points, int count);

struct Canvas;       // backend-defined
struct CanvasBitmap; // backend-defined

void fillPath(Canvas& canvas, const Path& path, const Paint& paint);
void strokePath(Canvas& canvas, const Path& path, const Pen& pen);

// The common shapes, through the two calls above or a faster backend route.
void fillRect(Canvas& canvas, RectF r, const Paint& paint);
void strokeLine(Canvas& canvas, PointF a, PointF b, const Pen& pen);
void fillEllipse(Canvas& canvas, RectF box, const Paint& paint);
void strokeEllipse(Canvas& canvas, RectF box, const Pen& pen);
void strokeArc(Canvas& canvas, RectF box, float startDegrees, float sweepDegrees, const Pen& pen);

// A graph of a function: points with increasing x, joined by straight lines
// (tension 0) or by a cardinal spline of that tension, as addPolyline and
// addCardinalSpline join them. The editor's response curves and spectra are
// such graphs; a backend may draw them on a faster route than a general
// path, with the same look (caps and joins do not show on a smooth graph).
struct Curve {
    const PointF* points = nullptr;
    int count = 0;
    float tension = 0.0f;
};
void strokeCurve(Canvas& canvas, const Curve& curve, const Pen& pen);
// The area between the curve and the horizontal line y = baseline.
void fillCurveArea(Canvas& canvas, const Curve& curve, float baseline, const Paint& paint);

// An ellipse filled like a GDI+ path gradient on it: `centre` at its centre,
// `surround` at its edge, interpolated along each radius.
void fillEllipseRadial(Canvas& canvas, RectF box, Argb centre, Argb surround);

// Text. Families are looked up by name; when one is not installed the generic
// sans-serif family stands in (the generic monospace one for a monospace font).
struct Font {
    const char* family = "Segoe UI";
    float size = 10.0f; // em height in world units
    bool bold = false;
    bool monospace = false;
};

enum class Align : uint8_t { Near, Centre, Far };
enum class Trim : uint8_t { None, EllipsisCharacter, EllipsisWord };

struct TextStyle {
    Font font;
    Argb colour = 0xFFFFFFFFu;
    Align horizontal = Align::Near;
    Align vertical = Align::Near;
    bool wrap = false; // wrap at word boundaries inside the box
    Trim trim = Trim::None;
};

// UTF-8 text laid out in `box` and clipped to it.
void drawText(Canvas& canvas, std::string_view text, RectF box, const TextStyle& style);
// Text with no layout box: Near puts its top left corner at `at`, Centre
// centres it on `at` along that axis.
void drawTextAt(Canvas& canvas, std::string_view text, PointF at, const TextStyle& style);

// Makes every pixel that r (world units) touches transparent: for repainting
// part of a layer in place. On a bitmap canvas.
void clearRect(Canvas& canvas, RectF r);

// Replaces every pixel that r (world units) touches with the same pixel of
// the bitmap, which has the canvas's size. On a bitmap canvas.
void copyBitmapRect(Canvas& canvas, const CanvasBitmap& bitmap, RectF r);

// Clipping to a rectangle, nested; pops restore the previous clip.
void pushClip(Canvas& canvas, RectF r);
void popClip(Canvas& canvas);

// The world transform: world units times (sx, sy) are pixels. Replaces any
// earlier scale.
void setWorldScale(Canvas& canvas, float sx, float sy);

// Bitmaps: 32-bit premultiplied ARGB, rows top-down.
struct CanvasBitmap; // backend-defined

// A bitmap of w x h pixels cleared to transparent; null on failure.
CanvasBitmap* createBitmap(int w, int h);
void destroyBitmap(CanvasBitmap* bitmap);
int bitmapWidth(const CanvasBitmap& bitmap);
int bitmapHeight(const CanvasBitmap& bitmap);
// The pixels, and the distance between rows in pixels.
const uint32_t* bitmapPixels(const CanvasBitmap& bitmap, int& stridePixels);

// A canvas that draws into the bitmap with high-quality anti-aliasing and
// half-pixel offset, in pixel units; close it before the bitmap is used.
Canvas* openBitmapCanvas(CanvasBitmap& bitmap);
void closeBitmapCanvas(Canvas* canvas);

// A canvas that draws into the bitmap exactly as a window frame's canvas
// draws (the same anti-aliasing and pixel grid), for layers of a frame that
// are painted once and then copied into every frame.
Canvas* openLayerCanvas(CanvasBitmap& bitmap);
void closeLayerCanvas(Canvas* canvas);

// A copy scaled to w x h with high-quality bicubic filtering; null on failure.
CanvasBitmap* resampledBitmap(const CanvasBitmap& source, int w, int h);

// Draws the whole bitmap into `dest` (world units); a bitmap of the canvas's
// own pixel size drawn over the whole world is copied pixel for pixel.
void drawBitmap(Canvas& canvas, const CanvasBitmap& bitmap, RectF dest);

// Replaces every pixel of the canvas's target with the bitmap's, which has
// the target's size: the cheapest way to start a frame from a layer.
void copyBitmap(Canvas& canvas, const CanvasBitmap& bitmap);

} // namespace orvane
