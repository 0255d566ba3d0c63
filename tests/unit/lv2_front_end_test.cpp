// The LV2 front end in process (and so under the sanitizers too): the
// descriptor's calls on a real instance, the ports' plain values landing in
// the settings as the very floats, and the state interface's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "lv2/lv2_contract.h"
#include "lv2/test_urid_map.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "plugin/programs.h"
#include "plugin/state_chunk.h"

extern "C" const LV2_Descriptor* lv2_descriptor(uint32_t index);

using namespace orvane;
using namespace orvane::lv2;

namespace {

LV2_URID_Map& gMap = *testUridMap();
const LV2_Feature* const* const gWithMap = testUridFeatures();
const LV2_Feature* const gNoFeatures[] = {nullptr};

// One instance with every port connected; the parameter ports start at
// the values the Turtle gives as defaults (the first program's).
struct Plugin {
    const LV2_Descriptor* d = lv2_descriptor(0);
    LV2_Handle handle;
    float ports[kPortCount] = {};
    float audio[4][256] = {};

    explicit Plugin(const LV2_Feature* const* features) : handle(d->instantiate(d, 48000.0, "/nowhere/", features))
    {
        const EngineSettings start = presetSettings(0);
        for (int id = 0; id < kParamCount; ++id) ports[kFirstParamPort + id] = plainValue(start, id);
        for (uint32_t p = 0; p < kPortCount; ++p) d->connect_port(handle, p, &ports[p]);
        for (uint32_t a = 0; a < 4; ++a) d->connect_port(handle, kAudioInLeft + a, audio[a]);
        for (int i = 0; i < 256; ++i) audio[0][i] = audio[1][i] = (i % 16 < 8) ? 0.25f : -0.25f;
        d->activate(handle);
    }
    ~Plugin()
    {
        d->deactivate(handle);
        d->cleanup(handle);
    }
    void run() { d->run(handle, 256); }
    PluginInstance& instance() { return *pluginInstanceOf(handle); }
    const LV2_State_Interface& state()
    {
        return *static_cast<const LV2_State_Interface*>(d->extension_data(LV2_STATE__interface));
    }
};

struct Stored {
    uint32_t key = 0, type = 0;
    std::string value;
};

LV2_State_Status store(LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
{
    auto& out = *static_cast<Stored*>(h);
    out = {key, type, std::string(static_cast<const char*>(value), size)};
    return LV2_STATE_SUCCESS;
}

const void* retrieve(LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto& in = *static_cast<Stored*>(h);
    if (key != in.key) return nullptr;
    *size = in.value.size();
    *type = in.type;
    *flags = LV2_STATE_IS_POD;
    return in.value.data();
}

TEST(Lv2FrontEnd, PortsLandAsTheirFloatsAndLeftAlonePortsKeepARestoredChunk)
{
    ASSERT_NE(lv2_descriptor(0), nullptr);
    EXPECT_STREQ(lv2_descriptor(0)->URI, kPluginUri);
    EXPECT_EQ(lv2_descriptor(1), nullptr);

    Plugin plugin(gWithMap);
    ASSERT_NE(plugin.handle, nullptr);
    EXPECT_EQ(pluginInstanceOf(nullptr), nullptr);
    plugin.ports[bandParamId(2, kKindFreq)] = 1234.567f;
    plugin.ports[bandParamId(2, kKindShape)] = 5.0f;
    plugin.ports[kParamMix] = 0.3f;
    plugin.run();
    EXPECT_EQ(plugin.instance().settings.bands[2].freq, 1234.567f);
    EXPECT_EQ(plugin.instance().engine.control.settings.bands[2].freq, 1234.567f); // published
    EXPECT_EQ(plugin.instance().settings.bands[2].shape, kShapeNotch);
    EXPECT_EQ(plugin.instance().settings.mix, 0.3f);
    EXPECT_EQ(plugin.ports[kLatencyPort], 0.0f);

    // A chunk of program 40 restored; the ports stay as the host left them,
    // and the next blocks keep the chunk's settings.
    {
        PluginInstance* other = createPluginInstance(nullptr);
        setProgram(*other, 40);
        const std::string chunk = buildStateChunk(*other);
        // What the VST 2 build holds after loading that chunk (the normalised
        // values may land a float step from the program's own).
        ASSERT_TRUE(loadStateChunk(*other, chunk.data(), chunk.size()));
        const EngineSettings expected = other->settings;
        destroyPluginInstance(other->effect);
        Stored in{gMap.map(nullptr, kStateChunkUri), gMap.map(nullptr, LV2_ATOM__String), chunk + '\0'};
        ASSERT_EQ(plugin.state().restore(plugin.handle, retrieve, &in, 0, gWithMap), LV2_STATE_SUCCESS);
        plugin.run();
        plugin.run();
        EXPECT_TRUE(plugin.instance().settings == expected);
        EXPECT_TRUE(plugin.instance().engine.control.settings == expected);
    }
    // A port the host moves afterwards is applied over it.
    plugin.ports[kParamOutput] = -7.5f;
    plugin.run();
    EXPECT_EQ(plugin.instance().settings.outputDb, -7.5f);
}

TEST(Lv2FrontEnd, StateAnswers)
{
    const uint32_t chunkKey = gMap.map(nullptr, kStateChunkUri);
    const uint32_t stringType = gMap.map(nullptr, LV2_ATOM__String);
    {
        Plugin plugin(gNoFeatures); // runs without the map, but keeps no state
        ASSERT_NE(plugin.handle, nullptr);
        plugin.run();
        Stored out;
        EXPECT_EQ(plugin.state().save(plugin.handle, store, &out, 0, gNoFeatures), LV2_STATE_ERR_NO_FEATURE);
    }
    Plugin plugin(gWithMap);
    Stored saved;
    ASSERT_EQ(plugin.state().save(plugin.handle, store, &saved, 0, gWithMap), LV2_STATE_SUCCESS);
    EXPECT_EQ(saved.key, chunkKey);
    EXPECT_EQ(saved.type, stringType);
    EXPECT_EQ(saved.value, buildStateChunk(plugin.instance()) + '\0');

    const std::string valid = saved.value;
    const struct {
        Stored in;
        LV2_State_Status expected;
    } cases[] = {
        {{chunkKey, stringType, valid}, LV2_STATE_SUCCESS},
        {{chunkKey + 100, stringType, valid}, LV2_STATE_ERR_NO_PROPERTY},   // a state of ports alone
        {{chunkKey, stringType + 100, valid}, LV2_STATE_ERR_BAD_TYPE},
        {{chunkKey, stringType, "OEQ1:3:0.5,"}, LV2_STATE_ERR_UNKNOWN},     // refused, nothing changes
        {{chunkKey, stringType, valid.substr(0, 20)}, LV2_STATE_ERR_UNKNOWN}, // cut short, no zero
    };
    for (const auto& c : cases) {
        Stored in = c.in;
        EXPECT_EQ(plugin.state().restore(plugin.handle, retrieve, &in, 0, gWithMap), c.expected) << c.in.value;
        Stored after;
        plugin.state().save(plugin.handle, store, &after, 0, gWithMap);
        EXPECT_EQ(after.value, valid);
    }
}

} // namespace
