// The Cairo backend's faster routes draw what its general routes draw: the
// column renderer for curves and the row-filled image for vertical
// gradients, compared with Cairo's own rasteriser and gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "draw/cairo/cairo_canvas.h"
#include "draw/curve_path.h"

using namespace orvane;

namespace {

// Both figures are in colour steps from 0 to 255. They stay zero when the two pictures agree or
// when neither leaves a mark. The tests bound the mean to show overall agreement and the largest
// to limit any single pixel.
struct Difference {
    double mean = 0.0; // per channel, over the pixels either picture touched
    int largest = 0;
};

// Both callbacks draw on equal bitmaps with the same scale, background and clip, so a difference
// can come only from the callbacks. They work in a 1240 x 760 world, whatever the scale; 0.8 gives
// a bitmap of 992 x 608.
Difference compare(const std::function<void(Canvas&)>& a, const std::function<void(Canvas&)>& b, float scale)
{
    const int w = int(1240 * scale), h = int(760 * scale);
    CanvasBitmap* pa = createBitmap(w, h);
    CanvasBitmap* pb = createBitmap(w, h);
    for (CanvasBitmap* bitmap : {pa, pb}) {
        Canvas* g = openFrameCanvas(*bitmap);
        setWorldScale(*g, scale, scale);
        // Being opaque, this colour can be looked for unchanged in the finished pixels. The skip
        // in the counting loop repeats it and has to change with it.
        fillRect(*g, {0, 0, 1240, 760}, solid(0xFF101114));
        pushClip(*g, {59, 87, 1124, 422});
        (bitmap == pa ? a : b)(*g);
        popClip(*g);
        closeFrameCanvas(g);
    }
    int sa = 0, sb = 0;
    const uint32_t* x = bitmapPixels(*pa, sa);
    const uint32_t* y = bitmapPixels(*pb, sb);
    Difference d;
    long touched = 0;
    double sum = 0.0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // The strides count pixels, not bytes, and each bitmap reports its own.
            const uint32_t u = x[size_t(row) * size_t(sa) + size_t(col)], v = y[size_t(row) * size_t(sb) + size_t(col)];
            // Without this skip, the large empty area would pull the mean towards zero and hide a
            // badly drawn thin line.
            if (u == 0xFF101114u && v == 0xFF101114u) continue;
            ++touched;
            for (int shift = 0; shift < 24; shift += 8) {
                const int diff = std::abs(int((u >> shift) & 0xFF) - int((v >> shift) & 0xFF));
                sum += diff;
                d.largest = std::max(d.largest, diff);
            }
        }
    // Each touched pixel adds three channels, so one pixel off by 3, 0 and 6 gives a mean of 3.
    // Two untouched pictures would otherwise divide by zero.
    d.mean = touched ? sum / (3.0 * double(touched)) : 0.0;
    destroyBitmap(pa);
    destroyBitmap(pb);
    return d;
}

// The points run evenly from x = 58 to 1184, one unit beyond the clip on either side, so the
// line's ends stay out of the comparison. The wobble repeats about every eight points, and a
// larger one makes steeper segments.
struct Graph {
    PointF points[128];
    explicit Graph(float wobble)
    {
        for (int k = 0; k < 128; ++k)
            points[k] = {58.0f + 1126.0f * float(k) / 127.0f,
                         300.0f + 90.0f * std::sin(float(k) * 0.07f) + wobble * std::sin(float(k) * 0.8f)};
    }
};

TEST(CairoCurves, ColumnRendererMatchesThePathRoute)
{
    const Graph smooth(6.0f), rough(40.0f);
    const struct { const char* what; const Graph* graph; float tension; Pen pen; float scale; } cases[] = {
        {"thin spline", &smooth, 0.35f, roundPen(0xEEEEAE5C, 1.35f), 1.0f},
        {"glow spline", &smooth, 0.35f, roundPen(0x52DA8E3A, 5.8f), 1.0f},
        {"steep polyline", &rough, 0.0f, roundPen(0xF5EAECF0, 2.5f), 1.0f},
        {"compact", &smooth, 0.35f, roundPen(0xEEEEAE5C, 1.35f), 0.8f},
    };
    for (const auto& c : cases) {
        const Curve curve{c.graph->points, 128, c.tension};
        const Difference d = compare([&](Canvas& g) { strokeCurve(g, curve, c.pen); },
                                     [&](Canvas& g) { strokeCurveAsPath(g, curve, c.pen); }, c.scale);
        EXPECT_LT(d.mean, 6.0) << c.what;
        // Single edge pixels differ where the two samplings put a thin edge a
        // fraction of a pixel apart; the means show the pictures agree.
        EXPECT_LT(d.largest, 160) << c.what;
    }
    // The area reaches down to 510 while the clip ends at 509, so its bottom edge is not compared.
    // With alpha at most 0x4C, edge differences are weaker than for the lines, which allows
    // tighter limits.
    const Curve curve{smooth.points, 128, 0.35f};
    const Paint fade = vertical(200.0f, 0x4CDA8E3A, 510.0f, 0x00DA8E3A);
    const Difference area = compare([&](Canvas& g) { fillCurveArea(g, curve, 510.0f, fade); },
                                    [&](Canvas& g) { fillCurveAreaAsPath(g, curve, 510.0f, fade); }, 1.0f);
    EXPECT_LT(area.mean, 0.5);
    EXPECT_LT(area.largest, 40);
}

TEST(CairoCurves, DashesAndDotsLeaveGaps)
{
    // Without wobble the slow wave of 90 units remains, so the line is not horizontal.
    const Graph flat(0.0f);
    for (Dash dash : {Dash::Dashed, Dash::Dotted}) {
        Pen p = pen(0xFFFFFFFF, 1.0f);
        p.dash = dash;
        const Curve curve{flat.points, 128, 0.0f};
        const Difference d = compare([&](Canvas& g) { strokeCurve(g, curve, p); },
                                     [&](Canvas& g) { strokeCurve(g, curve, pen(0xFFFFFFFF, 1.0f)); }, 1.0f);
        // White over the background differs by at most 239, so more than 200 needs a pixel almost
        // fully lit in one picture and almost bare in the other. Softer dash edges alone would not
        // reach it.
        EXPECT_GT(d.largest, 200) << int(dash); // somewhere the solid line is where the dashed one is not
    }
}

TEST(CairoGradients, VerticalGradientsMatchCairosOwn)
{
    const Paint gradient = vertical(90.0f, 0xFF27292E, 130.0f, 0x801A1C20);
    const Difference d = compare(
        [&](Canvas& g) {
            // The left edge at 100.3 falls inside a pixel column, so partly covered edges and
            // rounded corners are compared along with the plain rows.
            Path p;
            addRoundedRect(p, {100.3f, 90.0f, 300.0f, 40.0f}, 3.8f);
            fillPath(g, p, gradient); // the row-filled image
        },
        [&](Canvas& g) {
            Path p;
            addRoundedRect(p, {100.3f, 90.0f, 300.0f, 40.0f}, 3.8f);
            Paint tilted = gradient; // a hair off vertical takes Cairo's own gradient
            tilted.end.x = 0.0001f;
            fillPath(g, p, tilted);
        },
        1.0f);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LE(d.largest, 3);
}

} // namespace
