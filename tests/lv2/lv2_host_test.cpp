// The LV2 bundle through lilv, a real host library: the Turtle it reads
// against the parameter and preset tables, and the audio of the LV2 binary
// against the VST 2 OrvaneEQ.so on the same settings, bit for bit, over
// presets, every control port, state moved both ways, block sizes from 1 to
// 8192 frames and rates from 44.1 to 192 kHz.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>

#include "host/allocation_counter.h"
#include "lv2/lv2_host.h"
#include "lv2/lv2_turtle.h"
#include "plugin/factory_presets.h"
#include "plugin/params.h"
#include "plugin/programs.h"
#include "plugin_host/record_session.h"

using namespace orvane;
using namespace orvane::lv2;

namespace {

const double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};

// A node that frees itself.
struct Node {
    LilvNode* node;
    explicit Node(const char* uri) : node(lilv_new_uri(gWorld, uri)) {}
    ~Node() { lilv_node_free(node); }
    operator const LilvNode*() const { return node; }
};

// The first sample where two renders differ, or -1; the sizes must agree.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
    return -1;
}

// Runs both instances through the same blocks of one signal; before block k
// `between(k)` may change either. Answers the outputs, left and right
// interleaved block by block.
template <class Between>
void renderBoth(Lv2Instance& lv2, VstInstance& vst, const std::vector<int>& plan, uint32_t seed,
                Between between, std::vector<float>& lv2Out, std::vector<float>& vstOut)
{
    size_t total = 0;
    for (int n : plan) total += static_cast<size_t>(n);
    std::vector<float> inL, inR;
    fillTestSignal(inL, inR, total, seed);
    std::vector<float> aL(8192), aR(8192), bL(8192), bR(8192);
    size_t at = 0;
    for (size_t k = 0; k < plan.size(); ++k) {
        const int n = plan[k];
        between(k);
        lv2.run(inL.data() + at, inR.data() + at, aL.data(), aR.data(), n);
        vst.run(inL.data() + at, inR.data() + at, bL.data(), bR.data(), n);
        lv2Out.insert(lv2Out.end(), aL.begin(), aL.begin() + n);
        lv2Out.insert(lv2Out.end(), aR.begin(), aR.begin() + n);
        vstOut.insert(vstOut.end(), bL.begin(), bL.begin() + n);
        vstOut.insert(vstOut.end(), bR.begin(), bR.begin() + n);
        at += static_cast<size_t>(n);
    }
}

template <class Between>
void expectSameAudio(Lv2Instance& lv2, VstInstance& vst, const std::vector<int>& plan, uint32_t seed,
                     Between between, const std::string& what)
{
    std::vector<float> a, b;
    renderBoth(lv2, vst, plan, seed, between, a, b);
    const long at = firstDifference(a, b);
    EXPECT_EQ(at, -1) << what << ": first difference at output sample " << at << " (LV2 "
                      << (at >= 0 ? a[static_cast<size_t>(at)] : 0.0f) << ", VST 2 "
                      << (at >= 0 ? b[static_cast<size_t>(at)] : 0.0f) << ")";
    double energy = 0.0;
    for (float v : a) energy += static_cast<double>(v) * v;
    EXPECT_TRUE(std::isfinite(energy)) << what;
}

// The plain port value of a parameter set to normalised x.
float plainOfNormalized(int id, float x)
{
    EngineSettings settings = defaultEngineSettings();
    applyNormalizedValue(settings, id, x);
    return plainValue(settings, id);
}

// The port values a preset sets, by symbol, as lilv reads them.
std::map<std::string, float> presetPortValues(const LilvState* state)
{
    std::map<std::string, float> values;
    lilv_state_restore(
        state, nullptr,
        [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
            auto& out = *static_cast<std::map<std::string, float>*>(user);
            if (size == sizeof(float) && type == uridMap()->map(uridMap()->handle, LV2_ATOM__Float))
                out[symbol] = *static_cast<const float*>(value);
        },
        &values, 0, nullptr);
    return values;
}

LilvState* loadPreset(int program)
{
    const std::string uri = kPresetUriPrefix + std::to_string(program + 1);
    Node node(uri.c_str());
    lilv_world_load_resource(gWorld, node);
    return lilv_state_new_from_world(gWorld, uridMap(), node);
}

// Port values set from a state, as a host does before it runs the instance:
// a control port takes a float, so every value must come as one.
void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto& lv2 = *static_cast<Lv2Instance*>(user);
    for (int id = 0; id < kParamCount; ++id) {
        if (paramPortSymbol(id) != symbol) continue;
        if (size != sizeof(float) || type != uridMap()->map(uridMap()->handle, LV2_ATOM__Float)) {
            ADD_FAILURE() << symbol << ": a value that is not a float";
            return;
        }
        std::memcpy(&lv2.controls[kFirstParamPort + id], value, sizeof(float));
    }
}

TEST(Lv2Turtle, PortsAreTheParameterTable)
{
    ASSERT_EQ(lilv_plugin_get_num_ports(gLv2Plugin), kPortCount);
    Node input(LV2_CORE__InputPort), output(LV2_CORE__OutputPort), control(LV2_CORE__ControlPort),
        audio(LV2_CORE__AudioPort), toggled(LV2_CORE__toggled), integer(LV2_CORE__integer),
        enumeration(LV2_CORE__enumeration), logarithmic(LV2_PORT_PROPS__logarithmic),
        unitPredicate(LV2_UNITS__unit), hz(LV2_UNITS__hz), db(LV2_UNITS__db);
    std::vector<float> mins(kPortCount), maxs(kPortCount), defaults(kPortCount);
    lilv_plugin_get_port_ranges_float(gLv2Plugin, mins.data(), maxs.data(), defaults.data());
    const EngineSettings start = presetSettings(0);
    for (int id = 0; id < kParamCount; ++id) {
        SCOPED_TRACE(paramName(id));
        const LilvPort* port = lilv_plugin_get_port_by_index(gLv2Plugin, kFirstParamPort + id);
        EXPECT_TRUE(lilv_port_is_a(gLv2Plugin, port, input) && lilv_port_is_a(gLv2Plugin, port, control));
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(gLv2Plugin, port)), paramName(id).c_str());
        float low = 0.0f, high = 0.0f;
        plainRange(id, low, high);
        EXPECT_EQ(mins[id], low);
        EXPECT_EQ(maxs[id], high);
        EXPECT_EQ(defaults[id], plainValue(start, id)) << "a new instance starts on the first program";
        const int choices = choiceCount(id);
        EXPECT_EQ(lilv_port_has_property(gLv2Plugin, port, toggled), choices == 2);
        EXPECT_EQ(lilv_port_has_property(gLv2Plugin, port, enumeration), choices > 2);
        EXPECT_EQ(lilv_port_has_property(gLv2Plugin, port, integer), choices > 2);
        EXPECT_EQ(lilv_port_has_property(gLv2Plugin, port, logarithmic), isLogarithmic(id));
        LilvScalePoints* points = lilv_port_get_scale_points(gLv2Plugin, port);
        EXPECT_EQ(points ? static_cast<int>(lilv_scale_points_size(points)) : 0, choices > 2 ? choices : 0);
        lilv_scale_points_free(points);
        LilvNodes* units = lilv_port_get_value(gLv2Plugin, port, unitPredicate);
        const std::string unit = paramUnit(id);
        if (unit == "Hz" || unit == "dB") {
            EXPECT_TRUE(units && lilv_nodes_contains(units, unit == "Hz" ? hz : db));
        }
        lilv_nodes_free(units);
    }
    for (uint32_t port : {kAudioInLeft, kAudioInRight, kAudioOutLeft, kAudioOutRight}) {
        const LilvPort* p = lilv_plugin_get_port_by_index(gLv2Plugin, port);
        EXPECT_TRUE(lilv_port_is_a(gLv2Plugin, p, audio));
        EXPECT_EQ(lilv_port_is_a(gLv2Plugin, p, input), port < kAudioOutLeft);
    }
    for (uint32_t port = kPeakOutLeft; port < kPortCount; ++port) {
        const LilvPort* p = lilv_plugin_get_port_by_index(gLv2Plugin, port);
        EXPECT_TRUE(lilv_port_is_a(gLv2Plugin, p, output) && lilv_port_is_a(gLv2Plugin, p, control)) << port;
    }
    EXPECT_TRUE(lilv_plugin_has_latency(gLv2Plugin));
    EXPECT_EQ(lilv_plugin_get_latency_port_index(gLv2Plugin), kLatencyPort);
    Node hardRt(LV2_CORE__hardRTCapable), stateInterface(LV2_STATE__interface);
    EXPECT_TRUE(lilv_plugin_has_feature(gLv2Plugin, hardRt));
    EXPECT_TRUE(lilv_plugin_has_extension_data(gLv2Plugin, stateInterface));
    LilvNodes* required = lilv_plugin_get_required_features(gLv2Plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u) << "every host can instantiate it";
    lilv_nodes_free(required);
}

// Each preset's port values, read back by lilv, are the settings of the
// factory table: nothing lost between the float and its text.
TEST(Lv2Turtle, PresetsAreTheFactoryTable)
{
    Node presetClass(LV2_PRESETS__Preset);
    LilvNodes* related = lilv_plugin_get_related(gLv2Plugin, presetClass);
    EXPECT_EQ(lilv_nodes_size(related), static_cast<unsigned>(kPresetCount));
    lilv_nodes_free(related);
    for (int n = 0; n < kPresetCount; ++n) {
        SCOPED_TRACE(factoryPreset(n).name);
        LilvState* state = loadPreset(n);
        ASSERT_NE(state, nullptr);
        EXPECT_STREQ(lilv_state_get_label(state), factoryPreset(n).name);
        const std::map<std::string, float> values = presetPortValues(state);
        EXPECT_EQ(values.size(), static_cast<size_t>(kParamCount));
        EngineSettings settings = defaultEngineSettings();
        for (int id = 0; id < kParamCount; ++id) {
            const auto found = values.find(paramPortSymbol(id));
            ASSERT_NE(found, values.end()) << paramName(id);
            EXPECT_EQ(found->second, plainValue(presetSettings(n), id)) << paramName(id);
            applyPlainValue(settings, id, found->second);
        }
        EXPECT_TRUE(settings == presetSettings(n));
        lilv_state_free(state);
    }
}

// Every factory program: the preset loaded through lilv gives the audio of the
// VST 2 build's program change, at every rate and in blocks of 1 to 8192.
TEST(Lv2Audio, EveryPresetSoundsAsTheVstProgramBitForBit)
{
    const std::vector<std::vector<int>> patterns = {
        {8192, 1, 4096}, {1, 2, 3, 5, 8, 13}, {64, 100, 512}, {8192}, {17, 1000, 4095}, {256, 255, 1}};
    for (int n = 0; n < kPresetCount; ++n) {
        const double rate = kRates[n % 6];
        Lv2Instance lv2(rate);
        VstInstance vst(static_cast<float>(rate));
        ASSERT_NE(lv2.instance, nullptr);
        LilvState* state = loadPreset(n);
        ASSERT_NE(state, nullptr);
        lilv_state_restore(state, lv2.instance, setPortValue, &lv2, 0, hostFeatures());
        lilv_state_free(state);
        vst.dispatch(kVstSetProgram, 0, n);
        const size_t frames = n % 6 == 1 ? 600 : 12288; // the one-frame blocks take a shorter run
        expectSameAudio(lv2, vst, blockPlan(frames, patterns[static_cast<size_t>(n) % patterns.size()]),
                        static_cast<uint32_t>(n), [](size_t) {},
                        std::string("program ") + std::to_string(n) + " at " + std::to_string(rate) + " Hz");
    }
}

// Every control port moved while audio runs, each block a few of them: the
// LV2 port's plain value and the VST 2 parameter's normalised one give the
// same audio. Ports left alone stay applied as they were.
TEST(Lv2Audio, EveryControlPortSoundsAsTheVstParameterBitForBit)
{
    const float values[] = {1.0f, 0.0f, 0.73f, 0.25f, 0.5f, 0.9f};
    for (double rate : {44100.0, 192000.0}) {
        Lv2Instance lv2(rate);
        VstInstance vst(static_cast<float>(rate));
        ASSERT_NE(lv2.instance, nullptr);
        // A busy start: program 12 on both.
        LilvState* state = loadPreset(12);
        lilv_state_restore(state, lv2.instance, setPortValue, &lv2, 0, hostFeatures());
        lilv_state_free(state);
        vst.dispatch(kVstSetProgram, 0, 12);
        const std::vector<int> plan = blockPlan(22 * 11338, {700, 1, 333, 64, 2048, 8192});
        int next = 0;
        expectSameAudio(lv2, vst, plan, 5, [&](size_t k) {
            if (k % 2) return; // every other block runs with the ports unchanged
            for (int j = 0; j < 3; ++j, ++next) {
                const int id = (next * 7) % kParamCount; // 7 and 90 share no factor: every id in turn
                if (id == kParamBypass) continue;    // bypassed audio would hide the rest
                const float x = values[(next / kParamCount + j) % 6];
                vst.set(id, x);
                lv2.controls[kFirstParamPort + id] = plainOfNormalized(id, x);
            }
        }, "rate " + std::to_string(rate));
        EXPECT_GE(next, 2 * kParamCount) << "every port moved at least twice";
    }
}

// The LV2 state interface of an instance, driven directly with the chunk text.
struct ChunkStore {
    std::string text;
    uint32_t type = 0;
};

const LV2_State_Interface* stateInterfaceOf(Lv2Instance& lv2)
{
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(lv2.instance, LV2_STATE__interface));
}

LV2_State_Status saveChunk(Lv2Instance& lv2, ChunkStore& store)
{
    return stateInterfaceOf(lv2)->save(
        lv2.handle(),
        [](LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) {
            auto& out = *static_cast<ChunkStore*>(h);
            if (key != uridMap()->map(uridMap()->handle, kStateChunkUri)) return LV2_STATE_ERR_UNKNOWN;
            out.text.assign(static_cast<const char*>(value), size);
            out.type = type;
            return LV2_STATE_SUCCESS;
        },
        &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, hostFeatures());
}

LV2_State_Status restoreChunk(Lv2Instance& lv2, ChunkStore& store)
{
    return stateInterfaceOf(lv2)->restore(
        lv2.handle(),
        [](LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
            auto& in = *static_cast<ChunkStore*>(h);
            if (key != uridMap()->map(uridMap()->handle, kStateChunkUri)) return nullptr;
            *size = in.text.size();
            *type = in.type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return in.text.data();
        },
        &store, 0, hostFeatures());
}

// A session moved from the VST 2 build to the LV2 and back keeps its sound
// and its chunk; the ports the host left alone do not undo the restore.
TEST(Lv2State, VstChunkRestoresIntoLv2AndBack)
{
    const float rate = 48000.0f;
    VstInstance source(rate);
    source.dispatch(kVstSetProgram, 0, 37);
    for (const auto& [id, x] : std::vector<std::pair<int, float>>{
             {5, 0.41f}, {6, 0.8f}, {20, 1.0f}, {22, 0.5f}, {25, 0.3333f}, {28, 0.9f}, {81, 0.75f}, {83, 1.0f}, {89, 0.0f}})
        source.set(id, x);
    const std::string vstChunk = getChunkText(source.effect);
    ASSERT_EQ(vstChunk.rfind("OEQ1:37:", 0), 0u);

    Lv2Instance lv2(rate);
    ChunkStore store{vstChunk + '\0', uridMap()->map(uridMap()->handle, LV2_ATOM__String)};
    ASSERT_EQ(restoreChunk(lv2, store), LV2_STATE_SUCCESS);
    VstInstance vst(rate);
    ASSERT_TRUE(setChunkText(vst.effect, vstChunk));
    expectSameAudio(lv2, vst, blockPlan(40000, {512, 8192, 3}), 3, [](size_t) {}, "VST 2 chunk in the LV2");

    ChunkStore saved;
    ASSERT_EQ(saveChunk(lv2, saved), LV2_STATE_SUCCESS);
    EXPECT_EQ(saved.type, uridMap()->map(uridMap()->handle, LV2_ATOM__String));
    EXPECT_EQ(saved.text, vstChunk + '\0') << "the same chunk, as an atom:String with its zero";

    // Back: the LV2's chunk into a new VST 2 instance; and through lilv's own
    // state (ports and chunk) into a new LV2 instance.
    VstInstance back(rate);
    ASSERT_TRUE(setChunkText(back.effect, saved.text.c_str()));
    LilvState* state = lilv_state_new_from_instance(
        gLv2Plugin, lv2.instance, uridMap(), nullptr, nullptr, nullptr, nullptr,
        [](const char* symbol, void* user, uint32_t* size, uint32_t* type) -> const void* {
            auto& from = *static_cast<Lv2Instance*>(user);
            for (int id = 0; id < kParamCount; ++id) {
                if (paramPortSymbol(id) != symbol) continue;
                *size = sizeof(float);
                *type = uridMap()->map(uridMap()->handle, LV2_ATOM__Float);
                return &from.controls[kFirstParamPort + id];
            }
            return nullptr;
        },
        &lv2, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, hostFeatures());
    ASSERT_NE(state, nullptr);
    Lv2Instance moved(rate);
    lilv_state_restore(state, moved.instance, setPortValue, &moved, 0, hostFeatures());
    lilv_state_free(state);
    expectSameAudio(moved, back, blockPlan(40000, {1024, 77}), 4, [](size_t) {}, "LV2 state in both");

    // A text that is no chunk is refused and changes nothing.
    ChunkStore junk{std::string("OEQ1:x") + '\0', store.type};
    EXPECT_NE(restoreChunk(moved, junk), LV2_STATE_SUCCESS);
    ChunkStore after;
    ASSERT_EQ(saveChunk(moved, after), LV2_STATE_SUCCESS);
    EXPECT_EQ(after.text, vstChunk + '\0');
}

// The audio path of the LV2 allocates nothing: ports moving, meters written,
// a state restored between blocks.
TEST(Lv2Audio, RunAllocatesNothing)
{
    if (!allocationCountingAvailable()) GTEST_SKIP() << "no allocation counting in this build";
    Lv2Instance lv2(96000.0);
    std::vector<float> inL, inR;
    fillTestSignal(inL, inR, 8192, 9);
    std::vector<float> outL(8192), outR(8192);
    lv2.run(inL.data(), inR.data(), outL.data(), outR.data(), 8192); // the first block plans the bands
    long allocations = 0;
    for (int k = 0; k < 200; ++k) {
        const int id = k % kParamCount;
        lv2.controls[kFirstParamPort + id] = plainOfNormalized(id, (k % 3) * 0.5f);
        const int frames = 1 + (k * 997) % 8192;
        startCountingAllocations();
        lv2.run(inL.data(), inR.data(), outL.data(), outR.data(), frames);
        allocations += stopCountingAllocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(lv2.controls[kLatencyPort], 0.0f);
    EXPECT_GT(lv2.controls[kPeakOutLeft] + lv2.controls[kPeakOutRight], 0.0f) << "the meters are written";
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string bundle, vst;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--bundle") bundle = argv[i + 1];
        if (arg == "--vst") vst = argv[i + 1];
        if (arg == "--appdata") setenv("XDG_CONFIG_HOME", argv[i + 1], 1);
    }
    if (bundle.empty() || vst.empty()) {
        std::fprintf(stderr, "usage: %s --bundle <OrvaneEQ.lv2> --vst <OrvaneEQ.so> [--appdata DIR]\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!openPluginModule(vst, gVstModule, error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", vst.c_str(), error.c_str());
        return 2;
    }
    if (!loadBundle(bundle)) {
        std::fprintf(stderr, "lilv finds no %s in %s\n", kPluginUri, bundle.c_str());
        return 2;
    }
    const int result = RUN_ALL_TESTS();
    lilv_world_free(gWorld);
    return result;
}
