// FEEDBK in OrvaneEQ.dll as a Windows host meets it, under Wine: pressed
// through real window messages, it writes the report, the screenshot, the
// log row and the cooldown stamp below %APPDATA%, puts the summary on the
// clipboard and shows the real message box, which a second thread of this
// program finds, reads and answers; the ping goes to the test relay (a
// native process the runner started) with WinHTTP; the module, released by
// this program right after the press, stays loaded until the relay thread
// has finished, then goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "file_bytes.h"
#include "host/editor_frames.h"
#include "host/host_fixture.h"
#include "host/host_window.h"
#include "host/test_environment.h"

using namespace orvane;

PluginModule gPlugin;
std::string gPluginPath, gAppData, gRelayLog;
int gRelayPort = 0;

intptr_t testHostCallback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kVstHostSizeWindow ? 1 : 0;
}

namespace {

constexpr wchar_t kBoxTitle[] = L"Orvane Feedback Shield";

// The one file in `folder` whose name ends in `suffix`; empty when none.
std::string onlyFile(const std::string& folder, const char* suffix)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*" + suffix).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return {};
    const std::string name = data.cFileName;
    const bool more = FindNextFileA(find, &data);
    FindClose(find);
    return more ? std::string() : folder + "\\" + name;
}

uint32_t le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}

// What the second thread saw of the message box.
struct BoxWatch {
    std::atomic<bool> done{false};
    bool found = false;
    std::wstring text;
    std::string clipboard;
};

BOOL CALLBACK longestStatic(HWND child, LPARAM out)
{
    wchar_t cls[32], text[2048];
    if (GetClassNameW(child, cls, 32) && lstrcmpiW(cls, L"Static") == 0 && GetWindowTextW(child, text, 2048) > 0) {
        auto* best = reinterpret_cast<std::wstring*>(out);
        if (wcslen(text) > best->size()) *best = text;
    }
    return TRUE;
}

// Finds the box (up to 20 s), reads its text and the clipboard, answers NO.
void watchForBox(BoxWatch& watch)
{
    for (int i = 0; i < 2000 && !watch.found; ++i) {
        if (HWND box = FindWindowW(nullptr, kBoxTitle)) {
            Sleep(200); // let it finish laying out
            watch.found = true;
            EnumChildWindows(box, longestStatic, reinterpret_cast<LPARAM>(&watch.text));
            if (OpenClipboard(nullptr)) {
                if (HANDLE data = GetClipboardData(CF_TEXT)) {
                    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
                        watch.clipboard = text;
                        GlobalUnlock(data);
                    }
                }
                CloseClipboard();
            }
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
            break;
        }
        Sleep(10);
    }
    watch.done = true;
}


bool moduleLoaded() { return GetModuleHandleA(gPluginPath.c_str()) != nullptr; }

} // namespace

TEST(FeedbackUnderWine, PressWritesReportsCopiesShowsTheBoxPostsAndOutlivesTheUnload)
{
    ASSERT_TRUE(moduleLoaded());
    HostWindow hostWindow; // destroyed by hand below, before the unload
    const HWND host = hostWindow.hwnd;
    ASSERT_NE(host, nullptr);
    auto* plugin = new HostInstance(gPlugin);
    plugin->dispatch(kVstSetProgram, 0, 1);
    ASSERT_EQ(plugin->dispatch(kVstEditOpen, 0, 0, host), 1);
    const HWND editor = FindWindowExW(host, nullptr, L"OrvaneEQMonolithEditor", nullptr);
    ASSERT_NE(editor, nullptr);
    UpdateWindow(editor);
    pumpMessages(200);
    const Frame shown = captureFrame(editor);

    BoxWatch watch;
    std::thread watcher(watchForBox, std::ref(watch));
    PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1082, 25)); // FEEDBK
    PostMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(1082, 25));
    for (int i = 0; i < 300 && !watch.done; ++i) pumpMessages(100);
    watcher.join();
    pumpMessages(100);

    // The message box with the press's texts.
    ASSERT_TRUE(watch.found) << "no message box appeared";
    EXPECT_EQ(watch.text.rfind(L"ORVANE AUDIO // DIAGNOSTICS & FEEDBACK SHIELD", 0), 0u);
    EXPECT_NE(watch.text.find(L"\u2713 Diagnostic summary COPIED TO CLIPBOARD (Ctrl+V ready)!"), std::wstring::npos);
    EXPECT_NE(watch.text.find(L"\u2713 Diagnostic ping queued privately for Orvane Audio Engineering"),
              std::wstring::npos);
    EXPECT_NE(watch.text.find(L"\u2022 Saved to:  %APPDATA%\\OrvaneAudio\\Feedback\\reports\\OrvaneEQ_"),
              std::wstring::npos);

    // The files below %APPDATA%.
    const std::string vendor = gAppData + "\\OrvaneAudio", root = vendor + "\\Feedback";
    const std::string report = onlyFile(root + "\\reports", ".json");
    ASSERT_FALSE(report.empty());
    const std::string id = report.substr(report.rfind('\\') + 1, report.size() - report.rfind('\\') - 6);
    EXPECT_EQ(id.rfind("OrvaneEQ_", 0), 0u);
    const std::string json = readFileBytes(report);
    EXPECT_EQ(json.rfind("{\r\n  \"id\": \"" + id + "\",\r\n", 0), 0u);
    EXPECT_NE(json.find("  \"screenshot\": \"screenshots/" + id + ".bmp\",\r\n"), std::string::npos);
    EXPECT_NE(json.find("  \"state\": {\"plugin\":\"OrvaneEQ\""), std::string::npos);
    const std::string log = readFileBytes(root + "\\FEEDBACK_LOG.md");
    EXPECT_NE(log.find("| [View JSON](reports/" + id + ".json) |\r\n"), std::string::npos);
    const std::string stamp = readFileBytes(vendor + "\\feedback_cooldown.dat");
    EXPECT_GT(stamp.size(), 3u);
    EXPECT_EQ(stamp.substr(stamp.size() - 2), "\r\n");

    // The screenshot: the editor's last frame, bottom row first.
    const std::string bmp = readFileBytes(root + "\\screenshots\\" + id + ".bmp");
    ASSERT_EQ(bmp.size(), 54u + 1240u * 3u * 760u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(le32(bmp, 18), 1240u);
    EXPECT_EQ(le32(bmp, 22), 760u);
    int same = 0, probes = 0;
    for (int y = 5; y < 760; y += 37)
        for (int x = 7; x < 1240; x += 41) {
            const size_t at = 54 + size_t(759 - y) * 1240 * 3 + size_t(x) * 3;
            const uint32_t pixel = uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8
                | uint32_t(uint8_t(bmp[at + 2])) << 16;
            ++probes;
            if (closeTo(shown.at(x, y), pixel, 2)) ++same;
        }
    EXPECT_GE(same, probes * 95 / 100) << same << " of " << probes << " probes match the frame on the screen";

    // The clipboard, read back while the box was open.
    EXPECT_EQ(watch.clipboard.rfind("### Orvane Audio Diagnostic Report (`" + id + "`)\n", 0), 0u);
    EXPECT_NE(watch.clipboard.find("- **Local Report File**: `" + report + "`\n"), std::string::npos);

    // The host closes the editor and the instance and unloads the module
    // while the relay still trickles its answer: the relay thread keeps it.
    plugin->dispatch(kVstEditClose);
    plugin->close();
    delete plugin;
    DestroyWindow(host);
    closePluginModule(gPlugin);
    EXPECT_TRUE(moduleLoaded()) << "unloaded while the relay thread ran";

    std::string requests;
    for (int i = 0; i < 400 && (requests.empty() || moduleLoaded()); ++i) {
        Sleep(50);
        requests = readFileBytes(gRelayLog);
    }
    EXPECT_FALSE(moduleLoaded()) << "the relay thread did not let the module go";
    ASSERT_FALSE(requests.empty()) << "nothing reached the relay";
    EXPECT_NE(requests.find("\"path\": \"/v1/feedback\""), std::string::npos) << requests;
    EXPECT_NE(requests.find("\"content-type\": \"application/json\""), std::string::npos) << requests;
    EXPECT_NE(requests.find("\"x-orvane-client\": \"OrvaneAudioSuite\""), std::string::npos) << requests;
    EXPECT_NE(requests.find("\"user-agent\": \"OrvaneAudioSuite/1.0\""), std::string::npos) << requests;
    EXPECT_NE(requests.find("{\\\"id\\\":\\\"" + id + "\\\",\\\"machine_id\\\":\\\""), std::string::npos) << requests;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string relayPort;
    if (!readTestOptions(argc, argv,
                         {{"--plugin", &gPluginPath, "<OrvaneEQ.dll>"},
                          {"--appdata", &gAppData, "<folder>"},
                          {"--relay-port", &relayPort, "<port>"},
                          {"--relay-log", &gRelayLog, "<file>"}}))
        return 2;
    gRelayPort = std::atoi(relayPort.c_str());
    if (gRelayPort <= 0) {
        std::fprintf(stderr, "--relay-port: not a port: %s\n", relayPort.c_str());
        return 2;
    }
    useAppDataFolder(gAppData);
    CreateDirectoryA((gAppData + "\\OrvaneAudio").c_str(), nullptr);
    std::ofstream(gAppData + "\\OrvaneAudio\\settings.ini", std::ios::binary)
        << "[Feedback]\r\nRelayUrl=http://127.0.0.1:" << gRelayPort << "/path/of/its/own\r\n";
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    std::string error;
    if (!openPluginModule(gPluginPath, gPlugin, error)) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
