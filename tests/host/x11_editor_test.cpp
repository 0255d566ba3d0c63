// The Linux editor as a VST 2 host on X11 sees it: the host hands its own
// window's id to editor open and calls editor idle from its GUI thread; the
// editor appears as a child of that window. Everything is checked on the
// screen (XGetImage) and with real input (XTEST), against OrvaneEQ.so loaded
// through its entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

#include "host/bubble_measure.h"
#include "host/host_fixture.h"
#include "host/test_environment.h"
#include "host/x11_test_host.h"

#include <X11/keysym.h>

using namespace orvane;

PluginModule gPlugin;
PluginModule gFaultPlugin; // --fault-plugin: the fault-injecting build, for the window procedure's guard

namespace {

// What the plug-in asked of the host.
struct HostRequest {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};
std::vector<HostRequest> gRequests;

} // namespace

intptr_t testHostCallback(VstEffectRecord*, int32_t opcode, int32_t index, intptr_t value, void*, float opt)
{
    gRequests.push_back(HostRequest{opcode, index, value, opt});
    return opcode == kVstHostSizeWindow ? 1 : 0;
}

namespace {

using Clock = std::chrono::steady_clock;

void* windowPointer(XWindow window) { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }

// The host's GUI loop, editor idle at about 200 Hz, until `done` holds or
// `ms` milliseconds have passed; answers `done`.
bool idleUntil(VstEffectRecord* effect, const std::function<bool()>& done, int ms = 3000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        effect->dispatcher(effect, kVstEditIdle, 0, 0, nullptr, 0.0f);
        flushInput();
        if (done()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
bool idleUntil(HostInstance& plugin, const std::function<bool()>& done) { return idleUntil(plugin.effect, done); }

// The same loop for `ms` milliseconds.
void idleFor(VstEffectRecord* effect, int ms) { idleUntil(effect, [] { return false; }, ms); }
void idleFor(HostInstance& plugin, int ms) { idleFor(plugin.effect, ms); }

bool isHostBackground(Rgb c) { return colourDistance(c, rgbOf(kHostBackground)) < 40; }

// Opens the editor into `host` and waits for its first frame; answers the
// editor's window (0 when none appeared).
XWindow openEditorInto(HostInstance& plugin, XWindow host)
{
    if (plugin.dispatch(kVstEditOpen, 0, 0, windowPointer(host)) != 1) return 0;
    const std::vector<XWindow> children = childrenOf(host);
    if (children.size() != 1) return 0;
    const XWindow editor = children[0];
    idleUntil(plugin, [&] { return !isHostBackground(readPicture(editor).at(5, 5)); });
    return editor;
}

// Expected colours: the plan's ARGB values, written 0xRRGGBB here.
struct Probe {
    int x, y;
    uint32_t colour;
    int tolerance;
    const char* what;
};

void expectProbes(const Picture& picture, const std::vector<Probe>& probes)
{
    ASSERT_GT(picture.width, 0);
    for (const Probe& p : probes) {
        const Rgb c = picture.at(p.x, p.y);
        EXPECT_LE(colourDistance(c, rgbOf(p.colour)), p.tolerance)
            << p.what << " at (" << p.x << ", " << p.y << "): got " << std::hex << (c.r << 16 | c.g << 8 | c.b)
            << ", want " << p.colour;
    }
}

// The graph's mappings at full size with the +/-12 dB range.
float xOfNormalisedFrequency(float n) { return 58.0f + 1126.0f * n; }
float yOfDecibels(float db) { return 86.0f + 424.0f * std::fmin(std::fmax((12.0f - db) / 24.0f, 0.0f), 1.0f); }
float normalisedFrequency(float hz) { return std::log10(hz / 20.0f) / 3.0f; }
float normalisedGain(float db) { return (db + 24.0f) / 48.0f; }

class X11Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hostDisplay()) GTEST_SKIP() << "no X display: DISPLAY is not set or XTEST is missing";
        pointerAway();
        gRequests.clear();
    }
};

TEST_F(X11Editor, OpensOneChildOfTheHostWindowAtTheEditorSize)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    const WindowGeometry g = geometryOf(editor);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1240);
    EXPECT_EQ(g.height, 760);
    VstRect* rect = nullptr;
    plugin.dispatch(kVstEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->bottom, 760);
    EXPECT_EQ(rect->right, 1240);

    // A second open, into the same window or another, creates nothing.
    HostWindow other(1240, 760);
    EXPECT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, windowPointer(host)), 0);
    EXPECT_EQ(plugin.dispatch(kVstEditOpen, 0, 0, windowPointer(other)), 0);
    EXPECT_EQ(childrenOf(host).size(), 1u);
    EXPECT_TRUE(childrenOf(other).empty());

    EXPECT_EQ(plugin.dispatch(kVstEditClose), 1);
    EXPECT_TRUE(childrenOf(host).empty());
    EXPECT_EQ(plugin.dispatch(kVstEditClose), 1); // closing twice is harmless
    EXPECT_NE(openEditorInto(plugin, other), 0u);  // and the editor opens again
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, FrameShowsThePlannedColoursWithRoundedCorners)
{
    HostInstance plugin;
    // Band 2 a +12 dB bell at 1 kHz lifts the curve off the 0 dB line
    // around x 680; band 1 (selected, off) sits at 100 Hz, out of the way.
    plugin.set(5, normalisedFrequency(100.0f));
    plugin.set(10, 1.0f);
    plugin.set(12, 0.0f);
    plugin.set(13, 0.0f);
    plugin.set(15, normalisedFrequency(1000.0f));
    plugin.set(16, normalisedGain(12.0f));
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);

    expectProbes(readPicture(editor), {
        // Header band gradient 0x1E1F23 (y 0) to 0x141518 (y 50).
        {5, 5, 0x1D1E22, 3, "header band near its top"},
        {250, 45, 0x151619, 3, "header band near its bottom"},
        // Window gradient 0x131416 (y 0) to 0x0B0C0E (y 760), between two scan lines.
        {5, 753, 0x0B0C0E, 3, "window background near the bottom"},
        // The 0 dB line (0x60BCC0C6) over the plot backdrop (0x0A0B0D to 0x060708) at y 298, one row.
        {680, 298, 0x4C4E51, 3, "0 dB line"},
        {680, 297, 0x08090B, 3, "plot backdrop above the 0 dB line"},
        {680, 299, 0x08090A, 3, "plot backdrop below the 0 dB line"},
    });

    // The window's rounded outline lets the host's window show at the corners.
    const Picture around = readPicture(host);
    for (const auto& corner : {std::make_pair(0, 0), std::make_pair(1239, 0), std::make_pair(0, 759),
                               std::make_pair(1239, 759)})
        EXPECT_TRUE(isHostBackground(around.at(corner.first, corner.second))) << corner.first << "," << corner.second;
    for (const auto& edge : {std::make_pair(620, 0), std::make_pair(0, 380), std::make_pair(1239, 380),
                             std::make_pair(620, 759), std::make_pair(6, 0), std::make_pair(0, 6)})
        EXPECT_FALSE(isHostBackground(around.at(edge.first, edge.second))) << edge.first << "," << edge.second;
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, NodesTakeTheirRouteColours)
{
    HostInstance plugin;
    plugin.dispatch(kVstSetProgram, 0, 55); // band 1 a SIDE high-pass, band 2 a MID bell
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    const Picture picture = readPicture(editor);

    const uint32_t routeColours[] = {0xE0E3E8, 0xDA8E3A, 0x8FA4B8, 0xC87956, 0x7EA689};
    const float scale = plugin.get(80) * 2.0f;
    int nodes = 0;
    for (int band = 0; band < 8; ++band) {
        if (plugin.get(10 * band) < 0.5f) continue;
        ++nodes;
        const int shape = int(std::lround(plugin.get(10 * band + 2) * 6.0f));
        const int route = int(std::lround(plugin.get(10 * band + 3) * 4.0f));
        const bool hasGain = shape < 3 || shape > 5;
        const float gain = hasGain ? scale * (plugin.get(10 * band + 6) * 48.0f - 24.0f) : 0.0f;
        const float cx = xOfNormalisedFrequency(plugin.get(10 * band + 5));
        const float cy = yOfDecibels(gain);
        const float ring = band == 0 ? 11.0f : 8.5f; // the selected band's node is larger
        SCOPED_TRACE("band " + std::to_string(band + 1));
        expectProbes(picture, {
            {int(std::lround(cx)), int(std::lround(cy - ring)), routeColours[route], 12, "node ring"},
            {int(std::lround(cx - 6.0f)), int(std::lround(cy)), 0x101114, 3, "node body"},
        });
    }
    EXPECT_EQ(nodes, 2);
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, MetersShowTheAudioProcessedThroughTheRecord)
{
    HostInstance plugin;
    plugin.dispatch(kVstSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch(kVstMainsChanged, 0, 1);
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);

    // Left at -6 dBFS, right at full scale: a white bar and a red one.
    const int frames = 512;
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (int block = 0, n = 0; block < 60; ++block) {
        for (int i = 0; i < frames; ++i, ++n) {
            const float s = float(std::sin(2.0 * 3.141592653589793 * 1000.0 * n / 48000.0));
            inL[i] = 0.5f * s;
            inR[i] = s;
        }
        plugin.process(inL, inR, outL, outR);
        plugin.dispatch(kVstEditIdle);
    }
    idleFor(plugin, 60); // signal is present: the 20 ms timer repaints

    // Bars at x 1195 and 1203, 6 wide, up from y 508 by 420 x (dBFS + 60) / 63.
    expectProbes(readPicture(editor), {
        {1198, 300, 0xDCE0E6, 3, "left bar (-6 dBFS)"},
        {1198, 160, 0xDCE0E6, 3, "left bar below its top (y 148)"},
        {1198, 136, 0x0A0B0D, 3, "meter strip above the left bar"},
        {1206, 300, 0xC64C42, 3, "right bar, red above 0.99"},
        {1206, 115, 0xC64C42, 3, "right bar below its top (y 108)"},
        {1206, 98, 0x0A0B0D, 3, "meter strip above the right bar"},
    });
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, HostWindowDestroyedFirstIsHarmless)
{
    HostInstance plugin;
    // Destroyed, then idled and closed.
    XWindow host = createHostWindow(1240, 760);
    ASSERT_NE(openEditorInto(plugin, host), 0u);
    destroyHostWindow(host);
    idleFor(plugin, 30);
    EXPECT_EQ(plugin.dispatch(kVstEditClose), 1);

    // Destroyed, then opened into a new window at once: the editor has
    // noticed that its window went away.
    host = createHostWindow(1240, 760);
    ASSERT_NE(openEditorInto(plugin, host), 0u);
    destroyHostWindow(host);
    host = createHostWindow(1240, 760);
    ASSERT_NE(openEditorInto(plugin, host), 0u);

    // Destroyed, then closed without any idle call in between.
    destroyHostWindow(host);
    EXPECT_EQ(plugin.dispatch(kVstEditClose), 1);

    // Destroyed, and the instance closed with its editor still open.
    host = createHostWindow(1240, 760);
    ASSERT_NE(openEditorInto(plugin, host), 0u);
    destroyHostWindow(host);
    EXPECT_EQ(plugin.close(), 1);
    EXPECT_NE(hostDisplay(), nullptr);
}

TEST_F(X11Editor, SizeIconResizesTheWindowAndAsksTheHost)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);

    clickAt(editor, 1196, 25);
    ASSERT_TRUE(idleUntil(plugin, [&] { return geometryOf(editor).width == 992; }));
    EXPECT_EQ(geometryOf(editor).height, 608);
    ASSERT_EQ(gRequests.size(), 1u);
    EXPECT_EQ(gRequests[0].opcode, kVstHostSizeWindow);
    EXPECT_EQ(gRequests[0].index, 992);
    EXPECT_EQ(gRequests[0].value, 608);
    VstRect* rect = nullptr;
    plugin.dispatch(kVstEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->bottom, 608);
    EXPECT_EQ(rect->right, 992);
    // The frame fills the smaller window exactly (design units x 0.8).
    idleFor(plugin, 40);
    expectProbes(readPicture(editor), {
        {5, 5, 0x1D1E22, 3, "header band near its top"},
        {4, 602, 0x0B0C0E, 3, "window background near the bottom"},
    });
    EXPECT_TRUE(isHostBackground(readPicture(host).at(1100, 700))); // the rest of the host window is its own

    // The size icon sits at design (1196, 25), now pixel (957, 20). Wait out
    // the double-click time first, so that this is a single click.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    clickAt(editor, 957, 20);
    ASSERT_TRUE(idleUntil(plugin, [&] { return geometryOf(editor).width == 1240; }));
    ASSERT_EQ(gRequests.size(), 2u);
    EXPECT_EQ(gRequests[1].index, 1240);
    EXPECT_EQ(gRequests[1].value, 760);
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, CloseIconAsksTheHostsFrameToCloseOrHidesIt)
{
    {
        // A top-level frame of about the editor's size that takes the window
        // manager's close request gets it and closes the editor its own way:
        // nothing is hidden behind its back.
        HostInstance plugin;
        HostWindow host(1240 + 139, 760 + 139);
        acceptCloseRequests(host);
        const XWindow editor = openEditorInto(plugin, host);
        ASSERT_NE(editor, 0u);
        clickAt(editor, 1216, 25);
        EXPECT_TRUE(idleUntil(plugin, [&] { return takeCloseRequests(host) == 1; }));
        EXPECT_TRUE(isMapped(host));
        EXPECT_TRUE(isMapped(editor));
        plugin.dispatch(kVstEditClose);
    }
    {
        // A larger top level that takes the request, holding the editor
        // itself: the editor's parent is the frame, and is asked too.
        HostInstance plugin;
        HostWindow host(1240 + 300, 760 + 200);
        acceptCloseRequests(host);
        const XWindow editor = openEditorInto(plugin, host);
        ASSERT_NE(editor, 0u);
        clickAt(editor, 1216, 25);
        EXPECT_TRUE(idleUntil(plugin, [&] { return takeCloseRequests(host) == 1; }));
        EXPECT_TRUE(isMapped(host));
        plugin.dispatch(kVstEditClose);
    }
    {
        // A top-level frame that takes no close request: hidden.
        HostInstance plugin;
        HostWindow host(1240 + 139, 760 + 139);
        const XWindow editor = openEditorInto(plugin, host);
        ASSERT_NE(editor, 0u);
        clickAt(editor, 1216, 25);
        EXPECT_TRUE(idleUntil(plugin, [&] { return !isMapped(host); }));
        plugin.dispatch(kVstEditClose);
    }
    {
        // A larger top level with the editor in a panel of its own: only the
        // panel goes, and the top level is not asked to close.
        HostInstance plugin;
        HostWindow top(1240 + 140, 760 + 20);
        acceptCloseRequests(top);
        HostWindow panel(1240, 760, top);
        const XWindow editor = openEditorInto(plugin, panel);
        ASSERT_NE(editor, 0u);
        clickAt(editor, 1216, 25);
        EXPECT_TRUE(idleUntil(plugin, [&] { return !isMapped(panel); }));
        EXPECT_TRUE(isMapped(top));
        EXPECT_EQ(takeCloseRequests(top), 0);
        plugin.dispatch(kVstEditClose);
    }
}

// The last automation request for a parameter; NaN when there was none.
float lastAutomation(int id)
{
    float value = NAN;
    for (const HostRequest& r : gRequests)
        if (r.opcode == kVstHostAutomate && r.index == id) value = r.opt;
    return value;
}

// Band matrix cell i and the knobs, at full size (design units are pixels).
int cellX(int band) { return 26 + 77 * (band % 4) + 36; }
int cellY(int band) { return 578 + 82 * (band / 4) + 38; }
constexpr int kKnobY = 684, kFreqKnobX = 408, kScaleKnobX = 978;

void wheelAt(XWindow editor, int x, int y, bool up, bool shift = false)
{
    pointerTo(editor, x, y);
    if (shift) holdShift(true);
    buttonDown(up ? 4 : 5);
    buttonUp(up ? 4 : 5);
    if (shift) holdShift(false);
}

TEST_F(X11Editor, GesturesChangeParametersAndReachTheHostAsAutomation)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);

    // A press on band 3's matrix cell selects it: the FREQ knob under the
    // wheel is then band 3's.
    clickAt(editor, cellX(2), cellY(2));
    const float freq3 = plugin.get(25);
    wheelAt(editor, kFreqKnobX, kKnobY, true);
    ASSERT_TRUE(idleUntil(plugin, [&] { return plugin.get(25) != freq3; }));
    EXPECT_NEAR(plugin.get(25), freq3 + 0.025f, 1e-6f);
    EXPECT_EQ(lastAutomation(25), plugin.get(25));
    // The wheel down over SCALE, with Shift: the fine step.
    wheelAt(editor, kScaleKnobX, kKnobY, false, true);
    ASSERT_TRUE(idleUntil(plugin, [&] { return plugin.get(80) != 0.5f; }));
    EXPECT_NEAR(plugin.get(80), 0.495f, 1e-6f);

    // Dragging band 3's node (it is off but selected, so it can be grabbed)
    // turns the band on and moves it to the pointer.
    const int nodeX = int(std::lround(xOfNormalisedFrequency(plugin.get(25))));
    const int nodeY = int(std::lround(yOfDecibels(plugin.get(26) * 48.0f - 24.0f)));
    pointerTo(editor, nodeX, nodeY);
    buttonDown(1);
    idleFor(plugin, 20);
    const int toX = nodeX + 150, toY = nodeY - 60;
    for (int step = 1; step <= 5; ++step) {
        pointerTo(editor, nodeX + (toX - nodeX) * step / 5, nodeY + (toY - nodeY) * step / 5);
        idleFor(plugin, 10);
    }
    buttonUp(1);
    ASSERT_TRUE(idleUntil(plugin, [&] { return std::fabs(plugin.get(25) - (toX - 58) / 1126.0f) < 1e-4f; }));
    EXPECT_EQ(plugin.get(20), 1.0f);
    // The graph shows scale x gain (99 % now): the gain puts the node under the pointer.
    const float gainAtY = 12.0f - 24.0f * (toY - 86) / 424.0f;
    EXPECT_NEAR(plugin.get(26), normalisedGain(gainAtY / (2.0f * plugin.get(80))), 1e-4f);
    for (int id : {20, 25, 26}) EXPECT_EQ(lastAutomation(id), plugin.get(id)) << "parameter " << id;

    // A right press on band 4's cell turns it on; Ctrl+Z takes that back
    // (the keyboard focus came with the first press).
    clickAt(editor, cellX(3), cellY(3), 3);
    ASSERT_TRUE(idleUntil(plugin, [&] { return plugin.get(30) == 1.0f; }));
    EXPECT_EQ(lastAutomation(30), 1.0f);
    typeKey(XK_z, false, true);
    ASSERT_TRUE(idleUntil(plugin, [&] { return plugin.get(30) == 0.0f; }));

    // Typing into the FREQ knob (band 4 is selected now): a press makes it
    // the target, then "1000" and Return.
    clickAt(editor, kFreqKnobX, kKnobY);
    idleFor(plugin, 20);
    for (unsigned long key : {XK_1, XK_0, XK_0, XK_0, XK_Return}) typeKey(key);
    ASSERT_TRUE(idleUntil(plugin, [&] { return std::fabs(plugin.get(35) - normalisedFrequency(1000.0f)) < 1e-5f; }));
    EXPECT_EQ(lastAutomation(35), plugin.get(35));

    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, SecondQuickPressIsADoubleClick)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    // A double click on band 6's cell toggles it on; a third quick press is a
    // single press again and toggles nothing.
    for (int i = 0; i < 3; ++i) clickAt(editor, cellX(5), cellY(5));
    idleFor(plugin, 100);
    EXPECT_EQ(plugin.get(50), 1.0f);
    // Presses further apart than the double-click time are single presses.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    clickAt(editor, cellX(5), cellY(5));
    idleFor(plugin, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    clickAt(editor, cellX(5), cellY(5));
    idleFor(plugin, 100);
    EXPECT_EQ(plugin.get(50), 1.0f);
    // Two quick presses a few pixels apart still pair up.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    clickAt(editor, cellX(5), cellY(5));
    clickAt(editor, cellX(5) + 3, cellY(5) - 3);
    ASSERT_TRUE(idleUntil(plugin, [&] { return plugin.get(50) == 0.0f; }));
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, ReopenedEditorKeepsTheSelectedBandAndTheVault)
{
    HostInstance plugin;
    XWindow host = createHostWindow(1240, 760);
    XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    clickAt(editor, cellX(2), cellY(2)); // band 3
    idleFor(plugin, 20);
    clickAt(editor, 886, 25);            // VAULT
    idleFor(plugin, 60);
    const Picture before = readPicture(editor);
    plugin.dispatch(kVstEditClose);
    destroyHostWindow(host);

    host = createHostWindow(1240, 760);
    editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    idleFor(plugin, 40);
    // The reopened editor's first frame is the last one before closing: the
    // state survived, and no frame depends on what was painted before it.
    const Picture after = readPicture(editor);
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.pixels.size(); ++i)
        differing += colourDistance(after.pixels[i], before.pixels[i]) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    expectProbes(after, {
        {cellX(2) - 31, cellY(2) + 32, 0x222428, 3, "the selected band's cell"},
        {cellX(1) - 31, cellY(1) + 32, 0x0F1013, 3, "another band's cell"},
    });

    // With a fresh instance's editor the vault is closed: the frames differ
    // where the vault's panel lies.
    HostInstance fresh;
    HostWindow freshHost(1240, 760);
    const XWindow freshEditor = openEditorInto(fresh, freshHost);
    ASSERT_NE(freshEditor, 0u);
    const Picture closed = readPicture(freshEditor);
    size_t vaultPixels = 0;
    for (int y = 74; y < 526; y += 4)
        for (int x = 140; x < 1100; x += 4) vaultPixels += colourDistance(closed.at(x, y), after.at(x, y)) > 8 ? 1 : 0;
    EXPECT_GT(vaultPixels, 2000u);
    fresh.dispatch(kVstEditClose);
    freshHost.destroy();
    plugin.dispatch(kVstEditClose);
    destroyHostWindow(host);
}

TEST_F(X11Editor, WheelTheEditorDoesNotUseGoesToTheHostWindow)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    selectButtonEvents(host);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    const std::vector<float> before = plugin.params();
    wheelAt(editor, 700, 530, true); // below the plot, over no knob
    idleFor(plugin, 60);
    EXPECT_EQ(plugin.params(), before);
    EXPECT_EQ(takeButtonEvents(host), (std::vector<int>{4, -4}));
    wheelAt(editor, kScaleKnobX, kKnobY, true); // the editor's own
    idleFor(plugin, 60);
    EXPECT_TRUE(takeButtonEvents(host).empty());
    plugin.dispatch(kVstEditClose);
}

// An instance of the fault-injecting build with its arming function, closed
// when the test leaves its scope; `effect` stays null when either is missing.
struct FaultInstance {
    using ArmFault = void (*)(const void* record, int entry, int kind);
    ArmFault arm = reinterpret_cast<ArmFault>(findModuleSymbol(gFaultPlugin, "orvaneTestArmFault"));
    VstEffectRecord* effect = arm ? gFaultPlugin.vstPluginMain(testHostCallback) : nullptr;

    FaultInstance() = default;
    FaultInstance(const FaultInstance&) = delete;
    FaultInstance& operator=(const FaultInstance&) = delete;
    ~FaultInstance()
    {
        if (effect) dispatch(kVstClose);
    }
    intptr_t dispatch(int32_t opcode, void* ptr = nullptr, intptr_t value = 0)
    {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    }
};

// A fault inside the window procedure ends that one call: it is logged as
// "WndProc", the shield does not trip, and the editor goes on working.
TEST_F(X11Editor, FaultInTheWindowProcedureEndsOneCallOnly)
{
#if defined(ORVANE_SANITIZED)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    if (!gFaultPlugin.handle) GTEST_SKIP() << "needs --fault-plugin";
    constexpr int kWindowProc = 3, kAccessViolation = 1;
    FaultInstance faulty;
    ASSERT_NE(faulty.effect, nullptr);
    VstEffectRecord* effect = faulty.effect;
    faulty.dispatch(kVstSetProgram, nullptr, 1); // a preset that changes the sound
    HostWindow host(1240, 760);
    ASSERT_EQ(faulty.dispatch(kVstEditOpen, windowPointer(host)), 1);
    const XWindow editor = childrenOf(host).at(0);
    idleFor(effect, 60);

    const size_t before = shieldLogEntries().size();
    faulty.arm(effect, kWindowProc, kAccessViolation);
    idleFor(effect, 60); // the repaint timer's next tick runs inside the guard
    const auto entries = shieldLogEntries();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back()[2], "  Component: WndProc");
    EXPECT_EQ(entries.back()[3], "  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)");

    std::vector<float> in(256, 0.25f), out(256, 0.0f);
    for (int i = 0; i < 256; ++i) in[i] = 0.25f * float(std::sin(0.05 * i));
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    effect->processReplacing(effect, ins, outs, 256);
    EXPECT_NE(out, in) << "audio passes through unprocessed: the shield tripped";

    clickAt(editor, 1196, 25);
    EXPECT_TRUE(idleUntil(effect, [&] { return geometryOf(editor).width == 992; }));
    faulty.dispatch(kVstEditClose);
}

// Pixels of two pictures that differ by more than 8 in a channel, inside
// [x0, x1) x [y0, y1).
size_t differingPixels(const Picture& a, const Picture& b, int x0 = 0, int y0 = 0, int x1 = 1240, int y1 = 760)
{
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += colourDistance(a.at(x, y), b.at(x, y)) > 8 ? 1 : 0;
    return n;
}

// The host hears of each gesture between a begin and an end edit of the
// parameter; a knob pressed and not turned tells it nothing.
TEST_F(X11Editor, EditsReachTheHostBetweenBeginAndEndEdit)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    gRequests.clear();
    clickAt(editor, kScaleKnobX, kKnobY);
    idleFor(plugin, 40);
    EXPECT_TRUE(gRequests.empty());

    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // not a double click
    pointerTo(editor, kScaleKnobX, kKnobY);
    buttonDown(1);
    idleFor(plugin, 20);
    for (int step = 1; step <= 4; ++step) {
        pointerTo(editor, kScaleKnobX, kKnobY - 8 * step);
        idleFor(plugin, 10);
    }
    buttonUp(1);
    idleFor(plugin, 40);
    ASSERT_GE(gRequests.size(), 3u);
    EXPECT_EQ(gRequests.front().opcode, kVstHostBeginEdit);
    EXPECT_EQ(gRequests.back().opcode, kVstHostEndEdit);
    for (size_t i = 1; i + 1 < gRequests.size(); ++i) EXPECT_EQ(gRequests[i].opcode, kVstHostAutomate) << i;
    for (const HostRequest& r : gRequests) EXPECT_EQ(r.index, 80);
    EXPECT_NEAR(plugin.get(80), 0.5f + 32 * 0.00625f, 1e-5f);

    // Two wheel notches: one gesture, over once the wheel rests.
    gRequests.clear();
    wheelAt(editor, kScaleKnobX, kKnobY, true);
    wheelAt(editor, kScaleKnobX, kKnobY, true);
    idleFor(plugin, 100);
    std::vector<int> opcodes;
    for (const HostRequest& r : gRequests) opcodes.push_back(r.opcode);
    EXPECT_EQ(opcodes, (std::vector<int>{kVstHostBeginEdit, kVstHostAutomate, kVstHostAutomate}));
    idleFor(plugin, 600);
    ASSERT_EQ(gRequests.size(), 4u);
    EXPECT_EQ(gRequests.back().opcode, kVstHostEndEdit);
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, KeysTheEditorDoesNotUseGoToTheHostThatKeepsTheFocus)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    selectKeyEvents(host);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    focusWindow(host);
    // A click that opens no type-in leaves the focus with the host; Space,
    // which the editor does not use, reaches the host although the pointer
    // is over the editor; Ctrl+Z stays the editor's (only Ctrl goes on).
    clickAt(editor, cellX(2), cellY(2));
    idleFor(plugin, 40);
    EXPECT_EQ(inputFocus(), host);
    typeKey(XK_space);
    idleFor(plugin, 40);
    EXPECT_EQ(takeKeyPresses(host), (std::vector<unsigned long>{XK_space}));
    typeKey(XK_z, false, true);
    idleFor(plugin, 40);
    EXPECT_EQ(takeKeyPresses(host), (std::vector<unsigned long>{XK_Control_L}));

    // A knob press opens the type-in: the editor holds the focus while the
    // value is typed, keeps the keys it types with and hands on the rest...
    clickAt(editor, kFreqKnobX, kKnobY);
    ASSERT_TRUE(idleUntil(plugin, [&] { return inputFocus() == editor; }));
    pointerAway(); // keys follow the focus now, not the pointer
    for (unsigned long key : {XK_2, XK_0, XK_space, XK_0}) typeKey(key);
    idleFor(plugin, 40);
    EXPECT_EQ(takeKeyPresses(host), (std::vector<unsigned long>{XK_space}));
    // ...and gives the focus back once the value is in.
    typeKey(XK_Return);
    ASSERT_TRUE(idleUntil(plugin, [&] { return std::fabs(plugin.get(25) - normalisedFrequency(200.0f)) < 1e-5f; }));
    EXPECT_TRUE(idleUntil(plugin, [&] { return inputFocus() == host; }));
    typeKey(XK_space);
    idleFor(plugin, 40);
    EXPECT_EQ(takeKeyPresses(host), (std::vector<unsigned long>{XK_space}));
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, ATypedValueNeverGoesToABandOffTheScreen)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    selectKeyEvents(host);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    clickAt(editor, kFreqKnobX, kKnobY); // band 1's FREQ
    idleFor(plugin, 40);
    clickAt(editor, cellX(2), cellY(2)); // band 3 selected: band 1's knobs are gone
    idleFor(plugin, 40);
    const std::vector<float> before = plugin.params();
    for (unsigned long key : {XK_5, XK_0, XK_0, XK_Return}) typeKey(key);
    idleFor(plugin, 60);
    EXPECT_EQ(plugin.params(), before);
    EXPECT_EQ(takeKeyPresses(host).size(), 4u); // they were the host's keys
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, AnUnfinishedTypeInExpiresOnItsOwn)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    pointerTo(editor, kFreqKnobX, kKnobY);
    idleFor(plugin, 40);
    const Picture pointed = readPicture(editor);
    buttonDown(1);
    buttonUp(1);
    typeKey(XK_7);
    idleFor(plugin, 60);
    EXPECT_GT(differingPixels(pointed, readPicture(editor)), 200u); // the bubble and the target's ring
    // Eight seconds without a key: the bubble and the ring go with no input at all.
    idleFor(plugin, 8300);
    EXPECT_EQ(differingPixels(pointed, readPicture(editor)), 0u);
    EXPECT_NE(inputFocus(), editor);
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, HoverLooksGoWhenThePointerLeaves)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    idleFor(plugin, 40);
    const Picture idle = readPicture(editor);
    for (const auto& at : {std::make_pair(kFreqKnobX, kKnobY), std::make_pair(1216, 25), std::make_pair(500, 25)}) {
        pointerTo(editor, at.first, at.second);
        idleFor(plugin, 40);
        EXPECT_GT(differingPixels(idle, readPicture(editor)), 10u) << at.first << "," << at.second;
        pointerAway();
        idleFor(plugin, 40);
        EXPECT_EQ(differingPixels(idle, readPicture(editor)), 0u) << at.first << "," << at.second;
    }
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, PressingAKnobWithoutTurningItLeavesNoUndoStep)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    clickAt(editor, 806, 588); // ON: band 1 on
    ASSERT_TRUE(idleUntil(plugin, [&] { return plugin.get(0) == 1.0f; }));
    clickAt(editor, kFreqKnobX, kKnobY);
    idleFor(plugin, 40);
    typeKey(XK_z, false, true); // undoes the ON, not an empty step of the knob
    EXPECT_TRUE(idleUntil(plugin, [&] { return plugin.get(0) == 0.0f; }));
    plugin.dispatch(kVstEditClose);
}

// The bubble's outline rows, 638 to 647, above the knobs.
BubbleText measureBubble(const Picture& p, int x0, int x1)
{
    return ::measureBubble(
        [&](int x) {
            for (int y = 638; y < 648; ++y) {
                const Rgb c = p.at(x, y);
                if (c.r > 0x60 && c.r > c.b + 0x30) return true;
            }
            return false;
        },
        x0, x1);
}

// Every typed digit shows: the text grows with each, up to ten, and keeps
// clear of the outline (a text cut at the edges, or cut short, does not).
TEST_F(X11Editor, TheTypeInBubbleFitsTenDigits)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    for (const int knobX : {kFreqKnobX, 1172}) { // FREQ, and OUTPUT near the window's right edge
        clickAt(editor, knobX, kKnobY);
        idleFor(plugin, 40);
        pointerAway();
        for (unsigned long key : {XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7}) typeKey(key);
        int width = 0;
        for (unsigned long key : {XK_8, XK_9, XK_0}) {
            typeKey(key);
            idleFor(plugin, 60);
            // The bubble's rows are 632 to 653 above these knobs.
            const BubbleText t = measureBubble(readPicture(editor), knobX - 120, std::min(knobX + 120, 1240));
            EXPECT_GE(t.leftMargin, 3) << knobX;
            EXPECT_GE(t.rightMargin, 3) << knobX;
            EXPECT_GE(t.width, width + 3) << knobX << ": the last digit does not show";
            width = t.width;
        }
        typeKey(XK_Escape);
        idleFor(plugin, 40);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, ChangesFromTheHostShowWithoutSignal)
{
    HostInstance plugin;
    HostWindow host(1240, 760);
    const XWindow editor = openEditorInto(plugin, host);
    ASSERT_NE(editor, 0u);
    idleFor(plugin, 40);
    const Picture start = readPicture(editor);
    plugin.dispatch(kVstSetProgram, 0, 5);
    idleFor(plugin, 60);
    const Picture programmed = readPicture(editor);
    // The same frame as an editor opened on program 5.
    HostInstance fresh;
    fresh.dispatch(kVstSetProgram, 0, 5);
    HostWindow freshHost(1240, 760);
    const XWindow freshEditor = openEditorInto(fresh, freshHost);
    ASSERT_NE(freshEditor, 0u);
    EXPECT_GT(differingPixels(start, programmed), 1000u);
    EXPECT_EQ(differingPixels(programmed, readPicture(freshEditor)), 0u);
    fresh.dispatch(kVstEditClose);
    freshHost.destroy();
    // A parameter the host automates: the OUTPUT knob and its value move.
    plugin.set(82, 0.9f);
    idleFor(plugin, 60);
    EXPECT_GT(differingPixels(programmed, readPicture(editor), 1120, 640, 1230, 720), 50u);
    plugin.dispatch(kVstEditClose);
}

TEST_F(X11Editor, AFaultInSilenceShowsItsOverlayAtOnce)
{
#if defined(ORVANE_SANITIZED)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    if (!gFaultPlugin.handle) GTEST_SKIP() << "needs --fault-plugin";
    constexpr int kDispatcher = 0, kAccessViolation = 1;
    FaultInstance faulty;
    ASSERT_NE(faulty.effect, nullptr);
    HostWindow host(1240, 760);
    ASSERT_EQ(faulty.dispatch(kVstEditOpen, windowPointer(host)), 1);
    const XWindow editor = childrenOf(host).at(0);
    idleFor(faulty.effect, 60);
    const Picture normal = readPicture(editor);
    faulty.arm(faulty.effect, kDispatcher, kAccessViolation);
    faulty.dispatch(kVstGetVendorVersion); // trips the shield
    idleFor(faulty.effect, 60);
    const Picture shielded = readPicture(editor);
    EXPECT_GT(differingPixels(normal, shielded), 100000u); // dimmed by the overlay
    faulty.dispatch(kVstEditClose);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string path, faultPath, appData;
    if (!readTestOptions(argc, argv,
                         {{"--plugin", &path, "<OrvaneEQ.so>"},
                          {"--fault-plugin", &faultPath, "<OrvaneEQFaultTest.so>", false},
                          {"--appdata", &appData, "<folder>", false}}))
        return 2;
    if (!appData.empty()) {
        useAppDataFolder(appData);
        std::remove(shieldLogFile().c_str()); // each run reads only its own entries
    }
    std::string error;
    if (!openPluginModule(path, gPlugin, error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    if (!faultPath.empty() && !openPluginModule(faultPath, gFaultPlugin, error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", faultPath.c_str(), error.c_str());
        return 2;
    }
    if (!openHostDisplay()) std::fprintf(stderr, "no X display with XTEST: the editor tests skip\n");
    const int status = RUN_ALL_TESTS();
    closeHostDisplay();
    return status;
}
