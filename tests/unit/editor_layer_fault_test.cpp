// The editor's layer caches across a fault in the middle of a frame: one
// fault raised in one drawing call of a cold frame (the static layer, the
// plot overlay, the chrome, a backdrop or the frame itself, depending on the
// call), caught by the window procedure's guard. The frames after it must be
// the frames of an editor that never faulted, and closing the editor must
// destroy each layer once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "draw/canvas.h"
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "plugin/guarded_entry.h"
#include "plugin/parameter_writes.h"
#include "shield/fault_injection.h"
#include "bitmap_pixels.h"
#include "test_folder.h"
#include "test_instance.h"

using namespace orvane;

namespace {

constexpr int kWidth = kDesignWidth / 2, kHeight = kDesignHeight / 2;

std::atomic<int> gCalls{0};
void countCall() { gCalls.fetch_add(1, std::memory_order_relaxed); }

void setState(PluginInstance& instance, float gain)
{
    for (int b = 0; b < 3; ++b) {
        setParamNormalized(instance, bandParamId(b, kKindOn), 1.0f);
        setParamNormalized(instance, bandParamId(b, kKindGain), gain + 0.2f * float(b));
    }
}

struct CanvasCloser {
    void operator()(Canvas* g) const { closeLayerCanvas(g); }
};

// One frame of w x h into `bitmap`, as the window paints it.
void paintFrame(PluginInstance& instance, CanvasBitmap& bitmap)
{
    std::unique_ptr<Canvas, CanvasCloser> g(openLayerCanvas(bitmap));
    ASSERT_NE(g, nullptr);
    paintEditorFrame(instance, *g, bitmapWidth(bitmap), bitmapHeight(bitmap));
}

// An editor whose layers were painted for one state (and, when the size
// changes, another client size), then moved to the state of the frame under
// test, whose painting replaces the layers that no longer fit.
struct Editor {
    TestInstance plugin;
    CanvasBitmap* bitmap = createBitmap(kWidth, kHeight);

    explicit Editor(bool sizeChanges)
    {
        setState(*plugin, 0.3f);
        CanvasBitmap* before = sizeChanges ? createBitmap(kWidth / 2, kHeight / 2) : bitmap;
        paintFrame(*plugin, *before);
        if (before != bitmap) destroyBitmap(before);
        setState(*plugin, 0.6f);
    }
    ~Editor()
    {
        destroyBitmap(bitmap);
        releaseEditorDrawing(plugin->editor);
    }
};

// The frame under test without a fault, and how many drawing calls it makes.
int framesCalls(bool sizeChanges, std::vector<uint32_t>& frame)
{
    Editor editor(sizeChanges);
    gCalls = 0;
    gDrawingFaultHook.store(countCall);
    paintFrame(*editor.plugin, *editor.bitmap);
    gDrawingFaultHook.store(nullptr);
    frame = pixelsOf(*editor.bitmap);
    return gCalls.load();
}

TEST(EditorLayerFaults, AFaultInAnyDrawingCallLeavesOnlyCompleteLayers)
{
    std::vector<InjectedFault> kinds{InjectedFault::CppException};
#if !defined(ORVANE_SANITIZED)
    kinds.push_back(InjectedFault::AccessViolation);
#endif
    TestFolder folder; // the caught faults are logged here
    for (bool sizeChanges : {true, false}) {
        std::vector<uint32_t> clean;
        const int calls = framesCalls(sizeChanges, clean);
        ASSERT_GT(calls, 20);
        // With a new size, the first calls paint the layers made once per
        // size; the later ones (and all of them otherwise) the chrome, the
        // backdrop and the frame above it.
        std::vector<int> at;
        for (int n : {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144})
            if (n < calls) at.push_back(n);
        for (int n = 200; n < calls; n += calls / 16) at.push_back(n);
        at.push_back(calls);
        for (InjectedFault kind : kinds) {
            for (int n : at) {
                SCOPED_TRACE(testing::Message() << (sizeChanges ? "new size" : "new chrome") << ", fault in drawing call "
                                                << n << " of " << calls << ", kind " << int(kind));
                Editor editor(sizeChanges);
                armDrawingFault(n, kind);
                const bool finished = runInstanceGuarded(*editor.plugin, "WndProc",
                                                         [&] { paintFrame(*editor.plugin, *editor.bitmap); });
                armDrawingFault(0, InjectedFault::None);
                EXPECT_FALSE(finished);
                // The next frame repaints what the fault left unfinished; the
                // one after it starts from the caches.
                paintFrame(*editor.plugin, *editor.bitmap);
                EXPECT_TRUE(pixelsOf(*editor.bitmap) == clean);
                paintFrame(*editor.plugin, *editor.bitmap);
                EXPECT_TRUE(pixelsOf(*editor.bitmap) == clean);
            }
        }
    }
}

} // namespace
