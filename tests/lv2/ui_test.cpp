// The LV2 UI as a host drives it: the plug-in instantiated through lilv, the
// UI through the binary's lv2ui_descriptor with a window of the test host as
// its ui:parent, idle calls from the host's loop, and the UI's port writes
// applied to the plug-in's ports before its next block, as a host does.
// Every case runs with the host's instance access and without it, and with
// and without the host's touch and resize features. Checked on the screen
// (XGetImage) with real input (XTEST) on the display in DISPLAY.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include "host/x11_test_host.h"
#include "lv2/lv2_host.h"
#include "plugin/params.h"

#include <X11/keysym.h>

using namespace orvane;
using namespace orvane::lv2;

namespace {

std::string gBundle;
const LV2UI_Descriptor* gUiDescriptor = nullptr;

using Clock = std::chrono::steady_clock;

// What the UI asked of the host, in order.
enum class Request { Write, Grab, Release };
struct HostEvent {
    Request request;
    uint32_t port;
    float value;
};

struct UiCase {
    bool instanceAccess;
    bool touchAndResize;
};

std::string caseName(const ::testing::TestParamInfo<UiCase>& info)
{
    return std::string(info.param.instanceAccess ? "InstanceAccess" : "OwnInstance")
         + (info.param.touchAndResize ? "WithTouchAndResize" : "Plain");
}

// The plain value a parameter's port holds for normalised x.
float plainOf(int id, float normalized)
{
    EngineSettings settings = defaultEngineSettings();
    applyNormalizedValue(settings, id, normalized);
    return plainValue(settings, id);
}

// One plug-in instance and its UI in a host window.
struct UiSession {
    Lv2Instance plugin{48000.0};
    XWindow host = 0;
    LV2UI_Handle ui = nullptr;
    XWindow widget = 0;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    std::vector<HostEvent> events;
    std::vector<std::pair<int, int>> sizes; // the UI's resize requests
    std::vector<float> silence = std::vector<float>(256, 0.0f), outL = silence, outR = silence;

    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle h, int w, int ht) {
                            static_cast<UiSession*>(h)->sizes.emplace_back(w, ht);
                            return 0;
                        }};
    LV2UI_Touch touch{this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                          static_cast<UiSession*>(h)->events.push_back(
                              {grabbed ? Request::Grab : Request::Release, port, 0.0f});
                      }};

    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        auto& s = *static_cast<UiSession*>(controller);
        ASSERT_EQ(format, 0u);
        ASSERT_EQ(size, sizeof(float));
        ASSERT_LT(port, uint32_t(kParamCount));
        const float value = *static_cast<const float*>(buffer);
        s.events.push_back({Request::Write, port, value});
        s.plugin.controls[port] = value; // the port holds it from the next block on
    }

    explicit UiSession(const UiCase& c)
    {
        host = createHostWindow(1240, 760);
        std::vector<LV2_Feature> owned = {{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(host))}};
        if (c.instanceAccess) owned.push_back({LV2_INSTANCE_ACCESS_URI, plugin.handle()});
        if (c.touchAndResize) {
            owned.push_back({LV2_UI__resize, &resize});
            owned.push_back({LV2_UI__touch, &touch});
        }
        std::vector<const LV2_Feature*> features;
        for (const LV2_Feature* const* f = hostFeatures(); *f; ++f) features.push_back(*f);
        for (const LV2_Feature& f : owned) features.push_back(&f);
        features.push_back(nullptr);
        LV2UI_Widget w = nullptr;
        ui = gUiDescriptor->instantiate(gUiDescriptor, kPluginUri, gBundle.c_str(), write, this, &w, features.data());
        widget = XWindow(reinterpret_cast<uintptr_t>(w));
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(gUiDescriptor->extension_data(LV2_UI__idleInterface));
    }
    ~UiSession()
    {
        if (ui) gUiDescriptor->cleanup(ui);
        destroyHostWindow(host);
    }

    void portEvent(uint32_t port, float value) { gUiDescriptor->port_event(ui, port, sizeof value, 0, &value); }

    // The host's loop: a silent block, then an idle call, about every 5 ms,
    // until `done` holds or `ms` milliseconds have passed.
    bool idleUntil(const std::function<bool()>& done, int ms = 3000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            plugin.run(silence.data(), silence.data(), outL.data(), outR.data(), int(silence.size()));
            EXPECT_EQ(idleInterface->idle(ui), 0);
            flushInput();
            if (done()) return true;
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void idleFor(int ms) { idleUntil([] { return false; }, ms); }
    bool painted()
    {
        return idleUntil([&] { return colourDistance(readPicture(widget).at(5, 5), rgbOf(kHostBackground)) > 40; });
    }
};

// Pixels of a region that differ between two pictures of the same size.
size_t differingPixels(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += colourDistance(a.at(x, y), b.at(x, y)) > 8 ? 1 : 0;
    return n;
}

constexpr int kKnobY = 684, kScaleKnobX = 978; // the SCALE knob at full size
constexpr int kOutputKnobArea[4] = {1120, 640, 1230, 720};

class Lv2Ui : public ::testing::TestWithParam<UiCase> {
protected:
    void SetUp() override
    {
        if (!hostDisplay()) GTEST_SKIP() << "no X display: DISPLAY is not set or XTEST is missing";
        pointerAway();
    }
};

TEST_P(Lv2Ui, OpensInTheHostWindowAndAsksTheHostForEachSize)
{
    UiSession s(GetParam());
    ASSERT_NE(s.ui, nullptr);
    ASSERT_EQ(childrenOf(s.host), std::vector<XWindow>{s.widget});
    ASSERT_TRUE(s.painted());
    const WindowGeometry g = geometryOf(s.widget);
    EXPECT_EQ(g.width, 1240);
    EXPECT_EQ(g.height, 760);
    const Picture frame = readPicture(s.widget);
    for (const auto& [x, y, rgb] : {std::make_tuple(5, 5, 0x1D1E22u), std::make_tuple(250, 45, 0x151619u),
                                   std::make_tuple(5, 753, 0x0B0C0Eu)})
        EXPECT_LE(colourDistance(frame.at(x, y), rgbOf(rgb)), 3) << x << "," << y;

    // The size icon: compact, then full size again, each asked of the host.
    clickAt(s.widget, 1196, 25);
    ASSERT_TRUE(s.idleUntil([&] { return geometryOf(s.widget).width == 992; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // not a double click
    clickAt(s.widget, 957, 20);
    ASSERT_TRUE(s.idleUntil([&] { return geometryOf(s.widget).width == 1240; }));
    using Sizes = std::vector<std::pair<int, int>>;
    const Sizes asked = GetParam().touchAndResize ? Sizes{{1240, 760}, {992, 608}, {1240, 760}} : Sizes{};
    EXPECT_EQ(s.sizes, asked);
    EXPECT_TRUE(s.events.empty()); // resizing writes no port
}

TEST_P(Lv2Ui, HostPortValuesMoveTheEditorAndAreNotWrittenBack)
{
    UiSession s(GetParam());
    ASSERT_NE(s.ui, nullptr);
    ASSERT_TRUE(s.painted());
    s.idleFor(60);
    const Picture before = readPicture(s.widget);
    // Automation of OUTPUT to +9 dB: the host's port, then its event to the UI.
    s.plugin.controls[kParamOutput] = 9.0f;
    s.portEvent(kParamOutput, 9.0f);
    s.idleFor(80);
    const auto& a = kOutputKnobArea;
    EXPECT_GT(differingPixels(before, readPicture(s.widget), a[0], a[1], a[2], a[3]), 50u);
    EXPECT_TRUE(s.events.empty());
}

TEST_P(Lv2Ui, EditorEditsWriteThePortsInsideTouchAndStay)
{
    const UiCase c = GetParam();
    UiSession s(c);
    ASSERT_NE(s.ui, nullptr);
    ASSERT_TRUE(s.painted());
    const float scaleBefore = s.plugin.controls[kParamScale];
    ASSERT_EQ(scaleBefore, plainOf(kParamScale, 0.5f));

    // A drag up the SCALE knob: 32 steps of 0.00625 in four moves.
    pointerTo(s.widget, kScaleKnobX, kKnobY);
    buttonDown(1);
    s.idleFor(20);
    for (int step = 1; step <= 4; ++step) {
        pointerTo(s.widget, kScaleKnobX, kKnobY - 8 * step);
        s.idleFor(10);
    }
    buttonUp(1);
    s.idleFor(40);
    ASSERT_GE(s.events.size(), 1u);
    const float dragged = plainOf(kParamScale, 0.5f + 32 * 0.00625f);
    if (c.touchAndResize) {
        ASSERT_GE(s.events.size(), 3u);
        EXPECT_EQ(s.events.front().request, Request::Grab);
        EXPECT_EQ(s.events.back().request, Request::Release);
        s.events.pop_back();
        s.events.erase(s.events.begin());
    }
    for (const HostEvent& e : s.events) {
        EXPECT_EQ(e.request, Request::Write);
        EXPECT_EQ(e.port, uint32_t(kParamScale));
    }
    EXPECT_NEAR(s.events.back().value, dragged, 1e-5f);

    // The host runs on with the written port: the knob stays where the drag left it.
    const Picture afterDrag = readPicture(s.widget);
    s.idleFor(100);
    const Picture later = readPicture(s.widget);
    EXPECT_EQ(differingPixels(afterDrag, later, 900, 620, 1060, 740), 0u);

    // Undo, a change of the whole state: the port goes back, inside a touch.
    s.events.clear();
    typeKey(XK_z, false, true);
    ASSERT_TRUE(s.idleUntil([&] { return s.plugin.controls[kParamScale] == scaleBefore; }));
    std::vector<HostEvent> expected = {{Request::Write, uint32_t(kParamScale), scaleBefore}};
    if (c.touchAndResize)
        expected = {{Request::Grab, uint32_t(kParamScale), 0.0f}, expected[0],
                    {Request::Release, uint32_t(kParamScale), 0.0f}};
    ASSERT_EQ(s.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.events[i].request, expected[i].request) << i;
        EXPECT_EQ(s.events[i].port, expected[i].port) << i;
        EXPECT_EQ(s.events[i].value, expected[i].value) << i;
    }
}

TEST_P(Lv2Ui, MetersAreThePluginsWithInstanceAccessAndThePortsWithout)
{
    const UiCase c = GetParam();
    UiSession s(c);
    ASSERT_NE(s.ui, nullptr);
    ASSERT_TRUE(s.painted());
    // Left at -6 dBFS, right at full scale, through the plug-in. Its meter
    // ports reach a UI on an instance of its own; a UI with instance access
    // gets no port events: it reads the plug-in's meters.
    const int frames = 512;
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (int block = 0, n = 0; block < 60; ++block) {
        for (int i = 0; i < frames; ++i, ++n) {
            const float sine = float(std::sin(2.0 * 3.141592653589793 * 1000.0 * n / 48000.0));
            inL[i] = 0.5f * sine;
            inR[i] = sine;
        }
        s.plugin.run(inL.data(), inR.data(), outL.data(), outR.data(), frames);
        if (!c.instanceAccess)
            for (uint32_t port : {kPeakOutLeft, kPeakOutRight}) s.portEvent(port, s.plugin.controls[port]);
        s.idleInterface->idle(s.ui);
    }
    for (int i = 0; i < 12; ++i) {
        s.idleInterface->idle(s.ui); // no silent blocks here: the meters hold
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Bars at x 1195 and 1203, up from y 508 by 420 x (dBFS + 60) / 63.
    const Picture frame = readPicture(s.widget);
    for (const auto& [x, y, rgb] : {std::make_tuple(1198, 300, 0xDCE0E6u), std::make_tuple(1198, 136, 0x0A0B0Du),
                                   std::make_tuple(1206, 300, 0xC64C42u), std::make_tuple(1206, 98, 0x0A0B0Du)})
        EXPECT_LE(colourDistance(frame.at(x, y), rgbOf(rgb)), 3) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Hosts, Lv2Ui,
                         ::testing::Values(UiCase{true, true}, UiCase{true, false}, UiCase{false, true},
                                           UiCase{false, false}),
                         caseName);

// A host without a parent window, or asking for another plug-in's UI, gets none.
TEST(Lv2UiRefusal, NoParentOrAnotherPluginGivesNoUi)
{
    if (!hostDisplay()) GTEST_SKIP() << "no X display";
    const XWindow host = createHostWindow(100, 100);
    const LV2_Feature parent = {LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(host))};
    const LV2_Feature* const withParent[] = {&parent, nullptr};
    const LV2_Feature* const none[] = {nullptr};
    const auto write = [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    LV2UI_Widget widget = nullptr;
    EXPECT_EQ(gUiDescriptor->instantiate(gUiDescriptor, kPluginUri, gBundle.c_str(), write, nullptr, &widget, none),
              nullptr);
    EXPECT_EQ(gUiDescriptor->instantiate(gUiDescriptor, "urn:another", gBundle.c_str(), write, nullptr, &widget,
                                         withParent),
              nullptr);
    EXPECT_TRUE(childrenOf(host).empty());
    destroyHostWindow(host);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--bundle") gBundle = argv[i + 1];
        if (arg == "--appdata") setenv("XDG_CONFIG_HOME", argv[i + 1], 1);
    }
    if (gBundle.empty()) {
        std::fprintf(stderr, "usage: %s --bundle <OrvaneEQ.lv2> [--appdata DIR]\n", argv[0]);
        return 2;
    }
    const bool found = loadBundle(gBundle);
    // The binary lilv loads for the plug-in: the UI's descriptor comes from
    // the same loaded library, as one binary serves both.
    const std::string binary = gBundle + kBinaryName;
    void* library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = library ? reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2ui_descriptor"))
                               : nullptr;
    gUiDescriptor = entry ? entry(0) : nullptr;
    if (!found || !gUiDescriptor || std::string(gUiDescriptor->URI) != kUiUri || entry(1)) {
        std::fprintf(stderr, "no plug-in or UI of OrvaneEQ in %s\n", gBundle.c_str());
        return 2;
    }
    if (!openHostDisplay()) std::fprintf(stderr, "no X display with XTEST: the UI tests skip\n");
    const int result = RUN_ALL_TESTS();
    closeHostDisplay();
    lilv_world_free(gWorld);
    dlclose(library);
    return result;
}
