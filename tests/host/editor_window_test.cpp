// The editor window of OrvaneEQ.dll as a Windows host meets it: opened
// through the dispatcher inside a top-level window of this program, driven by
// real window messages, its frames captured with WM_PRINTCLIENT and compared
// with the editor's colours and with the Cairo backend's frames of the same
// state (written natively by orvaneeq-snapshot). Runs under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/bubble_measure.h"
#include "host/editor_frames.h"
#include "host/host_fixture.h"
#include "host/host_window.h"
#include "host/test_environment.h"

using namespace orvane;

PluginModule gPlugin;
PluginModule gFaultPlugin;
std::string gReferences; // --references DIR: the native snapshots
std::string gSaveFrames; // --save-frames DIR: keep the captured frames to look at

namespace {

constexpr wchar_t kEditorClass[] = L"OrvaneEQMonolithEditor";

struct HostCall {
    VstEffectRecord* effect;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};
std::vector<HostCall> gHostCalls;

} // namespace

intptr_t testHostCallback(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value, void*, float opt)
{
    gHostCalls.push_back({effect, opcode, index, value, opt});
    return opcode == kVstHostSizeWindow ? 1 : 0;
}

namespace {

using ArmFault = void (*)(const void* record, int entry, int kind);
ArmFault gArm = nullptr;
constexpr int kEntryDispatcher = 0;
constexpr int kEntryWindowProc = 3;
constexpr int kFaultAccessViolation = 1;

HWND findEditor(HWND host) { return host ? FindWindowExW(host, nullptr, kEditorClass, nullptr) : nullptr; }

bool isEditorWindow(HWND hwnd)
{
    wchar_t name[64];
    return GetClassNameW(hwnd, name, 64) && std::wstring(name) == kEditorClass;
}

BOOL CALLBACK countEditorChild(HWND hwnd, LPARAM count)
{
    if (isEditorWindow(hwnd)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK countEditorTopLevel(HWND hwnd, LPARAM count)
{
    countEditorChild(hwnd, count);
    EnumChildWindows(hwnd, countEditorChild, count);
    return TRUE;
}

// Every window of the editor's class among this thread's windows.
int editorWindowCount()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), countEditorTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

// An instance of a module with its editor open in a host window.
struct OpenEditor {
    HostWindow host;
    HostInstance plugin;
    HWND editor = nullptr;
    intptr_t openAnswer = 0;

    explicit OpenEditor(const PluginModule& module = gPlugin, int program = 0) : plugin(module)
    {
        plugin.dispatch(kVstSetProgram, 0, program);
        openAnswer = plugin.dispatch(kVstEditOpen, 0, 0, host.hwnd);
        editor = findEditor(host.hwnd);
        pumpMessages(30);
    }
    Frame frame() const { return captureFrame(editor); }
    // A left click at a design point, as the system sends it.
    void click(int designX, int designY, float scale = 1.0f)
    {
        post(WM_LBUTTONDOWN, MK_LBUTTON, designX, designY, scale);
        post(WM_LBUTTONUP, 0, designX, designY, scale);
        pumpMessages(30);
    }
    // A pointer message at a design point, in client pixels of the scale.
    void post(UINT message, WPARAM keys, int designX, int designY, float scale = 1.0f)
    {
        PostMessageW(editor, message, keys, MAKELPARAM(int(designX * scale + 0.5f), int(designY * scale + 0.5f)));
    }
    // Press, move in steps and release: a drag as the system reports it.
    void drag(int fromX, int fromY, int toX, int toY, float scale = 1.0f)
    {
        post(WM_LBUTTONDOWN, MK_LBUTTON, fromX, fromY, scale);
        for (int step = 1; step <= 4; ++step)
            post(WM_MOUSEMOVE, MK_LBUTTON, fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4, scale);
        post(WM_LBUTTONUP, 0, toX, toY, scale);
        pumpMessages(40);
    }
    // The wheel over a design point: its position comes in screen coordinates.
    void wheel(int designX, int designY, int delta, float scale = 1.0f)
    {
        POINT p{LONG(designX * scale + 0.5f), LONG(designY * scale + 0.5f)};
        ClientToScreen(editor, &p);
        PostMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), MAKELPARAM(p.x, p.y));
        pumpMessages(30);
    }
    void key(WPARAM virtualKey)
    {
        PostMessageW(editor, WM_KEYDOWN, virtualKey, 1);
        pumpMessages(20);
    }
    // Reopens the editor in the same host window.
    void reopen()
    {
        plugin.dispatch(kVstEditClose);
        openAnswer = plugin.dispatch(kVstEditOpen, 0, 0, host.hwnd);
        editor = findEditor(host.hwnd);
        pumpMessages(30);
    }
};

// The Ctrl key as GetKeyState reports it to this thread's windows.
void holdControl(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Normalised frequency and gain at a design point of the plot (+/-12 dB,
// scale 100 %), as a drag puts a node there.
float frequencyAtX(int x) { return std::clamp((float(x) - 58.0f) / 1126.0f, 0.0f, 1.0f); }
float gainAtY(int y)
{
    const float db = 12.0f - 24.0f * std::clamp((float(y) - 86.0f) / 424.0f, 0.0f, 1.0f);
    return (db + 24.0f) / 48.0f;
}

// The automation requests of one instance since the calls were cleared.
std::vector<std::pair<int, float>> automationOf(VstEffectRecord* effect)
{
    std::vector<std::pair<int, float>> out;
    for (const HostCall& c : gHostCalls)
        if (c.effect == effect && c.opcode == kVstHostAutomate) out.emplace_back(c.index, c.opt);
    return out;
}

bool automated(VstEffectRecord* effect, int index, float value)
{
    for (const auto& a : automationOf(effect))
        if (a.first == index && std::fabs(a.second - value) < 1e-5f) return true;
    return false;
}

void saveFrame(const Frame& frame, const std::string& name)
{
    if (!gSaveFrames.empty()) writeRawFrame(frame, gSaveFrames + "\\" + name + ".raw");
}

// Processes `blocks` blocks of a 1 kHz sine at `amplitude` through the record.
void playSine(HostInstance& plugin, int blocks, float amplitude)
{
    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < 512; ++i) {
            inL[i] = inR[i] = amplitude * float(std::sin(2.0 * 3.14159265358979 * 1000.0 * (b * 512 + i) / 48000.0));
        }
        plugin.process(inL, inR, outL, outR);
    }
}

void setShelfState(HostInstance& plugin)
{
    // The state "shelf" of the reference frames: band 2 a +6 dB high shelf
    // at 200 Hz on the stereo pair.
    plugin.set(10, 1.0f);
    plugin.set(12, 2.0f / 6.0f);
    plugin.set(15, 1.0f / 3.0f);
    plugin.set(16, 0.625f);
}

// The window's region: the w x h rectangle with corners of 12-pixel
// diameter cut off.
void expectRoundedRegion(HWND window, int w, int h)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, region), COMPLEXREGION);
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, w);
    EXPECT_EQ(box.bottom, h);
    for (POINT out : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}, POINT{1, 1}})
        EXPECT_FALSE(PtInRegion(region, out.x, out.y)) << out.x << "," << out.y;
    for (POINT in : {POINT{w / 2, 0}, POINT{0, h / 2}, POINT{w - 1, h / 2}, POINT{w / 2, h - 1}, POINT{6, 6}})
        EXPECT_TRUE(PtInRegion(region, in.x, in.y)) << in.x << "," << in.y;
    DeleteObject(region);
}

TEST(EditorWindow, OpensAsTheHostsChildWithItsClassStylesSizeAndRegion)
{
    OpenEditor open;
    ASSERT_EQ(open.openAnswer, 1);
    ASSERT_NE(open.editor, nullptr);
    EXPECT_EQ(GetParent(open.editor), open.host.hwnd);

    wchar_t title[64] = {};
    GetWindowTextW(open.editor, title, 64);
    EXPECT_EQ(std::wstring(title), L"OrvaneEQ v1.1.1");
    const LONG_PTR style = GetWindowLongPtrW(open.editor, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL), 0);
    EXPECT_EQ(GetWindowLongPtrW(open.editor, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
    EXPECT_EQ(GetClassLongPtrW(open.editor, GCL_STYLE), CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
    EXPECT_EQ(GetClassLongPtrW(open.editor, GCLP_HBRBACKGROUND), 0);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(open.editor, GCLP_HCURSOR)),
              LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));

    RECT client{};
    GetClientRect(open.editor, &client);
    EXPECT_EQ(client.right, 1240);
    EXPECT_EQ(client.bottom, 760);
    RECT where{};
    GetWindowRect(open.editor, &where);
    MapWindowPoints(nullptr, open.host.hwnd, reinterpret_cast<POINT*>(&where), 2);
    EXPECT_EQ(where.left, 0);
    EXPECT_EQ(where.top, 0);

    expectRoundedRegion(open.editor, 1240, 760);

    // A second open answers 0 and makes nothing.
    EXPECT_EQ(open.plugin.dispatch(kVstEditOpen, 0, 0, open.host.hwnd), 0);
    EXPECT_EQ(editorWindowCount(), 1);

    // The class lives while an editor of the module is open.
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    const HINSTANCE module = static_cast<HINSTANCE>(gPlugin.handle);
    EXPECT_TRUE(GetClassInfoExW(module, kEditorClass, &info));

    EXPECT_EQ(open.plugin.dispatch(kVstEditClose), 1);
    EXPECT_FALSE(IsWindow(open.editor));
    EXPECT_EQ(editorWindowCount(), 0);
    EXPECT_FALSE(GetClassInfoExW(module, kEditorClass, &info));
    EXPECT_EQ(open.plugin.dispatch(kVstEditClose), 1); // closing a closed editor is harmless
}

TEST(EditorWindow, TwoInstancesShareTheClassUntilTheLastEditorCloses)
{
    OpenEditor first, second;
    ASSERT_EQ(first.openAnswer, 1);
    ASSERT_EQ(second.openAnswer, 1);
    EXPECT_EQ(editorWindowCount(), 2);
    first.plugin.dispatch(kVstEditClose);
    EXPECT_TRUE(IsWindow(second.editor));
    // The second editor keeps working: a click on its power icon.
    second.click(1176, 25);
    EXPECT_EQ(second.plugin.get(85), 1.0f);
    EXPECT_EQ(first.plugin.get(85), 0.0f);
    first.reopen();
    EXPECT_EQ(first.openAnswer, 1);
    EXPECT_EQ(editorWindowCount(), 2);
}

TEST(EditorWindow, NoParentNoWindow)
{
    HostInstance plugin;
    EXPECT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, nullptr), 0); // a child window needs a parent
    EXPECT_EQ(editorWindowCount(), 0);
    EXPECT_EQ(plugin.dispatch(kVstEditClose), 1);
}

// The editor's fixed colours, probed in captured frames.
TEST(EditorFrames, BackgroundHeaderZeroLineNodesAndMeters)
{
    OpenEditor open;
    setShelfState(open.plugin);
    const Frame idle = open.frame();
    saveFrame(idle, "probe-idle");
    ASSERT_EQ(idle.width, 1240);
    ASSERT_EQ(idle.height, 760);

    // Background gradient 0xFF131416 (y 0) to 0xFF0B0C0E (y 760), away from
    // scan lines and glows.
    EXPECT_TRUE(closeTo(idle.at(8, 54), mix(0x131416, 0x0B0C0E, 54.0 / 760.0), 3)) << hex(idle.at(8, 54));
    EXPECT_TRUE(closeTo(idle.at(8, 757), mix(0x131416, 0x0B0C0E, 757.0 / 760.0), 3)) << hex(idle.at(8, 757));
    // Header band gradient 0xFF1E1F23 (y 0) to 0xFF141518 (y 50).
    EXPECT_TRUE(closeTo(idle.at(1140, 45), mix(0x1E1F23, 0x141518, 45.0 / 50.0), 3)) << hex(idle.at(1140, 45));
    EXPECT_TRUE(closeTo(idle.at(1140, 6), mix(0x1E1F23, 0x141518, 6.0 / 50.0), 3)) << hex(idle.at(1140, 6));
    // The 0 dB line (pen 0x60BCC0C6 over the plot backdrop) where the curve
    // has left it, above the shelf.
    const uint32_t backdrop = mix(0x0A0B0D, 0x060708, (298.0 - 86.0) / 424.0);
    EXPECT_TRUE(closeTo(idle.at(920, 298), over(backdrop, 0xBCC0C6, 0x60), 5)) << hex(idle.at(920, 298));
    EXPECT_TRUE(closeTo(idle.at(920, 303), backdrop, 4)) << hex(idle.at(920, 303));
    // Band 2's node ring in the stereo route colour, at (X(200 Hz), Y(+6 dB)).
    EXPECT_GE(ringPixelsNear(idle, 433.3, 192.0, 8.5, 0xE0E3E8), 8);
    // Meters without signal: the strip's own fill.
    EXPECT_TRUE(closeTo(idle.at(1198, 400), 0x0A0B0D, 2)) << hex(idle.at(1198, 400));
    EXPECT_TRUE(closeTo(idle.at(1206, 400), 0x0A0B0D, 2)) << hex(idle.at(1206, 400));

    // A 0.25 sine, 0.5 (-6 dB) after the shelf, lights both meter bars up to
    // y 508 - 420 * 54/63 = 148 in the bar colour (not the clip red).
    playSine(open.plugin, 20, 0.25f);
    const Frame playing = open.frame();
    saveFrame(playing, "probe-playing");
    for (int x : {1196, 1200, 1204, 1208}) {
        EXPECT_TRUE(closeTo(playing.at(x, 400), 0xDCE0E6, 3)) << x << " " << hex(playing.at(x, 400));
        EXPECT_TRUE(closeTo(playing.at(x, 160), 0xDCE0E6, 3)) << x << " " << hex(playing.at(x, 160));
        EXPECT_TRUE(closeTo(playing.at(x, 135), 0x0A0B0D, 2)) << x << " " << hex(playing.at(x, 135));
    }
}

TEST(EditorFrames, NodesTakeTheirRouteColours)
{
    OpenEditor open(gPlugin, 1); // "Master Clarity & Air": stereo, mid and side bands
    const Frame frame = open.frame();
    saveFrame(frame, "probe-routes");
    // Band 4, MID, 2.4 kHz +1 dB; band 5, SIDE, 8.5 kHz +2 dB; band 2, SIDE HPF on 0 dB.
    EXPECT_GE(ringPixelsNear(frame, 838.3, 280.3, 8.5, 0xDA8E3A), 8);
    EXPECT_GE(ringPixelsNear(frame, 1044.3, 262.7, 8.5, 0x8FA4B8), 8);
    EXPECT_GE(ringPixelsNear(frame, 311.9, 298.0, 8.5, 0x8FA4B8), 8);
    // The selected band's info dot in its route colour (band 1, STEREO).
    EXPECT_TRUE(closeTo(frame.at(33, 70), 0xE0E3E8, 3)) << hex(frame.at(33, 70));
}

TEST(EditorFrames, ShieldOverlayDimsTheWholeFrame)
{
    OpenEditor open(gFaultPlugin, 1);
    const Frame normal = open.frame();
    gArm(open.plugin.effect, kEntryDispatcher, kFaultAccessViolation);
    EXPECT_EQ(open.plugin.dispatch(kVstGetVendorVersion), 0); // the fault trips the shield
    const Frame shielded = open.frame();
    saveFrame(shielded, "probe-shield");
    for (POINT p : {POINT{8, 54}, POINT{1140, 45}, POINT{600, 200}, POINT{100, 700}, POINT{1230, 740}}) {
        EXPECT_TRUE(closeTo(shielded.at(p.x, p.y), over(normal.at(p.x, p.y) & 0xFFFFFF, 0x06080C, 0xC3), 3))
            << p.x << "," << p.y << " " << hex(normal.at(p.x, p.y)) << " -> " << hex(shielded.at(p.x, p.y));
    }
}

// The whole frame against the Cairo backend's frame of the same state, with
// bounds on the mean absolute difference per channel and on the 8 x 8 blocks
// whose means differ by more than 32 (see editor_frames.h). The bounds are
// the differences measured under Debian's Wine and fonts, with headroom; the
// text-heavy vault, whose descriptions wrap at other words in Tahoma than in
// DejaVu Sans, differs most.
struct ReferenceCase {
    const char* name; // the reference file, <name>.raw (see write-editor-references.sh)
    bool faultPlugin;
    int program;
    void (*prepare)(OpenEditor&);
    double meanBound;  // measured: init 2.8, shelf 2.8, clarity 3.1, compact 3.6, vault 5.0, shield 1.6
    int blockBound;    // measured: 21, 23, 26, 18, 133, 5
};

const ReferenceCase kReferenceCases[] = {
    {"init", false, 0, nullptr, 3.6, 45},
    {"shelf", false, 0, [](OpenEditor& open) { setShelfState(open.plugin); }, 3.6, 45},
    {"clarity", false, 1, nullptr, 3.8, 50},
    {"compact", false, 1, [](OpenEditor& open) { open.click(1196, 25); }, 4.4, 40},
    {"vault", false, 1,
     [](OpenEditor& open) {
         open.click(216, 616); // band 3's matrix cell
         open.click(886, 25);  // VAULT
     },
     6.0, 190},
    {"shield", true, 1,
     [](OpenEditor& open) {
         gArm(open.plugin.effect, kEntryDispatcher, kFaultAccessViolation);
         open.plugin.dispatch(kVstGetVendorVersion);
     },
     2.4, 20},
};

TEST(EditorFrames, MatchTheCairoFramesOfTheSameState)
{
    if (gReferences.empty()) GTEST_SKIP() << "needs --references";
    for (const ReferenceCase& c : kReferenceCases) {
        SCOPED_TRACE(c.name);
        Frame reference;
        ASSERT_TRUE(readRawFrame(gReferences + "\\" + c.name + ".raw", reference)) << "no reference frame";
        std::remove(sessionFile().c_str()); // the references have no saved session: RECOVER unlit
        OpenEditor open(c.faultPlugin ? gFaultPlugin : gPlugin, c.program);
        if (c.prepare) c.prepare(open);
        const Frame frame = open.frame();
        saveFrame(frame, c.name);
        ASSERT_EQ(frame.width, reference.width);
        ASSERT_EQ(frame.height, reference.height);
        const FrameDifference d = compareFrames(frame, reference);
        const int blocks = differingBlocks(frame, reference);
        std::printf("[ frames   ] %-8s mean absolute difference per channel: B %.2f G %.2f R %.2f;"
                    " %d differing blocks\n", c.name, d.mean[0], d.mean[1], d.mean[2], blocks);
        for (double m : d.mean) EXPECT_LT(m, c.meanBound);
        EXPECT_LE(blocks, c.blockBound);
    }
}

TEST(EditorWindow, CompactModeResizesAndTellsTheHost)
{
    OpenEditor open;
    gHostCalls.clear();
    open.click(1196, 25); // the size icon
    RECT client{};
    GetClientRect(open.editor, &client);
    EXPECT_EQ(client.right, 992);
    EXPECT_EQ(client.bottom, 608);
    ASSERT_EQ(gHostCalls.size(), 1u);
    EXPECT_EQ(gHostCalls[0].effect, open.plugin.effect);
    EXPECT_EQ(gHostCalls[0].opcode, kVstHostSizeWindow);
    EXPECT_EQ(gHostCalls[0].index, 992);
    EXPECT_EQ(gHostCalls[0].value, 608);
    VstRect* rect = nullptr;
    open.plugin.dispatch(kVstEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->bottom, 608);
    EXPECT_EQ(rect->right, 992);
    const Frame compact = open.frame();
    EXPECT_EQ(compact.width, 992);
    EXPECT_EQ(compact.height, 608);
    expectRoundedRegion(open.editor, 992, 608); // the region follows the new size

    // Close and re-open: still compact. The size icon sits at design (1196, 25) in it too.
    open.plugin.dispatch(kVstEditClose);
    ASSERT_EQ(open.plugin.dispatch(kVstEditOpen, 0, 0, open.host.hwnd), 1);
    open.editor = findEditor(open.host.hwnd);
    GetClientRect(open.editor, &client);
    EXPECT_EQ(client.right, 992);
    gHostCalls.clear();
    open.click(1196, 25, 0.8f);
    GetClientRect(open.editor, &client);
    EXPECT_EQ(client.right, 1240);
    EXPECT_EQ(client.bottom, 760);
    ASSERT_EQ(gHostCalls.size(), 1u);
    EXPECT_EQ(gHostCalls[0].index, 1240);
    EXPECT_EQ(gHostCalls[0].value, 760);
}

// The close icon at full size, as the system sends it.
void clickCloseIcon(HWND editor)
{
    const LPARAM at = MAKELPARAM(1216, 25);
    PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(editor, WM_LBUTTONUP, 0, at);
    pumpMessages(30);
}

TEST(EditorWindow, CloseIconAsksTheHostsFrameToCloseOrHidesAPanel)
{
    // A top-level frame, about the editor's size or larger, gets the
    // ordinary close request and runs its own editor-close: nothing is
    // hidden behind its back.
    for (const SIZE size : {SIZE{1300, 820}, SIZE{1500, 1000}}) {
        HostWindow host(size.cx, size.cy);
        HostInstance plugin;
        ASSERT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, host.hwnd), 1);
        const HWND editor = findEditor(host.hwnd);
        pumpMessages(20);
        clickCloseIcon(editor);
        EXPECT_EQ(host.closeRequests, 1) << size.cx;
        EXPECT_TRUE(IsWindowVisible(host.hwnd)) << size.cx;
        EXPECT_TRUE(IsWindowVisible(editor)) << size.cx;
        plugin.dispatch(kVstEditClose);
    }
    // A child panel of a larger frame cannot be asked to close: it is hidden,
    // and the frame is not asked either.
    HostWindow top(1400, 900);
    HostWindow panel(1240, 760, top.hwnd);
    HostInstance plugin;
    ASSERT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, panel.hwnd), 1);
    pumpMessages(20);
    clickCloseIcon(findEditor(panel.hwnd));
    EXPECT_FALSE(IsWindowVisible(panel.hwnd));
    EXPECT_TRUE(IsWindowVisible(top.hwnd));
    EXPECT_EQ(top.closeRequests + panel.closeRequests, 0);
    plugin.dispatch(kVstEditClose);
}

// Runs only the editor's timer for 120 ms: true when it asked for a repaint.
bool timerTicksInvalidate(HWND editor)
{
    const ULONGLONG end = GetTickCount64() + 120;
    do {
        MSG msg;
        while (PeekMessageW(&msg, editor, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(5);
    } while (GetTickCount64() < end);
    return GetUpdateRect(editor, nullptr, FALSE) != FALSE;
}

// The timer repaints while signal flows and once after anything the frame
// shows changed, whatever the signal; an idle editor that nothing changes is
// not repainted.
TEST(EditorWindow, TimerRepaintsForSignalAndForAnyChangeNotForAnIdleEditor)
{
    OpenEditor open;
    UpdateWindow(open.editor);
    ValidateRect(open.editor, nullptr);
    EXPECT_FALSE(timerTicksInvalidate(open.editor));
    const struct {
        const char* what;
        void (*change)(HostInstance&);
    } changes[] = {
        {"host program change", [](HostInstance& p) { p.dispatch(kVstSetProgram, 0, 5); }},
        {"host parameter change", [](HostInstance& p) { p.set(82, 0.8f); }},
    };
    for (const auto& c : changes) {
        c.change(open.plugin);
        EXPECT_TRUE(timerTicksInvalidate(open.editor)) << c.what;
        UpdateWindow(open.editor); // painted: the frame shows it now
        EXPECT_FALSE(timerTicksInvalidate(open.editor)) << c.what;
    }
    playSine(open.plugin, 4, 0.25f);
    EXPECT_TRUE(timerTicksInvalidate(open.editor));
}

TEST(EditorWindow, DestroyingTheHostWindowLeavesNothingBehind)
{
    HostInstance plugin;
    {
        HostWindow host;
        ASSERT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, host.hwnd), 1);
        ASSERT_EQ(editorWindowCount(), 1);
        pumpMessages(30);
    } // the host destroys its window, and the editor with it
    EXPECT_EQ(editorWindowCount(), 0);
    EXPECT_EQ(plugin.dispatch(kVstEditClose), 1);
    HostWindow again;
    EXPECT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, again.hwnd), 1);
    EXPECT_NE(findEditor(again.hwnd), nullptr);
    const Frame frame = captureFrame(findEditor(again.hwnd));
    EXPECT_EQ(frame.width, 1240);
    EXPECT_TRUE(closeTo(frame.at(1140, 45), mix(0x1E1F23, 0x141518, 45.0 / 50.0), 3));
    EXPECT_EQ(plugin.dispatch(kVstEditClose), 1);
    EXPECT_EQ(editorWindowCount(), 0);
}

TEST(EditorWindow, ClosingThePluginWithTheEditorOpenDestroysTheWindow)
{
    HostWindow host;
    {
        HostInstance plugin;
        ASSERT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, host.hwnd), 1);
        pumpMessages(30);
    } // the host's close request, editor still open
    EXPECT_EQ(editorWindowCount(), 0);
    pumpMessages(30);
}

TEST(EditorShield, FaultInTheWindowProcedureAnswersTheDefaultAndTripsNothing)
{
    OpenEditor open(gFaultPlugin, 1);
    const size_t before = shieldLogEntries().size();
    HDC dc = GetDC(open.editor);
    EXPECT_EQ(SendMessageW(open.editor, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    gArm(open.plugin.effect, kEntryWindowProc, kFaultAccessViolation);
    // Without a class brush the default procedure erases nothing and answers 0.
    EXPECT_EQ(SendMessageW(open.editor, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(open.editor, dc);
    const auto entries = shieldLogEntries();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back()[2], "  Component: WndProc");
    EXPECT_EQ(entries.back()[3], "  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)");

    // Not tripped: audio is still processed, and no overlay is drawn.
    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    for (int i = 0; i < 512; ++i) inL[i] = inR[i] = 0.3f * float(std::sin(0.01 * i));
    for (int b = 0; b < 4; ++b) open.plugin.process(inL, inR, outL, outR);
    EXPECT_NE(outL, inL);
    const Frame frame = open.frame();
    EXPECT_TRUE(closeTo(frame.at(1140, 45), mix(0x1E1F23, 0x141518, 45.0 / 50.0), 3)) << hex(frame.at(1140, 45));

    // A fault while painting: the default procedure validates the window, the
    // next message is handled again.
    gArm(open.plugin.effect, kEntryWindowProc, kFaultAccessViolation);
    InvalidateRect(open.editor, nullptr, FALSE);
    UpdateWindow(open.editor);
    EXPECT_FALSE(GetUpdateRect(open.editor, nullptr, FALSE));
    EXPECT_EQ(shieldLogEntries().size(), before + 2);
    dc = GetDC(open.editor);
    EXPECT_EQ(SendMessageW(open.editor, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(open.editor, dc);
}


// Real window messages, posted to the editor window and run through the
// message loop as a host runs it.
int designOf(int client, float scale) { return int(std::trunc(float(client) / scale)); }

TEST(EditorInteraction, NodeDragMovesTheBandTellsTheHostAndShows)
{
    OpenEditor open(gPlugin, 1);
    gHostCalls.clear();
    open.drag(838, 280, 600, 200); // band 4's node: MID bell, 2.4 kHz, +1 dB
    EXPECT_NEAR(open.plugin.get(35), frequencyAtX(600), 2e-5f);
    EXPECT_NEAR(open.plugin.get(36), gainAtY(200), 2e-5f);
    EXPECT_TRUE(automated(open.plugin.effect, 35, open.plugin.get(35)));
    EXPECT_TRUE(automated(open.plugin.effect, 36, open.plugin.get(36)));
    EXPECT_EQ(GetCapture(), nullptr); // released with the button
    const Frame frame = open.frame();
    saveFrame(frame, "interaction-drag");
    // The node, now the selected band's (radius 11), sits where the pointer
    // let go; its old place is empty.
    EXPECT_GE(ringPixelsNear(frame, 600.0, 200.0, 11.0, 0xDA8E3A), 8);
    EXPECT_LT(ringPixelsNear(frame, 838.3, 280.3, 8.5, 0xDA8E3A), 3);
    // The info dot follows the selection: band 4 is MID.
    EXPECT_TRUE(closeTo(frame.at(33, 70), 0xDA8E3A, 3)) << hex(frame.at(33, 70));
}

TEST(EditorInteraction, ADragEndsWhenAnotherWindowTakesThePointer)
{
    OpenEditor open(gPlugin, 1);
    open.post(WM_LBUTTONDOWN, MK_LBUTTON, 838, 280); // band 4's node
    open.post(WM_MOUSEMOVE, MK_LBUTTON, 700, 250);
    pumpMessages(30);
    ASSERT_EQ(GetCapture(), open.editor);
    const float freq = open.plugin.get(35);
    EXPECT_NEAR(freq, frequencyAtX(700), 2e-5f);
    SetCapture(open.host.hwnd); // a host's own drag or dialog takes over
    open.post(WM_MOUSEMOVE, 0, 400, 150);
    pumpMessages(30);
    EXPECT_EQ(open.plugin.get(35), freq); // the node no longer follows
    EXPECT_EQ(GetCapture(), open.host.hwnd);
    ReleaseCapture();
}

TEST(EditorInteraction, PressesRightPressesAndDoubleClicksReachTheHost)
{
    OpenEditor open(gPlugin, 1);
    gHostCalls.clear();
    open.click(1176, 25); // the power icon
    EXPECT_EQ(open.plugin.get(85), 1.0f);
    EXPECT_TRUE(automated(open.plugin.effect, 85, 1.0f));
    open.click(1190, 70); // MATCH
    EXPECT_EQ(open.plugin.get(84), 1.0f);
    EXPECT_TRUE(automated(open.plugin.effect, 84, 1.0f));

    open.post(WM_RBUTTONDOWN, MK_RBUTTON, 838, 280); // band 4's node: MID to SIDE
    open.post(WM_RBUTTONUP, 0, 838, 280);
    pumpMessagesUntil([&] { return open.plugin.get(33) == 0.5f; }, 2000);
    EXPECT_EQ(open.plugin.get(33), 0.5f);
    EXPECT_TRUE(automated(open.plugin.effect, 33, 0.5f));

    // A double click on band 3's node (bell, 265 Hz, -1.2 dB) as the system
    // sends it: press, release, double click, release. Its gain goes to 0 dB.
    open.post(WM_LBUTTONDOWN, MK_LBUTTON, 479, 319);
    open.post(WM_LBUTTONUP, 0, 479, 319);
    open.post(WM_LBUTTONDBLCLK, MK_LBUTTON, 479, 319);
    open.post(WM_LBUTTONUP, 0, 479, 319);
    pumpMessagesUntil([&] { return open.plugin.get(26) == 0.5f; }, 2000);
    pumpMessages(40);
    EXPECT_EQ(open.plugin.get(26), 0.5f);
    EXPECT_TRUE(automated(open.plugin.effect, 26, 0.5f));
    const Frame frame = open.frame();
    saveFrame(frame, "interaction-clicks");
    EXPECT_GE(ringPixelsNear(frame, 479.2, 298.0, 11.0, 0xE0E3E8), 8); // on the 0 dB line, selected
    EXPECT_GE(ringPixelsNear(frame, 838.3, 280.3, 8.5, 0x8FA4B8), 8);  // band 4 now SIDE
}

TEST(EditorInteraction, WheelOverAKnobOverThePlotAndElsewhere)
{
    OpenEditor open(gPlugin, 1);
    gHostCalls.clear();
    const float output = open.plugin.get(82);
    open.wheel(1172, 684, 120); // the OUTPUT knob
    EXPECT_NEAR(open.plugin.get(82), output + 0.025f, 1e-6f);
    EXPECT_TRUE(automated(open.plugin.effect, 82, open.plugin.get(82)));
    const float q = open.plugin.get(7);
    open.wheel(700, 450, -120); // plot space away from the nodes: the selected band's Q
    EXPECT_NEAR(open.plugin.get(7), q - 0.025f, 1e-6f);
    const std::vector<float> before = open.plugin.params();
    open.wheel(100, 530, 120); // below the plot, off the knobs: the host's
    EXPECT_EQ(open.plugin.params(), before);
}

TEST(EditorInteraction, CompactModeGesturesWorkInDesignUnits)
{
    OpenEditor open(gPlugin, 1);
    open.click(1196, 25); // the size icon
    RECT client{};
    GetClientRect(open.editor, &client);
    ASSERT_EQ(client.right, 992);
    gHostCalls.clear();
    constexpr float kScale = 0.8f;
    open.drag(1044, 263, 600, 300, kScale); // band 5's node: SIDE high shelf, 8.5 kHz, +2 dB
    const int x = designOf(int(600 * kScale + 0.5f), kScale), y = designOf(int(300 * kScale + 0.5f), kScale);
    EXPECT_NEAR(open.plugin.get(45), frequencyAtX(x), 2e-5f);
    EXPECT_NEAR(open.plugin.get(46), gainAtY(y), 2e-5f);
    EXPECT_TRUE(automated(open.plugin.effect, 45, open.plugin.get(45)));
    const float output = open.plugin.get(82);
    open.wheel(1172, 684, -120, kScale);
    EXPECT_NEAR(open.plugin.get(82), output - 0.025f, 1e-6f);
    const Frame frame = open.frame();
    saveFrame(frame, "interaction-compact");
    ASSERT_EQ(frame.width, 992);
    EXPECT_GE(ringPixelsNear(frame, x * kScale, y * kScale, 11.0 * kScale, 0x8FA4B8), 6);
}

TEST(EditorInteraction, KeysTypeIntoTheKnobLastPressedAndCtrlZUndoes)
{
    OpenEditor open(gPlugin, 1);
    const float original = open.plugin.get(5);
    open.click(408, 684); // band 1's FREQ knob: the type-in's target
    gHostCalls.clear();
    for (WPARAM k : {WPARAM('1'), WPARAM('2'), WPARAM('0'), WPARAM('0')}) open.key(k);
    EXPECT_EQ(open.plugin.get(5), original); // nothing is applied before Return
    // Characters go to the system: they type nothing.
    PostMessageW(open.editor, WM_CHAR, '9', 1);
    pumpMessages(20);
    const Frame typing = open.frame();
    saveFrame(typing, "interaction-typing");
    // The entry bubble above the knob (88 x 21 at 364, 632), outlined and
    // lettered in 0xFFEEAE5C.
    EXPECT_GE(pixelsNear(typing, 362, 630, 455, 656, 0xEEAE5C), 100);
    EXPECT_EQ(pixelsNear(open.frame(), 362, 630, 455, 656, 0xEEAE5C), pixelsNear(typing, 362, 630, 455, 656, 0xEEAE5C));
    open.key(VK_RETURN);
    EXPECT_NEAR(open.plugin.get(5), std::log10(1200.0f / 20.0f) / 3.0f, 1e-5f);
    EXPECT_TRUE(automated(open.plugin.effect, 5, open.plugin.get(5)));

    holdControl(true);
    open.key('Z');
    holdControl(false);
    EXPECT_EQ(open.plugin.get(5), original);
}

// Keys the editor does not use reach the host's window, so its shortcuts
// work while the editor holds the focus; the ones it uses stay with it.
TEST(EditorInteraction, UnusedKeysGoOnToTheHostsWindow)
{
    OpenEditor open;
    open.click(408, 684); // band 1's FREQ knob: a type-in opens
    for (WPARAM k : {WPARAM(VK_SPACE), WPARAM('1'), WPARAM(VK_F5), WPARAM(VK_ESCAPE), WPARAM('2')}) open.key(k);
    // Escape cancelled the type-in, so the last digit is the host's too.
    EXPECT_EQ(open.host.keysDown, (std::vector<WPARAM>{VK_SPACE, VK_F5, '2'}));
}

TEST(EditorInteraction, SelectedBandAndVaultSurviveCloseAndReopen)
{
    OpenEditor open(gPlugin, 1);
    open.click(216, 616); // band 3's matrix cell
    open.click(886, 25);  // VAULT
    const Frame before = open.frame();
    open.reopen();
    ASSERT_EQ(open.openAnswer, 1);
    const Frame after = open.frame();
    EXPECT_EQ(differingBlocks(before, after), 0);
    open.key(VK_ESCAPE); // closes the vault
    const Frame closed = open.frame();
    EXPECT_GT(differingBlocks(before, closed), 100);
    // Band 3 (STEREO) is still the selected one.
    EXPECT_TRUE(closeTo(closed.at(33, 70), 0xE0E3E8, 3)) << hex(closed.at(33, 70));
    EXPECT_GE(ringPixelsNear(closed, 479.2, 319.2, 11.0, 0xE0E3E8), 8);
}

TEST(EditorInteraction, ResumeEqClearsTheShieldAndItsOverlay)
{
    OpenEditor open(gFaultPlugin, 1);
    const Frame normal = open.frame();
    gArm(open.plugin.effect, kEntryDispatcher, kFaultAccessViolation);
    open.plugin.dispatch(kVstGetVendorVersion);
    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    for (int i = 0; i < 512; ++i) inL[i] = inR[i] = 0.3f * float(std::sin(0.01 * i));
    open.plugin.process(inL, inR, outL, outR);
    EXPECT_EQ(outL, inL); // tripped: passed through
    EXPECT_GT(differingBlocks(normal, open.frame()), 300); // the overlay

    open.click(620, 386); // RESUME EQ
    const Frame resumed = open.frame();
    saveFrame(resumed, "interaction-resumed");
    EXPECT_EQ(differingBlocks(normal, resumed), 0);
    for (int b = 0; b < 4; ++b) open.plugin.process(inL, inR, outL, outR);
    EXPECT_NE(outL, inL); // processed again
}
// The requests of one instance's host callback since the calls were cleared.
std::vector<HostCall> callsOf(VstEffectRecord* effect)
{
    std::vector<HostCall> out;
    for (const HostCall& c : gHostCalls)
        if (c.effect == effect) out.push_back(c);
    return out;
}

TEST(EditorInteraction, EditsReachTheHostBetweenBeginAndEndEdit)
{
    OpenEditor open;
    gHostCalls.clear();
    open.click(978, 684); // SCALE pressed, not turned: nothing
    EXPECT_TRUE(callsOf(open.plugin.effect).empty());
    open.drag(978, 684, 978, 652); // turned up
    const std::vector<HostCall> drag = callsOf(open.plugin.effect);
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag.front().opcode, kVstHostBeginEdit);
    EXPECT_EQ(drag.back().opcode, kVstHostEndEdit);
    for (size_t i = 1; i + 1 < drag.size(); ++i) EXPECT_EQ(drag[i].opcode, kVstHostAutomate) << i;
    for (const HostCall& c : drag) EXPECT_EQ(c.index, 80);

    // Two wheel notches: one gesture, over once the wheel rests.
    gHostCalls.clear();
    open.wheel(978, 684, 120);
    open.wheel(978, 684, 120);
    std::vector<int> opcodes;
    for (const HostCall& c : callsOf(open.plugin.effect)) opcodes.push_back(c.opcode);
    EXPECT_EQ(opcodes, (std::vector<int>{kVstHostBeginEdit, kVstHostAutomate, kVstHostAutomate}));
    pumpMessages(600);
    ASSERT_EQ(callsOf(open.plugin.effect).size(), 4u);
    EXPECT_EQ(callsOf(open.plugin.effect).back().opcode, kVstHostEndEdit);

    // A typed value: begin, automation, end.
    gHostCalls.clear();
    open.click(408, 684);
    for (WPARAM k : {WPARAM('3'), WPARAM('0'), WPARAM('0'), WPARAM(VK_RETURN)}) open.key(k);
    opcodes.clear();
    for (const HostCall& c : callsOf(open.plugin.effect)) opcodes.push_back(c.opcode);
    EXPECT_EQ(opcodes, (std::vector<int>{kVstHostBeginEdit, kVstHostAutomate, kVstHostEndEdit}));
}

TEST(EditorInteraction, ATypedValueNeverGoesToABandOffTheScreen)
{
    OpenEditor open(gPlugin, 1);
    open.click(408, 684); // band 1's FREQ
    open.click(216, 616); // band 3's cell: band 1's knobs are gone
    const std::vector<float> before = open.plugin.params();
    for (WPARAM k : {WPARAM('5'), WPARAM('0'), WPARAM('0'), WPARAM(VK_RETURN)}) open.key(k);
    EXPECT_EQ(open.plugin.params(), before);
}

// Pixels of two frames that differ by more than 8 in a channel.
size_t differingPixels(const Frame& a, const Frame& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        for (int shift : {0, 8, 16}) {
            if (std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > 8) {
                ++n;
                break;
            }
        }
    }
    return n;
}

TEST(EditorInteraction, AnUnfinishedTypeInExpiresOnItsOwn)
{
    OpenEditor open;
    const Frame idle = open.frame();
    open.click(408, 684); // FREQ
    open.key('7');
    EXPECT_GE(pixelsNear(open.frame(), 340, 630, 480, 656, 0xEEAE5C), 50); // the bubble
    pumpMessages(8300); // eight seconds without a key
    EXPECT_EQ(pixelsNear(open.frame(), 340, 630, 480, 656, 0xEEAE5C), 0);
    EXPECT_EQ(differingPixels(idle, open.frame()), 0u); // nor the target's ring
    ValidateRect(open.editor, nullptr);
    EXPECT_FALSE(timerTicksInvalidate(open.editor)); // and no more repaints
    const float freq = open.plugin.get(5);
    open.key('8'); // nothing to type into any more
    open.key(VK_RETURN);
    EXPECT_EQ(open.plugin.get(5), freq);
    EXPECT_EQ(pixelsNear(open.frame(), 340, 630, 480, 656, 0xEEAE5C), 0);
}

TEST(EditorInteraction, HoverLooksGoWhenThePointerLeaves)
{
    OpenEditor open;
    const Frame idle = open.frame();
    const POINT away{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
    for (const POINT at : {POINT{408, 684}, POINT{1216, 25}}) {
        POINT screen = at;
        ClientToScreen(open.editor, &screen);
        SetCursorPos(screen.x, screen.y); // where the system's leave tracking looks
        open.post(WM_MOUSEMOVE, 0, at.x, at.y);
        pumpMessages(40);
        EXPECT_GT(differingPixels(idle, open.frame()), 10u) << at.x;
        SetCursorPos(away.x, away.y);
        pumpMessages(800);
        EXPECT_EQ(differingPixels(idle, open.frame()), 0u) << at.x;
    }
}

TEST(EditorInteraction, PressingAKnobWithoutTurningItLeavesNoUndoStep)
{
    OpenEditor open;
    open.click(806, 588); // ON: band 1 on
    ASSERT_EQ(open.plugin.get(0), 1.0f);
    open.click(408, 684); // FREQ pressed, not turned
    holdControl(true);
    open.key('Z'); // undoes the ON, not an empty step of the knob
    holdControl(false);
    EXPECT_EQ(open.plugin.get(0), 0.0f);
}

// The bubble's outline rows, 638 to 647, above the knobs.
BubbleText measureBubble(const Frame& f, int x0, int x1)
{
    return ::measureBubble(
        [&](int x) {
            for (int y = 638; y < 648; ++y) {
                const uint32_t p = f.at(x, y);
                const int r = int(p >> 16 & 0xFF), b = int(p & 0xFF);
                if (r > 0x60 && r > b + 0x30) return true;
            }
            return false;
        },
        x0, x1);
}

// Every typed digit shows: the text grows with each, up to ten, and keeps
// clear of the outline (a text cut at the edges, or cut short, does not).
TEST(EditorInteraction, TheTypeInBubbleFitsTenDigits)
{
    OpenEditor open;
    for (const int knobX : {408, 1172}) { // FREQ, and OUTPUT near the window's right edge
        open.click(knobX, 684);
        for (char c : std::string("1234567")) open.key(WPARAM(c));
        int width = 0;
        for (char c : std::string("890")) {
            open.key(WPARAM(c));
            const Frame frame = open.frame();
            saveFrame(frame, "bubble-" + std::to_string(knobX));
            // The bubble's rows are 632 to 653 above these knobs.
            const BubbleText t = measureBubble(frame, knobX - 120, std::min(knobX + 120, 1240));
            EXPECT_GE(t.leftMargin, 3) << knobX;
            EXPECT_GE(t.rightMargin, 3) << knobX;
            EXPECT_GE(t.width, width + 3) << knobX << ": the last digit does not show";
            width = t.width;
        }
        open.key(VK_ESCAPE);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string path, faultPath, folder;
    if (!readTestOptions(argc, argv,
                         {{"--plugin", &path, "<OrvaneEQ.dll>"},
                          {"--fault-plugin", &faultPath, "<OrvaneEQFaultTest.dll>"},
                          {"--appdata", &folder, "<folder>"},
                          {"--references", &gReferences, "<folder>", false},
                          {"--save-frames", &gSaveFrames, "<folder>", false}}))
        return 2;
    useAppDataFolder(folder);
    std::remove(shieldLogFile().c_str()); // each run reads only its own entries
    // The pointer stays away from the editor, so that no hover look enters a frame.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    std::string error;
    if (!openPluginModule(path, gPlugin, error) || !openPluginModule(faultPath, gFaultPlugin, error)) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return 2;
    }
    gArm = reinterpret_cast<ArmFault>(findModuleSymbol(gFaultPlugin, "orvaneTestArmFault"));
    if (!gArm) {
        std::fprintf(stderr, "%s is not the fault-injecting test build\n", faultPath.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
