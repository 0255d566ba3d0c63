// FEEDBK in OrvaneEQ.so as a Linux host meets it: pressed with real input in
// the X11 editor, the modal message box appears as a window of its own, a
// second thread of this program reads the clipboard that the editor's window
// serves meanwhile and answers the box with Return (YES), which opens the
// reports folder with xdg-open (a recording stand-in on PATH). The host then
// closes everything and unloads the module while the test relay delays its
// answer: the relay thread keeps the module until it has finished.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "file_bytes.h"
#include "host/host_fixture.h"
#include "host/test_environment.h"
#include "host/x11_test_host.h"
#include "relay/relay_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace orvane;

PluginModule gPlugin;
std::string gPath, gAppData, gToolFolder;

intptr_t testHostCallback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kVstHostSizeWindow ? 1 : 0;
}

namespace {

bool moduleIsMapped()
{
    void* handle = dlopen(gPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

struct BoxWatch {
    std::atomic<bool> done{false};
    bool found = false;
    std::string clipboard;
};

Window findTopLevel(Display* d, const char* name)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(d, children[i], &title) && title) {
                if (std::string(title) == name) found = children[i];
                XFree(title);
            }
        }
        if (children) XFree(children);
    }
    return found;
}

// The CLIPBOARD's text as UTF8_STRING, asked of whoever owns it.
std::string readClipboard(Display* d)
{
    const Window me = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom into = XInternAtom(d, "ORVANE_TEST_PASTE", False);
    XConvertSelection(d, clipboard, utf8, into, me, CurrentTime);
    XFlush(d);
    std::string text;
    for (int i = 0; i < 300; ++i) {
        XEvent ev;
        if (XCheckTypedWindowEvent(d, me, SelectionNotify, &ev)) {
            if (ev.xselection.property != None) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(d, me, into, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items, &after,
                                       &data) == Success && data) {
                    text.assign(reinterpret_cast<char*>(data), items);
                    XFree(data);
                }
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(d, me);
    return text;
}

// Finds the box (up to 20 s), pastes, then presses Return.
void watchForBox(BoxWatch& watch)
{
    Display* d = XOpenDisplay(nullptr);
    for (int i = 0; d && i < 2000 && !watch.found; ++i) {
        if (findTopLevel(d, "Orvane Feedback Shield")) {
            watch.found = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // mapped, focused, painted
            watch.clipboard = readClipboard(d);
            const KeyCode enter = XKeysymToKeycode(d, XK_Return);
            XTestFakeKeyEvent(d, enter, True, CurrentTime);
            XTestFakeKeyEvent(d, enter, False, CurrentTime);
            XFlush(d);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (d) XCloseDisplay(d);
    watch.done = true;
}

} // namespace

TEST(X11Feedback, BoxClipboardYesAndTheRelayThreadOutlivesTheUnload)
{
    if (!hostDisplay()) GTEST_SKIP() << "no X display";
    RelayServer relay;
    ASSERT_TRUE(relay.start(RelayOptions{2.0, false}));
    std::ofstream(gAppData + "/OrvaneAudio/settings.ini") << "[Feedback]\nRelayUrl=" << relay.address() << "/x\n";
    std::string error;
    ASSERT_TRUE(openPluginModule(gPath, gPlugin, error)) << error;

    HostWindow host(1300, 800);
    auto* plugin = new HostInstance(gPlugin);
    ASSERT_EQ(plugin->dispatch(kVstEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(host))), 1);
    const std::vector<XWindow> children = childrenOf(host);
    ASSERT_EQ(children.size(), 1u);
    const XWindow editor = children[0];
    for (int i = 0; i < 100; ++i) {
        plugin->dispatch(kVstEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    BoxWatch watch;
    std::thread watcher(watchForBox, std::ref(watch));
    clickAt(editor, 1082, 25); // FEEDBK
    for (int i = 0; i < 4000 && !watch.done; ++i) {
        plugin->dispatch(kVstEditIdle); // the press's box runs its loop inside this call
        flushInput();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    watcher.join();
    ASSERT_TRUE(watch.found) << "no message box appeared";
    EXPECT_EQ(watch.clipboard.rfind("### Orvane Audio Diagnostic Report (`OrvaneEQ_", 0), 0u) << watch.clipboard;
    EXPECT_NE(watch.clipboard.find("- **Local Report File**: `" + gAppData + "/OrvaneAudio/Feedback/reports/"),
              std::string::npos);

    // YES opened the reports folder, with the path as xdg-open's one argument.
    const std::string opened = gToolFolder + "/xdg-open.args";
    for (int i = 0; i < 200 && readFileBytes(opened).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(readFileBytes(opened), gAppData + "/OrvaneAudio/Feedback/reports\n");

    // The host closes everything and unloads the module at once.
    plugin->dispatch(kVstEditClose);
    plugin->close();
    delete plugin;
    host.destroy();
    closePluginModule(gPlugin);
    EXPECT_TRUE(moduleIsMapped()) << "unloaded while the relay thread ran";
    EXPECT_TRUE(relay.waitForRequests(1, 20000));
    bool gone = false;
    for (int i = 0; i < 400 && !(gone = !moduleIsMapped()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(gone) << "the relay thread did not let the module go";
    ASSERT_EQ(relay.requests().size(), 1u);
    EXPECT_EQ(relay.requests()[0].path, "/v1/feedback");
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!readTestOptions(argc, argv, {{"--plugin", &gPath, "<OrvaneEQ.so>"}, {"--appdata", &gAppData, "<folder>"}}))
        return 2;
    useAppDataFolder(gAppData);
    mkdir((gAppData + "/OrvaneAudio").c_str(), 0700);
    // xdg-open as a stand-in that records its arguments, first on PATH.
    gToolFolder = gAppData + "/tools";
    mkdir(gToolFolder.c_str(), 0700);
    std::remove((gToolFolder + "/xdg-open.args").c_str());
    const std::string tool = gToolFolder + "/xdg-open";
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << gToolFolder << "/xdg-open.args'\n";
    chmod(tool.c_str(), 0755);
    const char* path = std::getenv("PATH");
    setenv("PATH", (gToolFolder + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    // Reports of earlier runs and their cooldown would change what is checked.
    std::system(("rm -rf '" + gAppData + "/OrvaneAudio/Feedback' '" + gAppData + "/OrvaneAudio/feedback_cooldown.dat'").c_str());
    if (!openHostDisplay()) std::fprintf(stderr, "no X display with XTEST: the test skips\n");
    const int status = RUN_ALL_TESTS();
    closeHostDisplay();
    return status;
}
