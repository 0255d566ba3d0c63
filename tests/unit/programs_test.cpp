// Program changes: clamping, what a change resets, names, and the normalised
// values a new instance reports.
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/factory_presets.h"
#include "plugin/programs.h"
#include "test_instance.h"

using namespace orvane;

namespace {

TEST(Programs, NumbersAreClamped)
{
    TestInstance plugin;
    setProgram(*plugin, -5);
    EXPECT_EQ(plugin->currentProgram.load(), 0);
    // The last program is 63, so 99 ends there. Name and vault category must belong to the clamped
    // number, not to the one asked for.
    setProgram(*plugin, 99);
    EXPECT_EQ(plugin->currentProgram.load(), 63);
    EXPECT_EQ(plugin->programName, "Underwater Deep Filter");
    EXPECT_EQ(plugin->editor.vaultCategory, 9);
}

TEST(Programs, ChangeLoadsTheBandsAndResetsTheGlobals)
{
    TestInstance plugin;
    // The setup moves these values away from what a program change should leave, so that the
    // checks after it can tell a reset from a value that was never touched.
    for (int b = 0; b < 8; ++b) setParamNormalized(*plugin, bandParamId(b, kKindSolo), 1.0f);
    setParamNormalized(*plugin, kParamMix, 0.5f);
    setParamNormalized(*plugin, kParamOutput, 24.0f / 36.0f); // +6 dB
    setParamNormalized(*plugin, kParamNatPhase, 0.0f);
    setParamNormalized(*plugin, kParamBypass, 1.0f);
    setParamNormalized(*plugin, kParamAnaMode, 0.0f);
    setParamNormalized(*plugin, kParamScale, 0.1f);
    // Output runs from -18 to 18 dB, so 24/36 gives -18 + 36 * 2/3 = 6. The test stops here if the
    // setup failed, since a later 0 dB would then prove nothing.
    ASSERT_EQ(plugin->settings.outputDb, 6.0f);

    setProgram(*plugin, 2);
    const EngineSettings& s = plugin->settings;
    EXPECT_EQ(s.mix, 1.0f);
    EXPECT_EQ(s.outputDb, 0.0f);
    EXPECT_EQ(s.natPhase, 1);
    EXPECT_EQ(s.tight, 1);
    EXPECT_EQ(s.bypass, 0);
    EXPECT_EQ(s.autoGain, 0);
    EXPECT_EQ(s.range24, 0);
    EXPECT_EQ(s.analyzerMode, 1);
    EXPECT_EQ(s.character, 1);  // from the preset
    EXPECT_EQ(s.scale, 1.0f);
    for (const BandSettings& b : s.bands) EXPECT_EQ(b.solo, 0);

    setProgram(*plugin, 1);
    // Names count bands from 1 and the array from 0, so band2 is index 1.
    const BandSettings& band2 = plugin->settings.bands[1];
    EXPECT_EQ(band2.on, 1);
    EXPECT_EQ(band2.shape, kShapeHighPass);
    EXPECT_EQ(band2.route, kRouteSide);
    EXPECT_EQ(band2.slope, 0);
    EXPECT_EQ(band2.freq, 95.0f);
    // The engine keeps its own copy of the settings; a program change has to reach both.
    EXPECT_EQ(plugin->engine.control.settings, plugin->settings);
}

TEST(Programs, RenameIsCutAndTheNextChangeRestoresThePresetName)
{
    TestInstance plugin;
    setProgram(*plugin, 7);
    // The name has 30 characters and 23 are kept, which ends it at w.
    setProgramName(*plugin, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(currentProgramName(*plugin), "abcdefghijklmnopqrstuvw");
    setProgramName(*plugin, "");
    setProgramName(*plugin, nullptr);
    EXPECT_EQ(currentProgramName(*plugin), "abcdefghijklmnopqrstuvw");
    // Renaming changes the instance and not the factory table. Choosing program 7 again, although
    // it is already current, must load the name from that table.
    EXPECT_STREQ(factoryPreset(7).name, "Mix Bus Smile & Anchor");
    setProgram(*plugin, 7);
    EXPECT_EQ(currentProgramName(*plugin), "Mix Bus Smile & Anchor");
}

TEST(Programs, NewInstanceReportsPresetZeroValues)
{
    TestInstance plugin;
    EXPECT_EQ(plugin->currentProgram.load(), 0);
    EXPECT_EQ(plugin->programName, "Init Flat Reference");
    EXPECT_TRUE(plugin->history.alternateSettings == plugin->settings);
    const float freqs[8] = {32, 80, 250, 750, 2000, 5000, 10000, 16000};
    const auto v = plugin.params();
    for (int b = 0; b < 8; ++b) {
        const auto at = [&](int kind) { return v[bandParamId(b, kind)]; };
        EXPECT_EQ(at(kKindOn), 0.0f);
        EXPECT_EQ(at(kKindSolo), 0.0f);
        EXPECT_EQ(at(kKindShape), 0.0f);
        EXPECT_EQ(at(kKindRoute), 0.0f);
        EXPECT_EQ(at(kKindSlope), 0.2f);
        // The range from 20 to 20000 Hz spans three decades, so 2000 Hz gives log10(100) / 3 =
        // 2/3. The comparison is exact, so this expression has to use the same float arithmetic as
        // the mapping; the Q line below needs the same care.
        EXPECT_EQ(at(kKindFreq), std::log10(freqs[b] / 20.0f) / 3.0f);
        EXPECT_EQ(at(kKindGain), 0.5f);
        EXPECT_EQ(at(kKindQ), std::log(0.71f / 0.15f) / std::log(kQRatio));
        EXPECT_EQ(at(kKindDyn), 0.5f);
        // The default threshold is -20 dB, 28 above the lower end of a 48 dB range.
        EXPECT_EQ(at(kKindThresh), 28.0f / 48.0f);
    }
    EXPECT_EQ(v[kParamScale], 0.5f);
    EXPECT_EQ(v[kParamMix], 1.0f);
    EXPECT_EQ(v[kParamOutput], 0.5f);
    EXPECT_EQ(v[kParamChar], 0.0f);
    EXPECT_EQ(v[kParamAutoGain], 0.0f);
    EXPECT_EQ(v[kParamBypass], 0.0f);
    EXPECT_EQ(v[kParamAnaMode], 1.0f / 3.0f);
    EXPECT_EQ(v[kParamRange24], 0.0f);
    EXPECT_EQ(v[kParamNatPhase], 1.0f);
    EXPECT_EQ(v[kParamTight], 1.0f);
}

TEST(Programs, HostValueStaysAsWrittenUntilTheNextRefresh)
{
    TestInstance plugin;
    setParamNormalized(*plugin, 2, 0.4f);
    // The host reads back exactly what it wrote, while the settings hold the rounded code: 0.4 * 6
    // = 2.4 gives shape 2. Only applySettings recomputes the reported value from the settings,
    // which turns it into 2/6.
    EXPECT_EQ(paramValue(*plugin, 2), 0.4f);
    EXPECT_EQ(plugin->settings.bands[0].shape, 2);
    applySettings(*plugin, plugin->settings);
    EXPECT_EQ(paramValue(*plugin, 2), 2.0f / 6.0f);
}

TEST(ParameterWrites, OnlyTheWrittenFieldChangesAndBadInputIsNeutral)
{
    TestInstance plugin;
    setProgram(*plugin, 1);
    // A copy, not a reference, because the live settings change with the next write.
    const EngineSettings before = plugin->settings;
    setParamNormalized(*plugin, bandParamId(2, kKindGain), 0.75f);
    EngineSettings expected = before;
    // Gain runs from -24 to 24 dB: -24 + 48 * 0.75 = 12. Comparing the whole record shows that no
    // other field moved.
    expected.bands[2].gain = 12.0f;
    EXPECT_TRUE(plugin->settings == expected);
    EXPECT_TRUE(plugin->engine.control.settings == expected);

    setParamNormalized(*plugin, 7, NAN);
    EXPECT_EQ(paramValue(*plugin, 7), 0.0f);
    setParamNormalized(*plugin, 7, 1.7f);
    EXPECT_EQ(paramValue(*plugin, 7), 1.0f);
    setParamNormalized(*plugin, 7, -3.0f);
    EXPECT_EQ(paramValue(*plugin, 7), 0.0f);
    // EXPECT_EQ treats -0 and 0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(paramValue(*plugin, 7)));
    // The full set of values is compared afterwards, so a write with an id just outside either end
    // of the table cannot land on another parameter unnoticed.
    const auto values = plugin.params();
    setParamNormalized(*plugin, 90, 0.5f);
    setParamNormalized(*plugin, -1, 0.5f);
    EXPECT_EQ(plugin.params(), values);
    EXPECT_EQ(paramValue(*plugin, 90), 0.0f);
}

} // namespace
