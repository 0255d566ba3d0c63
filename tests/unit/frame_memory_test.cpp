// The editor's large pixel buffers come from the system in pages of their
// own and go back to it when the editor closes: a host that opened many
// editors and closed them again keeps nothing of their frames.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "draw/canvas.h"
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "test_instance.h"

using namespace orvane;

namespace {

// The process's resident memory and the allocator's heap, in bytes.
size_t residentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

size_t heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.arena + m.hblkhd;
}

constexpr size_t kMiB = 1024 * 1024;

TEST(FrameMemory, OpenEditorsFramesAreNotOnTheHeapAndCloseGivesThemBack)
{
#if defined(ORVANE_SANITIZED)
    GTEST_SKIP() << "the sanitizers' allocator keeps freed memory on purpose";
#endif
    constexpr int kEditors = 12;
    // One editor first, so that fonts and caches made once per process are
    // not counted.
    {
        TestInstance warm;
        CanvasBitmap* frame = createBitmap(kDesignWidth, kDesignHeight);
        Canvas* g = openLayerCanvas(*frame);
        paintEditorFrame(*warm, *g, kDesignWidth, kDesignHeight);
        closeLayerCanvas(g);
        destroyBitmap(frame);
        releaseEditorDrawing(warm->editor);
    }
    malloc_trim(0);
    const size_t residentBefore = residentBytes(), heapBefore = heapBytes();

    std::vector<std::unique_ptr<TestInstance>> editors;
    std::vector<CanvasBitmap*> backBuffers;
    for (int i = 0; i < kEditors; ++i) {
        editors.push_back(std::make_unique<TestInstance>());
        CanvasBitmap* frame = createBitmap(kDesignWidth, kDesignHeight);
        ASSERT_NE(frame, nullptr);
        for (int f = 0; f < 3; ++f) { // the layers, the chrome and a kept backdrop
            Canvas* g = openLayerCanvas(*frame);
            paintEditorFrame(**editors.back(), *g, kDesignWidth, kDesignHeight);
            closeLayerCanvas(g);
        }
        backBuffers.push_back(frame);
    }
    const size_t frameBytes = size_t(kDesignWidth) * kDesignHeight * 4;
    const size_t residentOpen = residentBytes();
    // Each open editor holds several frame-sized layers, all in pages of
    // their own; the heap holds less than one frame per editor.
    EXPECT_GT(residentOpen - residentBefore, size_t(kEditors) * 3 * frameBytes);
    EXPECT_LT(heapBytes() - heapBefore, size_t(kEditors) * frameBytes);

    for (int i = 0; i < kEditors; ++i) {
        destroyBitmap(backBuffers[i]);
        releaseEditorDrawing((*editors[i])->editor);
    }
    // Closed, their frames are the system's again.
    EXPECT_LT(residentBytes(), residentBefore + 16 * kMiB);
    editors.clear();
}

} // namespace
