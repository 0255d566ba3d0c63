// Path building and the common shapes, the same for every backend, so that
// both draw exactly the same geometry.
#include <algorithm>
#include <cmath>

#include "draw/canvas.h"
#include "draw/curve_path.h"

namespace orvane {

void moveTo(Path& path, PointF p) { path.ops.push_back({PathOp::Move, p, {}, {}}); }
void lineTo(Path& path, PointF p) { path.ops.push_back({PathOp::Line, p, {}, {}}); }
void cubicTo(Path& path, PointF c1, PointF c2, PointF end)
{
    path.ops.push_back({PathOp::Cubic, c1, c2, end});
}
void arcTo(Path& path, RectF box, float startDegrees, float sweepDegrees)
{
    // An arc reuses the three points of an op for its box origin, its box size and its pair of
    // angles in degrees, so code reading the ops must unpack them in this order.
    path.ops.push_back({PathOp::Arc, {box.x, box.y}, {box.w, box.h}, {startDegrees, sweepDegrees}});
}
void closeFigure(Path& path) { path.ops.push_back({PathOp::Close, {}, {}, {}}); }

void addRectangle(Path& path, RectF r)
{
    moveTo(path, {r.x, r.y});
    lineTo(path, {r.x + r.w, r.y});
    lineTo(path, {r.x + r.w, r.y + r.h});
    lineTo(path, {r.x, r.y + r.h});
    closeFigure(path);
}

void addEllipse(Path& path, RectF box)
{
    // The figure starts at the middle of the right side, which is where angle 0 lies, so the arc
    // begins at the current point and no joining line appears.
    moveTo(path, {box.x + box.w, box.y + 0.5f * box.h});
    arcTo(path, box, 0.0f, 360.0f);
    closeFigure(path);
}

void addCircle(Path& path, PointF centre, float radius)
{
    addEllipse(path, {centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius});
}

void addRoundedRect(Path& path, RectF r, float radius)
{
    // The corner diameter is limited by the shorter side: a 100 by 20 box with radius 15 gets
    // min(30, 100, 20) = 20, which rounds its short ends into half circles. Tiny, zero and
    // negative values draw a plain rectangle.
    const float d = std::min({2.0f * radius, r.w, r.h});
    if (d <= 0.5f) {
        addRectangle(path, r);
        return;
    }
    // Starts where the first arc does, at 180 degrees, then goes round by way of the top edge. No
    // lines are recorded between the corners; the straight edges come from joining one arc's end
    // to the next one's start.
    moveTo(path, {r.x, r.y + 0.5f * d});
    arcTo(path, {r.x, r.y, d, d}, 180.0f, 90.0f);
    arcTo(path, {r.x + r.w - d, r.y, d, d}, 270.0f, 90.0f);
    arcTo(path, {r.x + r.w - d, r.y + r.h - d, d, d}, 0.0f, 90.0f);
    arcTo(path, {r.x, r.y + r.h - d, d, d}, 90.0f, 90.0f);
    closeFigure(path);
}

// A cardinal spline is a chain of cubic Bezier segments; segment i from P[i]
// to P[i+1] has its control points a third of the tension along the chords
// P[i+1] - P[i-1] and P[i+2] - P[i], with the end points standing in for the
// missing neighbours.
void addCardinalSpline(Path& path, const PointF* p, int count, float tension)
{
    if (count < 1) return;
    // Joins on to a path already begun, whereas addPolyline starts a new figure each time.
    if (path.ops.empty()) moveTo(path, p[0]);
    else lineTo(path, p[0]);
    // With tension 0.5, k is 1/6: for x values 0, 30, 60 the first segment has its control points
    // at 0 + 30/6 = 5 and 30 - 60/6 = 20.
    const float k = tension / 3.0f;
    for (int i = 0; i + 1 < count; ++i) {
        const PointF before = p[std::max(i - 1, 0)];
        const PointF after = p[std::min(i + 2, count - 1)];
        const PointF c1{p[i].x + k * (p[i + 1].x - before.x), p[i].y + k * (p[i + 1].y - before.y)};
        const PointF c2{p[i + 1].x - k * (after.x - p[i].x), p[i + 1].y - k * (after.y - p[i].y)};
        cubicTo(path, c1, c2, p[i + 1]);
    }
}

void addPolyline(Path& path, const PointF* p, int count)
{
    if (count < 1) return;
    moveTo(path, p[0]);
    for (int i = 1; i < count; ++i) lineTo(path, p[i]);
}

void addCurve(Path& path, const Curve& curve)
{
    // Zero, negative and NaN tensions all take the straight-line branch.
    if (curve.tension > 0.0f) addCardinalSpline(path, curve.points, curve.count, curve.tension);
    else addPolyline(path, curve.points, curve.count);
}

void strokeCurveAsPath(Canvas& canvas, const Curve& curve, const Pen& pen)
{
    Path path;
    addCurve(path, curve);
    strokePath(canvas, path, pen);
}

void fillCurveAreaAsPath(Canvas& canvas, const Curve& curve, float baseline, const Paint& paint)
{
    // Fewer than two points enclose no area, and the indexing below needs at least one.
    if (curve.count < 2) return;
    Path path;
    addCurve(path, curve);
    // Runs from the last point to the baseline, back along it to below the first point, and lets
    // the closing line form the remaining side.
    lineTo(path, {curve.points[curve.count - 1].x, baseline});
    lineTo(path, {curve.points[0].x, baseline});
    closeFigure(path);
    fillPath(canvas, path, paint);
}

void fillRect(Canvas& canvas, RectF r, const Paint& paint)
{
    Path path;
    addRectangle(path, r);
    fillPath(canvas, path, paint);
}

void strokeLine(Canvas& canvas, PointF a, PointF b, const Pen& pen)
{
    Path path;
    moveTo(path, a);
    lineTo(path, b);
    strokePath(canvas, path, pen);
}

void fillEllipse(Canvas& canvas, RectF box, const Paint& paint)
{
    Path path;
    addEllipse(path, box);
    fillPath(canvas, path, paint);
}

void strokeEllipse(Canvas& canvas, RectF box, const Pen& pen)
{
    Path path;
    addEllipse(path, box);
    strokePath(canvas, path, pen);
}

void strokeArc(Canvas& canvas, RectF box, float startDegrees, float sweepDegrees, const Pen& pen)
{
    Path path;
    const float a = startDegrees * float(kPi) / 180.0f;
    // The move must land on the arc's own start, or a stray line would be stroked to it. In a box
    // of 100 by 50 at the origin, 90 degrees gives x = 50 * (1 + 0) = 50 and y = 25 * (1 + 1) =
    // 50, the middle of the bottom edge.
    moveTo(path, {box.x + 0.5f * box.w * (1.0f + std::cos(a)), box.y + 0.5f * box.h * (1.0f + std::sin(a))});
    arcTo(path, box, startDegrees, sweepDegrees);
    strokePath(canvas, path, pen);
}

} // namespace orvane
