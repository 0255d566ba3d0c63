// The chrome in parts: a chrome layer whose changed parts were painted again
// in place, frame after frame, is pixel for pixel the chrome painted whole
// for the same inputs, and so is a frame started from a backdrop whose
// changed parts were painted again in place; each part has a rectangle of
// its own.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "draw/canvas.h"
#include "editor/chrome.h"
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "plugin/parameter_writes.h"
#include "plugin/programs.h"
#include "bitmap_pixels.h"
#include "test_instance.h"

using namespace orvane;

namespace {

bool overlap(RectF a, RectF b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(RectF inner, RectF outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w
        && inner.y + inner.h <= outer.y + outer.h;
}

TEST(ChromeParts, EachPartHasARectangleOfItsOwnInsideTheChromeRegions)
{
    for (int a = 0; a < kChromePartCount; ++a) {
        bool within = false;
        for (const RectF& region : kChromeRegions) within = within || inside(chromePartRect(a), region);
        EXPECT_TRUE(within) << "part " << a;
        for (int b = a + 1; b < kChromePartCount; ++b)
            EXPECT_FALSE(overlap(chromePartRect(a), chromePartRect(b))) << "parts " << a << " and " << b;
    }
}

// Automation, edits, pointer moves, type-in and program changes, one at a
// time, each followed by a frame; after each frame the chrome layer must be
// the chrome painted whole for what the frame showed.
TEST(ChromeParts, RepaintingChangedPartsInPlaceEqualsPaintingTheWholeChrome)
{
    for (const float scale : {1.0f, 0.8f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        TestInstance plugin;
        EditorState& editor = plugin->editor;
        const int w = int(kDesignWidth * scale + 0.5f), h = int(kDesignHeight * scale + 0.5f);
        CanvasBitmap* frame = createBitmap(w, h);
        CanvasBitmap* whole = createBitmap(w, h);
        std::mt19937 random(7);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        for (int step = 0; step < 160; ++step) {
            switch (pick(9)) {
            case 0:
            case 1:
            case 2: setParamNormalized(*plugin, pick(kParamCount), float(pick(1001)) / 1000.0f); break;
            case 3: editor.selectedBand = pick(kBandCount); break;
            case 4: editor.lastPointer = DesignPoint{pick(kDesignWidth), pick(kDesignHeight)}; break;
            case 5:
                editor.hoverKnob = pick(kKnobCount + 1) - 1;
                editor.hoverIcon = pick(4) - 1;
                editor.hoverPresetField = pick(2) == 1;
                break;
            case 6:
                editor.typeIn.target = knobParameter(pick(kKnobCount), editor.selectedBand);
                editor.typeIn.text = pick(2) ? std::to_string(pick(100000)) : "";
                break;
            case 7: editor.dragKnob = pick(kKnobCount + 1) - 1; break;
            case 8: setProgram(*plugin, pick(16)); break;
            }
            Canvas* g = openLayerCanvas(*frame);
            paintEditorFrame(*plugin, *g, w, h);
            closeLayerCanvas(g);
            ASSERT_NE(editor.chromeLayer, nullptr);
            ASSERT_NE(editor.chromeKey, nullptr);

            Canvas* c = openLayerCanvas(*whole);
            clearRect(*c, {0.0f, 0.0f, float(kDesignWidth), float(kDesignHeight)});
            setWorldScale(*c, float(w) / float(kDesignWidth), float(h) / float(kDesignHeight));
            clearRect(*c, {0.0f, 0.0f, float(kDesignWidth), float(kDesignHeight)});
            paintChrome(*c, *editor.chromeKey);
            closeLayerCanvas(c);
            ASSERT_TRUE(pixelsOf(*editor.chromeLayer) == pixelsOf(*whole)) << "after step " << step;

            // The frame, started from a backdrop updated in place, is the
            // frame of a backdrop painted whole.
            for (Backdrop& b : editor.backdrops) b.chrome.reset();
            Canvas* f = openLayerCanvas(*whole);
            paintEditorFrame(*plugin, *f, w, h);
            closeLayerCanvas(f);
            ASSERT_TRUE(pixelsOf(*frame) == pixelsOf(*whole)) << "frame after step " << step;
        }
        destroyBitmap(frame);
        destroyBitmap(whole);
        releaseEditorDrawing(editor);
    }
}

} // namespace
