// The version badge of the Linux test build (OrvaneEQFaultTest.so, whose
// shell requests are written down instead of carried out) in an X11 host:
// a real click runs the check against a release server on 127.0.0.1, the
// panel appears as a transient top-level window of class
// "OrvaneUpdatePanelModalCls" with the right size, Escape, Enter and the
// portal button give their results, and the badge then reads "UPD!". While
// the panel's loop runs inside the host's idle call, a second thread with a
// display connection of its own finds the panel and answers it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "host/host_fixture.h"
#include "host/test_environment.h"
#include "host/x11_test_host.h"
#include "file_bytes.h"
#include "update/release_build_settings.h"
#include "update/release_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace orvane;

PluginModule gPlugin; // --plugin: the test build
std::string gAppData;

intptr_t testHostCallback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kVstHostSizeWindow ? 1 : 0;
}

namespace {

using Clock = std::chrono::steady_clock;

std::string shellRequestsFile() { return gAppData + "/OrvaneAudio/update_shell_requests.txt"; }

// The panel as the second thread found it.
struct PanelSeen {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0;
    Window transientFor = 0;
    std::string title;
};

Window findPanel(Display* d)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        XWindowAttributes a{};
        if (XGetClassHint(d, children[i], &hint)) {
            if (hint.res_class && std::string(hint.res_class) == "OrvaneUpdatePanelModalCls"
                && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
    }
    if (children) XFree(children);
    return found;
}

// Waits up to 20 s for the panel, notes what it is and sends it a key or a
// click at a logical point.
void answerPanel(PanelSeen& seen, KeySym key, int logicalX, int logicalY)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    const auto end = Clock::now() + std::chrono::seconds(20);
    Window panel = 0;
    while (!(panel = findPanel(d)) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (panel) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let it paint once
        seen.found = true;
        XWindowAttributes a{};
        XGetWindowAttributes(d, panel, &a);
        Window child = 0;
        XTranslateCoordinates(d, panel, DefaultRootWindow(d), 0, 0, &seen.x, &seen.y, &child);
        seen.width = a.width;
        seen.height = a.height;
        XGetTransientForHint(d, panel, &seen.transientFor);
        char* name = nullptr;
        if (XFetchName(d, panel, &name) && name) {
            seen.title = name;
            XFree(name);
        }
        XEvent e{};
        if (key) {
            e.xkey.type = KeyPress;
            e.xkey.window = panel;
            e.xkey.root = DefaultRootWindow(d);
            e.xkey.keycode = XKeysymToKeycode(d, key);
            e.xkey.same_screen = True;
            XSendEvent(d, panel, True, KeyPressMask, &e);
        } else {
            const double scale = a.width / 500.0;
            e.xbutton.type = ButtonPress;
            e.xbutton.window = panel;
            e.xbutton.root = DefaultRootWindow(d);
            e.xbutton.button = Button1;
            e.xbutton.x = int(logicalX * scale);
            e.xbutton.y = int(logicalY * scale);
            e.xbutton.same_screen = True;
            XSendEvent(d, panel, True, ButtonPressMask, &e);
        }
        XFlush(d);
    }
    XCloseDisplay(d);
}

// Clicks the badge and runs the host's idle calls while the second thread
// answers the panel; bounded by its wait and the idle loop's own limit.
PanelSeen pressBadge(HostInstance& plugin, XWindow editor, KeySym key, int logicalX = 0, int logicalY = 0)
{
    PanelSeen seen;
    std::thread answer(answerPanel, std::ref(seen), key, logicalX, logicalY);
    clickAt(editor, 1021, 25);
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
        plugin.dispatch(kVstEditIdle);
        flushInput();
        if (seen.found) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    answer.join();
    for (int i = 0; i < 20; ++i) {
        plugin.dispatch(kVstEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seen;
}

bool badgeLit(XWindow editor) { return colourDistance(readPicture(editor).at(1021, 13), rgbOf(0xDA8E3A)) < 40; }

TEST(X11UpdateBadge, ClickChecksShowsThePanelAndActsOnTheChoice)
{
    if (!hostDisplay()) GTEST_SKIP() << "no X display: DISPLAY is not set or XTEST is missing";
    ReleaseServer server; // a free port: only the tunnel is asked
    ASSERT_TRUE(server.running());
    std::system(("mkdir -p '" + gAppData + "/OrvaneAudio'").c_str());
    writeFileBytes(gAppData + "/OrvaneAudio/settings.ini", "[Updates]\nTunnelUrl=" + server.url("/tunnel") + "\n");
    server.put("tunnel/version_manifest.json",
               R"({"plugins": {"OrvaneEQ": {"version": "1.1.1", "build": 20261228, "url": "u"}}})");
    std::remove(shellRequestsFile().c_str());
    pointerAway();

    HostInstance plugin;
    HostWindow host(1240, 760);
    ASSERT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(host))), 1);
    const std::vector<XWindow> children = childrenOf(host);
    ASSERT_EQ(children.size(), 1u);
    const XWindow editor = children[0];
    for (int i = 0; i < 40; ++i) {
        plugin.dispatch(kVstEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(badgeLit(editor));

    // Escape: closed, nothing opened; the check's outcome is on the badge.
    const PanelSeen escape = pressBadge(plugin, editor, XK_Escape);
    ASSERT_TRUE(escape.found) << "no window of class OrvaneUpdatePanelModalCls";
    EXPECT_EQ(escape.width, 575); // scale 1.15 on the 1600 x 1200 test screen at 96 DPI
    EXPECT_EQ(escape.height, 375);
    const WindowGeometry editorAt = geometryOf(editor);
    const WindowGeometry hostAt = geometryOf(host);
    EXPECT_EQ(escape.x, hostAt.x + editorAt.x + (1240 - 575) / 2);
    EXPECT_EQ(escape.y, hostAt.y + editorAt.y + (760 - 375) / 2);
    EXPECT_EQ(escape.transientFor, host);
    EXPECT_EQ(escape.title, "Orvane Audio Suite Update Control");
    EXPECT_EQ(readFileBytes(shellRequestsFile()), "");
    EXPECT_TRUE(badgeLit(editor));

    // RELEASE PORTAL, then Enter: on Linux the updater's place is the
    // release repository page.
    ASSERT_TRUE(pressBadge(plugin, editor, 0, 312, 288).found);
    EXPECT_EQ(readFileBytes(shellRequestsFile()), std::string("open ") + ORVANE_RELEASE_PORTAL_PAGE + "\n");
    std::remove(shellRequestsFile().c_str());
    ASSERT_TRUE(pressBadge(plugin, editor, XK_Return).found);
    EXPECT_EQ(readFileBytes(shellRequestsFile()), std::string("open ") + ORVANE_RELEASE_REPOSITORY_PAGE + "\n");

    plugin.dispatch(kVstEditClose);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string path;
    if (!readTestOptions(argc, argv,
                         {{"--plugin", &path, "<OrvaneEQFaultTest.so>"}, {"--appdata", &gAppData, "<folder>"}}))
        return 2;
    useAppDataFolder(gAppData);
    std::string error;
    if (!openPluginModule(path, gPlugin, error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    if (!openHostDisplay()) std::fprintf(stderr, "no X display with XTEST: the update badge test skips\n");
    const int status = RUN_ALL_TESTS();
    closeHostDisplay();
    return status;
}
