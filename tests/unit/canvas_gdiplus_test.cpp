// The GDI+ backend of the drawing seam, on small bitmaps: what the seam
// promises beyond what GDI+ does by itself (padded gradients, arcs joined to
// the current point, exact copies of frame-sized bitmaps, the font
// fallback), and the GDI+ behaviour it passes on (alternate filling,
// clipping of text to its box, the world scale, nested clips). Windows (Wine).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "draw/gdiplus/gdiplus_canvas.h"

using namespace orvane;

namespace {

class GdiplusCanvas : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startGdiplus(token)); }
    static void TearDownTestSuite() { stopGdiplus(token); }
    static uintptr_t token;
};
uintptr_t GdiplusCanvas::token = 0;

// A w x h bitmap painted through a layer canvas (the frame's settings).
struct Picture {
    CanvasBitmap* bitmap = nullptr;
    Picture(int w, int h, const std::function<void(Canvas&)>& paint) : bitmap(createBitmap(w, h))
    {
        if (!bitmap) return;
        Canvas* g = openLayerCanvas(*bitmap);
        if (g) paint(*g);
        closeLayerCanvas(g);
    }
    ~Picture() { destroyBitmap(bitmap); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    uint32_t at(int x, int y) const
    {
        int stride = 0;
        return bitmapPixels(*bitmap, stride)[size_t(y) * size_t(stride) + size_t(x)];
    }
    int painted(int x0, int y0, int x1, int y1) const // pixels not transparent in [x0, x1) x [y0, y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y) != 0;
        return n;
    }
    bool samePixels(const Picture& other) const
    {
        int sa = 0, sb = 0;
        const uint32_t* a = bitmapPixels(*bitmap, sa);
        const uint32_t* b = bitmapPixels(*other.bitmap, sb);
        for (int y = 0; y < bitmapHeight(*bitmap); ++y)
            for (int x = 0; x < bitmapWidth(*bitmap); ++x)
                if (a[size_t(y) * size_t(sa) + size_t(x)] != b[size_t(y) * size_t(sb) + size_t(x)]) return false;
        return true;
    }
};

bool closeTo(uint32_t pixel, uint32_t argb, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((pixel >> shift) & 0xFF) - int((argb >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

TEST_F(GdiplusCanvas, LinearGradientsArePaddedWithTheirEndColours)
{
    // The gradient covers only the middle of the shape: beyond its ends the
    // end colours, not GDI+'s tiling, which would wrap to the other end.
    Picture p(40, 40, [](Canvas& g) { fillRect(g, {0, 0, 40, 40}, vertical(10.0f, 0xFFFF0000, 30.0f, 0xFF0000FF)); });
    EXPECT_TRUE(closeTo(p.at(20, 1), 0xFFFF0000, 2)) << std::hex << p.at(20, 1);
    EXPECT_TRUE(closeTo(p.at(20, 38), 0xFF0000FF, 2)) << std::hex << p.at(20, 38);
    EXPECT_TRUE(closeTo(p.at(20, 20), 0xFF800080, 8)) << std::hex << p.at(20, 20);
    // A shape exactly the gradient's length keeps its end colours at its edges.
    Picture q(20, 20, [](Canvas& g) {
        fillRect(g, {0, 0, 20, 20}, linear({0, 0}, 0xFF00FF00, {20, 0}, 0xFF000000));
    });
    EXPECT_TRUE(closeTo(q.at(0, 10), 0xFF00FF00, 16)) << std::hex << q.at(0, 10);
    EXPECT_TRUE(closeTo(q.at(19, 10), 0xFF000000, 16)) << std::hex << q.at(19, 10);
}

TEST_F(GdiplusCanvas, PathsFillAlternatelyAndJoinArcsToTheCurrentPoint)
{
    Picture p(60, 40, [](Canvas& g) {
        Path frame; // two nested rectangles: the inner one is a hole
        addRectangle(frame, {2, 2, 20, 20});
        addRectangle(frame, {7, 7, 10, 10});
        fillPath(g, frame, solid(0xFFFFFFFF));
        Path joined; // a point, then a half circle that starts elsewhere
        moveTo(joined, {26, 30});
        arcTo(joined, {40, 20, 16, 16}, 180.0f, 180.0f);
        strokePath(g, joined, pen(0xFFFFFFFF, 2.0f));
    });
    EXPECT_EQ(p.at(4, 12), 0xFFFFFFFFu);
    EXPECT_EQ(p.at(12, 12), 0u);
    EXPECT_GT(p.painted(30, 27, 38, 30), 8); // the line from (26, 30) to the arc's start at (40, 28)
    EXPECT_GT(p.painted(46, 18, 50, 22), 2); // the arc's top
}

TEST_F(GdiplusCanvas, WorldScaleAndNestedClips)
{
    Picture p(40, 40, [](Canvas& g) {
        setWorldScale(g, 0.5f, 0.5f);
        pushClip(g, {0, 0, 60, 60});
        pushClip(g, {20, 20, 60, 60});
        fillRect(g, {0, 0, 80, 80}, solid(0xFFFFFFFF)); // only 10..30 (in pixels) inside both clips
        popClip(g);
        popClip(g);
        fillRect(g, {0, 70, 10, 10}, solid(0xFF00FF00)); // no clip left: pixels 0..5 x 35..40
    });
    EXPECT_EQ(p.at(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(p.at(5, 15), 0u);
    EXPECT_EQ(p.at(35, 15), 0u);
    EXPECT_EQ(p.at(2, 37), 0xFF00FF00u);
    EXPECT_EQ(p.at(7, 37), 0u);
}

TEST_F(GdiplusCanvas, BitmapsArePremultipliedAndFrameSizedCopiesExact)
{
    EXPECT_EQ(createBitmap(0, 4), nullptr);
    EXPECT_EQ(createBitmap(4, -1), nullptr);
    Picture half(8, 8, [](Canvas& g) { fillRect(g, {0, 0, 8, 8}, solid(0x80FF0000)); });
    EXPECT_TRUE(closeTo(half.at(4, 4), 0x80800000, 1)) << std::hex << half.at(4, 4);

    // A pattern copied by a frame-sized drawBitmap under a scaled world, and
    // by copyBitmap, comes out pixel for pixel.
    Picture pattern(50, 30, [](Canvas& g) {
        fillRect(g, {0, 0, 50, 30}, solid(0xFF102030));
        fillEllipse(g, {5, 5, 30, 20}, linear({5, 5}, 0xC0FF8040, {35, 25}, 0x40FFFFFF));
        drawText(g, "Ab", {30, 2, 18, 14}, TextStyle{});
    });
    Picture drawn(50, 30, [&](Canvas& g) {
        setWorldScale(g, 50.0f / 1240.0f, 30.0f / 760.0f);
        drawBitmap(g, *pattern.bitmap, {0, 0, 1240, 760});
    });
    Picture copied(50, 30, [&](Canvas& g) {
        fillRect(g, {0, 0, 50, 30}, solid(0xFFFFFFFF));
        copyBitmap(g, *pattern.bitmap);
    });
    EXPECT_TRUE(drawn.samePixels(pattern));
    EXPECT_TRUE(copied.samePixels(pattern));

    CanvasBitmap* small = resampledBitmap(*pattern.bitmap, 25, 15);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(bitmapWidth(*small), 25);
    EXPECT_EQ(bitmapHeight(*small), 15);
    destroyBitmap(small);
}

TEST_F(GdiplusCanvas, TextStaysInItsBoxAndMissingFamiliesFallBack)
{
    TextStyle style;
    style.font = Font{"Segoe UI", 12.0f, true, false};
    style.horizontal = Align::Centre;
    style.vertical = Align::Centre;
    for (Trim trim : {Trim::None, Trim::EllipsisCharacter, Trim::EllipsisWord}) {
        style.trim = trim;
        Picture p(80, 40, [&](Canvas& g) { drawText(g, "WWWWWWWWWWWWWWWW", {20, 10, 40, 18}, style); });
        EXPECT_GT(p.painted(20, 10, 60, 28), 20) << int(trim);
        EXPECT_EQ(p.painted(0, 0, 80, 40) - p.painted(20, 10, 60, 28), 0) << int(trim);
    }
    // Text at a point: Centre centres it on the point.
    Picture centred(80, 30, [&](Canvas& g) { drawTextAt(g, "MM", {40, 15}, style); });
    EXPECT_GT(centred.painted(25, 0, 40, 30), 10);
    EXPECT_GT(centred.painted(40, 0, 55, 30), 10);
    EXPECT_EQ(centred.painted(0, 0, 20, 30) + centred.painted(60, 0, 80, 30), 0);

    // A family that is not installed draws as the generic sans-serif one.
    const auto draw = [&](const char* family, bool monospace) {
        return [=](Canvas& g) {
            TextStyle s;
            s.font = Font{family, 12.0f, false, monospace};
            drawTextAt(g, "Fallback 0123", {2, 2}, s);
        };
    };
    Picture missing(120, 24, draw("No Such Family Anywhere", false));
    Picture generic(120, 24, draw("", false));
    EXPECT_GT(missing.painted(0, 0, 120, 24), 30);
    EXPECT_TRUE(missing.samePixels(generic));
    Picture missingMono(120, 24, draw("No Such Family Anywhere", true));
    Picture genericMono(120, 24, draw("", true));
    EXPECT_GT(missingMono.painted(0, 0, 120, 24), 30);
    EXPECT_TRUE(missingMono.samePixels(genericMono));
}

} // namespace
