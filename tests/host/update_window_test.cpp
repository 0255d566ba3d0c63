// The version badge of the test build of the DLL (OrvaneEQFaultTest.dll,
// whose shell requests are written down instead of carried out), under
// Wine: a click through a real window message runs the check against the
// release server that the runner started on 127.0.0.1, the panel window
// appears with its class, size, region and owner, Escape, Enter and the
// portal button give their results, and an unsigned updater is never
// started: the release repository page is opened instead.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/editor_frames.h"
#include "host/host_fixture.h"
#include "host/host_window.h"
#include "host/test_environment.h"
#include "file_bytes.h"
#include "update/release_build_settings.h"

PluginModule gPlugin;

intptr_t testHostCallback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == orvane::kVstHostSizeWindow ? 1 : 0;
}

namespace {

constexpr wchar_t kPanelClass[] = L"OrvaneUpdatePanelModalCls";
std::string gAppData;     // --appdata
std::string gReleaseRoot; // --release-root: the release server's folder
std::string gPluginCopy;  // the DLL in a folder of its own, beside an unsigned updater
void* gPluginModule = nullptr;

std::string orvaneFolder() { return gAppData + "\\OrvaneAudio"; }
std::string shellRequestsFile() { return orvaneFolder() + "\\update_shell_requests.txt"; }

// What the panel looked like when the timer found it, and what it was sent.
struct PanelVisit {
    enum Action { Escape, Enter, ClickPortal } action = Escape;
    bool found = false;
    RECT rect{};
    LONG_PTR style = 0, exStyle = 0;
    HWND owner = nullptr;
    std::wstring title;
    bool outsideCorner = true, insideCentre = false;
    bool classOfModule = false; // the class is registered for the plug-in's module
    int ticks = 0;
    UINT_PTR timer = 0;
};
PanelVisit gVisit;

// Runs inside the panel's own message loop: thread timers are dispatched
// there too. Looks at the panel once, then sends the action; gives up after
// 20 s by posting a quit message, which ends any modal loop.
VOID CALLBACK visitPanel(HWND, UINT, UINT_PTR, DWORD)
{
    PanelVisit& v = gVisit;
    const HWND panel = FindWindowW(kPanelClass, nullptr);
    if (!panel || !IsWindowVisible(panel)) {
        if (++v.ticks > 400) {
            KillTimer(nullptr, v.timer);
            v.timer = 0;
            PostQuitMessage(0);
        }
        return;
    }
    KillTimer(nullptr, v.timer);
    v.timer = 0;
    v.found = true;
    GetWindowRect(panel, &v.rect);
    v.style = GetWindowLongPtrW(panel, GWL_STYLE);
    v.exStyle = GetWindowLongPtrW(panel, GWL_EXSTYLE);
    v.owner = GetWindow(panel, GW_OWNER);
    wchar_t title[128] = {};
    GetWindowTextW(panel, title, 128);
    v.title = title;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(panel, region) != ERROR) {
        v.outsideCorner = PtInRegion(region, 0, 0);
        v.insideCentre = PtInRegion(region, (v.rect.right - v.rect.left) / 2, (v.rect.bottom - v.rect.top) / 2);
    }
    DeleteObject(region);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    v.classOfModule = GetClassInfoExW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(panel, GWLP_HINSTANCE)),
                                      kPanelClass, &info)
                   && GetWindowLongPtrW(panel, GWLP_HINSTANCE) == reinterpret_cast<LONG_PTR>(gPluginModule);
    switch (v.action) {
    case PanelVisit::Escape: PostMessageW(panel, WM_KEYDOWN, VK_ESCAPE, 1); break;
    case PanelVisit::Enter: PostMessageW(panel, WM_KEYDOWN, VK_RETURN, 1); break;
    case PanelVisit::ClickPortal: {
        // The middle of RELEASE PORTAL (logical 312, 288) in pixels.
        const double scale = double(v.rect.right - v.rect.left) / 500.0;
        PostMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int(312 * scale), int(288 * scale)));
        break;
    }
    }
}

struct BadgeEditor {
    HostWindow host;
    HostInstance plugin;
    HWND editor = nullptr;
    explicit BadgeEditor(const PluginModule& module) : plugin(module)
    {
        plugin.dispatch(orvane::kVstEditOpen, 0, 0, host.hwnd);
        editor = FindWindowExW(host.hwnd, nullptr, L"OrvaneEQMonolithEditor", nullptr);
        pumpMessages(30);
    }
    // Clicks the badge and lets the panel be visited with `action`; bounded
    // by the visit's own give-up time.
    void pressBadge(PanelVisit::Action action)
    {
        gVisit = PanelVisit{};
        gVisit.action = action;
        gVisit.timer = SetTimer(nullptr, 0, 50, visitPanel);
        PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1021, 25));
        PostMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(1021, 25));
        const ULONGLONG end = GetTickCount64() + 60000;
        do pumpMessages(50);
        while ((gVisit.timer || FindWindowW(kPanelClass, nullptr)) && GetTickCount64() < end);
        pumpMessages(50);
    }
};

// The badge's lit look: the amber bar along its top edge.
bool badgeLit(const Frame& frame) { return closeTo(frame.at(1021, 13), 0xDA8E3A, 40); }

TEST(UpdateBadge, ClickChecksShowsThePanelAndActsOnTheChoice)
{
    // The release server answers the tunnel with a newer build and serves
    // an updater download; the plug-in lies beside an unsigned updater.
    CreateDirectoryA(orvaneFolder().c_str(), nullptr);
    const char* port = std::getenv("ORVANE_TEST_RELEASE_SERVER_PORT");
    ASSERT_NE(port, nullptr) << "the runner names the release server's port";
    writeFileBytes(orvaneFolder() + "\\settings.ini",
                   std::string("[Updates]\r\nTunnelUrl=http://127.0.0.1:") + port + "/tunnel\r\n");
    CreateDirectoryA((gReleaseRoot + "\\tunnel").c_str(), nullptr);
    CreateDirectoryA((gReleaseRoot + "\\tunnel\\precompiled").c_str(), nullptr);
    writeFileBytes(gReleaseRoot + "\\tunnel\\version_manifest.json",
              R"({"plugins": {"OrvaneEQ": {"version": "1.1.2", "build": 20270110, "url": "https://example.test/u",)"
              R"( "notes": "Sharper MATCH."}}})");
    writeFileBytes(gReleaseRoot + "\\tunnel\\precompiled\\OrvaneUpdater.exe", "MZ" + std::string(4094, 'x'));
    DeleteFileA(shellRequestsFile().c_str());

    PluginModule module;
    std::string error;
    ASSERT_TRUE(openPluginModule(gPluginCopy, module, error)) << error;
    gPluginModule = module.handle;
    {
        BadgeEditor open(module);
        ASSERT_NE(open.editor, nullptr);
        EXPECT_FALSE(badgeLit(captureFrame(open.editor))) << hex(captureFrame(open.editor).at(1021, 13));

        // Escape: the panel closes, nothing is started or opened.
        open.pressBadge(PanelVisit::Escape);
        ASSERT_TRUE(gVisit.found) << "no panel of class OrvaneUpdatePanelModalCls";
        EXPECT_TRUE(badgeLit(captureFrame(open.editor))) << "the badge reads UPD! on the next frame";
        EXPECT_EQ(readFileBytes(shellRequestsFile()), "");
        EXPECT_NE(readFileBytes(gReleaseRoot + "\\requests.log").find("/tunnel/version_manifest.json?t="),
                  std::string::npos);

        // A borderless, always-on-top tool window owned by the host's window,
        // 575 x 375 (scale 1.15 on the runner's 1600 x 1200 screen at 96 DPI),
        // centred on the editor, with rounded corners.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(open.editor, MONITOR_DEFAULTTONEAREST), &monitor);
        ASSERT_EQ(monitor.rcWork.right - monitor.rcWork.left, 1600);
        ASSERT_EQ(monitor.rcWork.bottom - monitor.rcWork.top, 1200);
        EXPECT_EQ(gVisit.rect.right - gVisit.rect.left, 575);
        EXPECT_EQ(gVisit.rect.bottom - gVisit.rect.top, 375);
        RECT editorRect{};
        GetWindowRect(open.editor, &editorRect);
        EXPECT_EQ(gVisit.rect.left, editorRect.left + (1240 - 575) / 2);
        EXPECT_EQ(gVisit.rect.top, editorRect.top + (760 - 375) / 2);
        EXPECT_EQ(gVisit.style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), WS_POPUP);
        EXPECT_EQ(gVisit.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        EXPECT_EQ(gVisit.owner, open.host.hwnd);
        EXPECT_EQ(gVisit.title, L"Orvane Audio Suite Update Control");
        EXPECT_FALSE(gVisit.outsideCorner);
        EXPECT_TRUE(gVisit.insideCentre);
        EXPECT_TRUE(gVisit.classOfModule);
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        EXPECT_FALSE(GetClassInfoExW(static_cast<HINSTANCE>(module.handle), kPanelClass, &info))
            << "the class goes with the panel";

        // The portal button opens the release portal page.
        open.pressBadge(PanelVisit::ClickPortal);
        ASSERT_TRUE(gVisit.found);
        EXPECT_EQ(readFileBytes(shellRequestsFile()), std::string("open ") + ORVANE_RELEASE_PORTAL_PAGE + "\r\n");
        DeleteFileA(shellRequestsFile().c_str());

        // Enter: the updater. The one beside the plug-in and the download
        // are both unsigned (as Wine reports every file), so none is started
        // and the release repository page opens instead.
        open.pressBadge(PanelVisit::Enter);
        ASSERT_TRUE(gVisit.found);
        EXPECT_EQ(readFileBytes(shellRequestsFile()), std::string("open ") + ORVANE_RELEASE_REPOSITORY_PAGE + "\r\n");
        EXPECT_NE(readFileBytes(gReleaseRoot + "\\requests.log").find("/tunnel/precompiled/OrvaneUpdater.exe"),
                  std::string::npos);
        EXPECT_EQ(readFileBytes(orvaneFolder() + "\\OrvaneUpdater.exe").size(), 4096u) << "the downloaded copy stays";
        EXPECT_TRUE(badgeLit(captureFrame(open.editor)));
    }
    closePluginModule(module);
}

// Release notes of 200000 lines (whoever serves the manifest chooses them):
// the panel still shows at once and closes on Escape.
TEST(UpdateBadge, NotesOfManyLinesDoNotHoldThePanel)
{
    const char* port = std::getenv("ORVANE_TEST_RELEASE_SERVER_PORT");
    ASSERT_NE(port, nullptr) << "the runner names the release server's port";
    CreateDirectoryA(orvaneFolder().c_str(), nullptr);
    writeFileBytes(orvaneFolder() + "\\settings.ini",
                   std::string("[Updates]\r\nTunnelUrl=http://127.0.0.1:") + port + "/many-lines\r\n");
    std::string notes;
    for (int i = 0; i < 200000; ++i) notes += "x\n";
    CreateDirectoryA((gReleaseRoot + "\\many-lines").c_str(), nullptr);
    writeFileBytes(gReleaseRoot + "\\many-lines\\version_manifest.json",
                   R"({"plugins": {"OrvaneEQ": {"version": "1.1.2", "build": 20270110, "url": "u", "notes": ")" + notes
                       + "\"}}}");

    PluginModule module;
    std::string error;
    ASSERT_TRUE(openPluginModule(gPluginCopy, module, error)) << error;
    gPluginModule = module.handle;
    {
        BadgeEditor open(module);
        ASSERT_NE(open.editor, nullptr);
        const ULONGLONG start = GetTickCount64();
        open.pressBadge(PanelVisit::Escape);
        const ULONGLONG elapsed = GetTickCount64() - start;
        ASSERT_TRUE(gVisit.found) << "no panel";
        EXPECT_LT(elapsed, 20000u) << "the panel took " << elapsed << " ms to show and close";
        EXPECT_NE(readFileBytes(gReleaseRoot + "\\requests.log").find("/many-lines/version_manifest.json"),
                  std::string::npos);
    }
    closePluginModule(module);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string faultPath;
    if (!readTestOptions(argc, argv,
                         {{"--fault-plugin", &faultPath, "<OrvaneEQFaultTest.dll>"},
                          {"--appdata", &gAppData, "<folder>"},
                          {"--release-root", &gReleaseRoot, "<folder>"}}))
        return 2;
    useAppDataFolder(gAppData);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // The plug-in in a folder of its own, with an unsigned program beside it
    // as its updater: this test program.
    const std::string folder = gAppData + "\\plugin";
    CreateDirectoryA(folder.c_str(), nullptr);
    gPluginCopy = folder + "\\OrvaneEQFaultTest.dll";
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!CopyFileA(faultPath.c_str(), gPluginCopy.c_str(), FALSE)
        || !CopyFileA(self, (folder + "\\OrvaneUpdater.exe").c_str(), FALSE)) {
        std::fprintf(stderr, "cannot set up the plug-in folder %s\n", folder.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
