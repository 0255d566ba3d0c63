// The DLL's editor window across faults, through the fault-injecting test
// build: a fault in one drawing call of a frame that replaces the layers (a
// new size) leaves only complete layers, so the next frame is the frame of a
// freshly opened editor and closing destroys each layer once; a fault inside
// the C runtime halts the window (it paints nothing) until it is reopened.
// Windows (Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "host/editor_frames.h"
#include "host/host_fixture.h"
#include "host/host_window.h"
#include "host/test_environment.h"

using namespace orvane;

PluginModule gPlugin; // the fault-injecting build

intptr_t testHostCallback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kVstHostSizeWindow ? 1 : 0;
}

namespace {

using ArmFault = void (*)(const void* record, int entry, int kind);
using ArmDrawingFault = void (*)(int calls, int kind);
ArmFault gArm = nullptr;
ArmDrawingFault gArmDrawing = nullptr;
constexpr int kEntryWindowProc = 3;
constexpr int kFaultAccessViolation = 1;
constexpr int kFaultInCRuntime = 7;

struct Editor {
    HostWindow host;
    HostInstance plugin;
    HWND window = nullptr;

    Editor() { open(); }
    ~Editor() { plugin.dispatch(kVstEditClose); }
    void open()
    {
        plugin.dispatch(kVstEditOpen, 0, 0, host.hwnd);
        window = FindWindowExW(host.hwnd, nullptr, L"OrvaneEQMonolithEditor", nullptr);
        pumpMessages(30);
    }
    void reopen()
    {
        plugin.dispatch(kVstEditClose);
        pumpMessages(10);
        open();
    }
    // The size icon (design 1196, 25): compact mode, a new client size.
    void toggleSize()
    {
        RECT client{};
        GetClientRect(window, &client);
        const double s = double(client.right) / 1240.0;
        const LPARAM at = MAKELPARAM(int(1196 * s + 0.5), int(25 * s + 0.5));
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
        pumpMessages(30);
    }
};

bool painted(const Frame& frame)
{
    for (uint32_t p : frame.pixels)
        if (p != 0x55555555u) return true;
    return false;
}

TEST(EditorFaults, AFaultInADrawingCallOfANewSizeLeavesOnlyCompleteLayers)
{
    // The same steps without a fault, in an editor of its own.
    Editor reference;
    reference.toggleSize();
    const Frame expected = captureFrame(reference.window);
    ASSERT_TRUE(painted(expected));
    for (int calls : {1, 3, 10, 40, 120, 300, 700}) {
        SCOPED_TRACE(testing::Message() << "fault in drawing call " << calls);
        Editor editor;
        gArmDrawing(calls, kFaultAccessViolation);
        editor.toggleSize(); // the frame at the new size makes every layer anew
        gArmDrawing(0, 0);
        // The frame after the fault paints the layers the fault left
        // unfinished; the one after it starts from the caches, as the
        // reference's second frame at that size did.
        captureFrame(editor.window);
        const Frame afterFault = captureFrame(editor.window);
        ASSERT_EQ(afterFault.width, expected.width);
        EXPECT_TRUE(afterFault.pixels == expected.pixels);
        editor.toggleSize();
    }
}

TEST(EditorFaults, AFaultInsideTheCRuntimeHaltsTheWindowUntilItIsReopened)
{
    Editor editor;
    const Frame normal = captureFrame(editor.window);
    ASSERT_TRUE(painted(normal));
    const size_t entries = shieldLogEntries().size();
    gArm(editor.plugin.effect, kEntryWindowProc, kFaultInCRuntime);
    SendMessageW(editor.window, WM_MOUSEMOVE, 0, MAKELPARAM(600, 300));
    EXPECT_EQ(shieldLogEntries().size(), entries + 1);
    EXPECT_FALSE(painted(captureFrame(editor.window))); // halted: nothing of ours runs
    editor.reopen();
    EXPECT_TRUE(captureFrame(editor.window).pixels == normal.pixels);

    // A fault in our own code leaves the window working.
    gArm(editor.plugin.effect, kEntryWindowProc, kFaultAccessViolation);
    SendMessageW(editor.window, WM_MOUSEMOVE, 0, MAKELPARAM(600, 300));
    EXPECT_TRUE(painted(captureFrame(editor.window)));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string path, folder;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fault-plugin") path = argv[i + 1];
        if (arg == "--appdata") folder = argv[i + 1];
    }
    if (path.empty() || folder.empty()) {
        std::fprintf(stderr, "usage: %s --fault-plugin <OrvaneEQFaultTest.dll> --appdata <folder>\n", argv[0]);
        return 2;
    }
    useAppDataFolder(folder);
    std::remove(shieldLogFile().c_str());
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    std::string error;
    if (!openPluginModule(path, gPlugin, error)) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return 2;
    }
    gArm = reinterpret_cast<ArmFault>(findModuleSymbol(gPlugin, "orvaneTestArmFault"));
    gArmDrawing = reinterpret_cast<ArmDrawingFault>(findModuleSymbol(gPlugin, "orvaneTestArmDrawingFault"));
    if (!gArm || !gArmDrawing) {
        std::fprintf(stderr, "%s is not the fault-injecting test build\n", path.c_str());
        return 2;
    }
    const int result = RUN_ALL_TESTS();
    closePluginModule(gPlugin);
    return result;
}
