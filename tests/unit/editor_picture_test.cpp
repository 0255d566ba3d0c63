// Pictures of the editor painted through the Cairo backend, probed at points
// whose colours the layout and the painting fix. Anti-aliasing and fonts
// move edges, so the probes sit inside flat areas and allow a few levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "draw/cairo/cairo_canvas.h"
#include "editor/editor_events.h"
#include "editor/editor_layout.h"
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/editor_text.h"
#include "editor/widgets.h"
#include "plugin/parameter_writes.h"
#include "plugin/programs.h"
#include "snapshot/editor_picture.h"
#include "test_folder.h"
#include "test_instance.h"

using namespace orvane;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb rgbOf(uint32_t argb) { return Rgb{int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

// `over` with alpha a drawn on `under`.
Rgb blend(uint32_t over, Rgb under)
{
    const double a = double(over >> 24) / 255.0;
    const Rgb o = rgbOf(over);
    return Rgb{int(std::lround(o.r * a + under.r * (1 - a))), int(std::lround(o.g * a + under.g * (1 - a))),
               int(std::lround(o.b * a + under.b * (1 - a)))};
}

// The vertical gradient from c0 at y0 to c1 at y1, at y.
Rgb gradientAt(uint32_t c0, float y0, uint32_t c1, float y1, float y)
{
    const double t = (y - y0) / (y1 - y0);
    const Rgb a = rgbOf(c0), b = rgbOf(c1);
    return Rgb{int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
               int(std::lround(a.b + (b.b - a.b) * t))};
}

struct Picture {
    TestFolder folder;
    TestInstance plugin;
    PictureState state;
    CanvasBitmap* bitmap = nullptr;
    float scale = 1.0f;

    ~Picture()
    {
        destroyBitmap(bitmap);
        releaseEditorDrawing(plugin->editor);
    }
    // Runs `seconds` of a sine of `amplitude` through the plug-in (0: none),
    // then paints the state.
    void paint(double seconds = 0.0, float amplitude = 0.5f)
    {
        applyPictureState(*plugin, state);
        int w = 0, h = 0;
        pictureSize(state, w, h);
        scale = float(w) / 1240.0f;
        destroyBitmap(bitmap);
        bitmap = createBitmap(w, h);
        long n = 0;
        AudioFeed sine = [&](float* l, float* r, int frames) {
            for (int i = 0; i < frames; ++i, ++n) {
                l[i] = amplitude * float(std::sin(2.0 * 3.14159265358979 * 440.0 * double(n) / 48000.0));
                r[i] = amplitude * float(std::sin(2.0 * 3.14159265358979 * 1900.0 * double(n) / 48000.0));
            }
            return frames;
        };
        runWithEditorOpen(*plugin, sine, std::llround(seconds * 48000.0), 512, 48000.0, *bitmap);
        paintPicture(*plugin, *bitmap);
    }
    Rgb at(float x, float y) const
    {
        int stride = 0;
        const uint32_t* pixels = bitmapPixels(*bitmap, stride);
        const int px = int(std::lround(x * scale)), py = int(std::lround(y * scale));
        return rgbOf(pixels[size_t(py) * size_t(stride) + size_t(px)]);
    }
    void set(int id, float normalized) { setParamNormalized(*plugin, id, normalized); }
};

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

const Rgb kPanelBody{0x1B, 0x1C, 0x1F};

TEST(EditorPicture, BackgroundHeaderAndPlotOfTheDefaultState)
{
    Picture p;
    p.paint();
    EXPECT_EQ(bitmapWidth(*p.bitmap), 1240);
    EXPECT_EQ(bitmapHeight(*p.bitmap), 760);
    // Window background in the left margin, away from the scan lines (y = 2 mod 3).
    EXPECT_TRUE(near(p.at(8, 700), gradientAt(0xFF131416, 0, 0xFF0B0C0E, 760, 700)));
    EXPECT_TRUE(near(p.at(8, 550), gradientAt(0xFF131416, 0, 0xFF0B0C0E, 760, 550)));
    // Header band between the wordmark and the buttons.
    EXPECT_TRUE(near(p.at(250, 45), gradientAt(0xFF1E1F23, 0, 0xFF141518, 50, 45)));
    // The flat main curve lies on the 0 dB line; above it the plot's backdrop.
    EXPECT_TRUE(near(p.at(1000, 298), rgbOf(0xFFEAECF0), 12));
    EXPECT_TRUE(near(p.at(1000, 120), gradientAt(0xFF0A0B0D, 86, 0xFF060708, 510, 120), 2));
    // An unlit header button's face, the shield overlay is absent.
    EXPECT_TRUE(near(p.at(1060, 33), gradientAt(0xFF18191D, 11, 0xFF111215, 39, 33), 3));
}

TEST(EditorPicture, NodesAndMatrixDotsTakeTheirRouteColours)
{
    Picture p;
    const float freqs[5] = {0.2f, 0.35f, 0.5f, 0.65f, 0.8f};
    for (int b = 0; b < 5; ++b) {
        p.set(bandParamId(b, kKindOn), 1.0f);
        p.set(bandParamId(b, kKindRoute), 0.25f * float(b));
        p.set(bandParamId(b, kKindFreq), freqs[b]);
        p.set(bandParamId(b, kKindGain), 0.5f + 0.05f * float(b)); // a little gain each
    }
    for (int selected = 0; selected < 5; ++selected) {
        p.state.selectedBand = selected;
        p.paint();
        const BandSettings& b = p.plugin->settings.bands[selected];
        const Argb c = routeColour(b.route);
        // The selected node's 2.2 wide ring covers radius 11 fully.
        const float x = xOfFrequency(b.freq), y = yOfDecibels(b.gain, 12.0f);
        EXPECT_TRUE(near(p.at(x + 11, y), rgbOf(c), 6)) << "route " << b.route;
        EXPECT_TRUE(near(p.at(x, y - 4), rgbOf(0xFF101114), 4)); // the body, above the number
        const DesignRect cell = bandMatrixCell(selected);
        EXPECT_TRUE(near(p.at(float(cell.left) + 10, float(cell.top) + 11), rgbOf(c), 4));
    }
}

TEST(EditorPicture, MetersShowTheOutputPeak)
{
    Picture p;
    p.set(kParamNatPhase, 0.0f);
    p.paint(1.0, 0.5f); // -6 dBFS peaks
    const float level = (20.0f * std::log10(0.5f) + 60.0f) / 63.0f;
    const float top = 508.0f - 420.0f * level;
    EXPECT_TRUE(near(p.at(1198, top + 20), rgbOf(0xFFDCE0E6), 4));
    EXPECT_TRUE(near(p.at(1198, top - 20), rgbOf(0xFF0A0B0D), 3));
    p.paint(1.0, 1.0f); // above 0.99: red
    EXPECT_TRUE(near(p.at(1198, 300), rgbOf(0xFFC64C42), 4));
}

TEST(EditorPicture, RangeTwentyFourMovesNodesAndHalvesTheirHeight)
{
    Picture p;
    p.set(bandParamId(0, kKindOn), 1.0f);
    p.set(bandParamId(0, kKindGain), 0.75f); // +12 dB
    p.set(kParamRange24, 1.0f);
    p.paint();
    const float x = xOfFrequency(p.plugin->settings.bands[0].freq);
    EXPECT_TRUE(near(p.at(x + 11, 192), rgbOf(0xFFE0E3E8), 6));
    EXPECT_FALSE(near(p.at(x + 11, 86), rgbOf(0xFFE0E3E8), 6));
}

TEST(EditorPicture, AnalyzerModesDrawTheirColours)
{
    // A bluish pixel (side colour) somewhere in the plot's column.
    auto hasBluish = [](const Picture& p) {
        for (int y = 100; y < 505; ++y) {
            const Rgb c = p.at(800, float(y)); // 1.9 kHz, where the side signal is
            if (c.b - c.r > 20 && c.b > 60) return true;
        }
        return false;
    };
    Picture midSide;
    midSide.set(kParamAnaMode, 2.0f / 3.0f);
    midSide.paint(0.5);
    EXPECT_TRUE(hasBluish(midSide));
    Picture post;
    post.set(kParamAnaMode, 0.0f);
    post.paint(0.5);
    EXPECT_FALSE(hasBluish(post));
    Picture off;
    off.set(kParamAnaMode, 1.0f);
    off.paint(0.5);
    EXPECT_TRUE(near(off.at(800, 480), gradientAt(0xFF0A0B0D, 86, 0xFF060708, 510, 480), 12));
}

TEST(EditorPicture, VaultAndShieldOverlays)
{
    Picture vault;
    vault.state.vaultOpen = true;
    vault.paint();
    EXPECT_TRUE(near(vault.at(378, 300), blend(0xF6101113, rgbOf(0xFF08090B)), 3));
    Picture shield;
    shield.state.shieldTripped = true;
    shield.paint();
    EXPECT_TRUE(near(shield.at(8, 700), blend(0xC306080C, gradientAt(0xFF131416, 0, 0xFF0B0C0E, 760, 700)), 3));
    // The lit RESUME EQ button: its accent bar.
    EXPECT_TRUE(near(shield.at(620, 371.5f), rgbOf(0xFFE0E3E8), 30));
}

TEST(EditorPicture, CompactModeFillsTheSmallerWindow)
{
    Picture p;
    p.state.compact = true;
    p.paint();
    EXPECT_EQ(bitmapWidth(*p.bitmap), 992);
    EXPECT_EQ(bitmapHeight(*p.bitmap), 608);
    EXPECT_TRUE(near(p.at(250, 45), gradientAt(0xFF1E1F23, 0, 0xFF141518, 50, 45), 4));
    EXPECT_TRUE(near(p.at(1000, 298), rgbOf(0xFFEAECF0), 25));
    EXPECT_TRUE(near(p.at(1236, 700), gradientAt(0xFF131416, 0, 0xFF0B0C0E, 760, 700), 4));
}

TEST(EditorPicture, KnobCacheHoldsOneBodyForAllKnobs)
{
    Picture p;
    p.paint();
    ASSERT_EQ(p.plugin->editor.knobCache.size(), 1u);
    const CanvasBitmap* body = p.plugin->editor.knobCache.begin()->second;
    EXPECT_EQ(bitmapWidth(*body), 56);
    EXPECT_EQ(bitmapHeight(*body), 56);
}

// Frames that start from a kept backdrop are the frames painting everything
// anew gives: two instances get the same audio and the same gestures, one
// paints with its caches, the other drops them before every frame. The
// sequence holds steady frames (kept backdrops reused), a hover that changes
// the chrome, a parameter change and a signal that swings the plot's glow.
TEST(EditorPicture, KeptBackdropsGiveTheFramesPaintingAnewGives)
{
    TestInstance cached, fresh;
    for (TestInstance* t : {&cached, &fresh}) setParamNormalized(**t, kParamAnaMode, 1.0f / 3.0f); // PRE+POST
    CanvasBitmap* a = createBitmap(1240, 760);
    CanvasBitmap* b = createBitmap(1240, 760);
    std::vector<float> left(960), right(960);
    float* io[2] = {left.data(), right.data()};
    long n = 0;
    int framesFromBackdrop = 0;
    for (int frame = 0; frame < 36; ++frame) {
        const float amplitude = frame < 24 ? 0.5f : frame % 2 ? 0.02f : 0.3f;
        for (TestInstance* t : {&cached, &fresh}) {
            long m = n;
            for (size_t i = 0; i < left.size(); ++i, ++m) {
                left[i] = amplitude * float(std::sin(0.0577 * double(m)));
                right[i] = amplitude * float(std::sin(0.2461 * double(m)));
            }
            (*t)->effect->processReplacing((*t)->effect, io, io, int(left.size()));
            if (frame == 12 || frame == 16) {
                EditorEvent move;
                move.kind = EditorEventKind::Move;
                move.x = int(kKnobs[frame == 12 ? 1 : 6].cx);
                move.y = int(kKnobs[frame == 12 ? 1 : 6].cy);
                handleEditorEvent(**t, move);
            }
            if (frame == 20) setParamNormalized(**t, bandParamId(2, kKindGain), 0.8f);
        }
        n += long(left.size());
        paintPicture(*cached, *a);
        const Backdrop& newest = cached->editor.backdrops[0];
        const bool kept = newest.bitmap && newest.chrome == cached->editor.chromeKey
                       && newest.glowLevel == plotGlowLevel(cached->editor);
        releaseEditorDrawing(fresh->editor);
        paintPicture(*fresh, *b);
        framesFromBackdrop += kept;
        int sa = 0, sb = 0;
        const uint32_t* pa = bitmapPixels(*a, sa);
        const uint32_t* pb = bitmapPixels(*b, sb);
        long differing = 0;
        for (int row = 0; row < 760; ++row)
            for (int col = 0; col < 1240; ++col)
                differing += pa[size_t(row) * size_t(sa) + size_t(col)] != pb[size_t(row) * size_t(sb) + size_t(col)];
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
    EXPECT_GT(framesFromBackdrop, 10);
    destroyBitmap(a);
    destroyBitmap(b);
    releaseEditorDrawing(cached->editor);
    releaseEditorDrawing(fresh->editor);
}

} // namespace
