// The editor window's guard after a fault that may have left a system
// library's lock owned by the window's thread: the window halts and takes no
// lock of ours until it goes away; after a fault in our own code it goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/widgets.h"
#include "plugin/writer_scope.h"
#include "sanitizer_build.h"
#include "shield/fault_injection.h"
#include "shield/guard_editor.h"
#include "test_folder.h"
#include "test_instance.h"

using namespace orvane;

namespace {

struct EditorHalt : ::testing::Test {
    TestFolder folder; // the caught faults are logged here
    TestInstance plugin;
    void SetUp() override
    {
        if (kSanitized) GTEST_SKIP() << "sanitizers own the fault signals";
    }
    bool run(InjectedFault kind, bool teardown = false)
    {
        return runEditorGuarded(*plugin, teardown, [&] {
            armDrawingFault(1, kind);
            probeDrawingCall();
        });
    }
};

TEST_F(EditorHalt, AFaultInsideTheCRuntimeHaltsTheWindowUntilItGoesAway)
{
    EXPECT_FALSE(run(InjectedFault::AccessViolation)); // our own code: the window goes on
    EXPECT_FALSE(plugin->editor.windowHalted);
    EXPECT_FALSE(run(InjectedFault::CppException));
    EXPECT_FALSE(plugin->editor.windowHalted);

    EXPECT_FALSE(run(InjectedFault::InCRuntime));
    EXPECT_TRUE(plugin->editor.windowHalted);

    // Halted, the window's work does not run, so it never waits for the
    // writers' lock that another thread holds (for ever, were that thread
    // stuck in the system's lock).
    std::atomic<bool> held{false}, done{false};
    std::thread writer([&] {
        WriterScope scope(*plugin);
        held = true;
        while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    bool ran = false;
    EXPECT_FALSE(runEditorGuarded(*plugin, false, [&] {
        ran = true;
        WriterScope scope(*plugin);
    }));
    EXPECT_FALSE(ran);
    done = true;
    writer.join();
    // Its own tear-down still runs, and once gone, a new window works.
    EXPECT_TRUE(runEditorGuarded(*plugin, true, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    releaseEditorDrawing(plugin->editor);
    EXPECT_FALSE(plugin->editor.windowHalted);
    EXPECT_TRUE(runEditorGuarded(*plugin, false, [] {}));
}

TEST_F(EditorHalt, AStackOverflowHaltsTheWindow)
{
    EXPECT_FALSE(run(InjectedFault::StackOverflow));
    EXPECT_TRUE(plugin->editor.windowHalted);
    releaseEditorDrawing(plugin->editor);
}

} // namespace
