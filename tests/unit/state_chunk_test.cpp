// The state chunk: its exact text, the parser's refusals, the earlier
// 88-value form and the JSON snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>

#include "plugin/number_text.h"
#include "plugin/programs.h"
#include "plugin/state_chunk.h"
#include "test_instance.h"

using namespace orvane;

namespace {

// Every value, the last included, is followed by a comma, so the number of commas equals count:
// valuesText(2) gives "0.5,0.5,". The parser cases rely on this when they append one more value
// directly to the result.
std::string valuesText(int count, const char* value = "0.5")
{
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(value) + ",";
    return text;
}

// Hands over the length with the data instead of relying on a terminator, so a NUL inside the
// string reaches the parser as a counted byte. Without `out` the parsed result goes into a local
// scratch chunk and only the verdict is kept.
bool parses(const std::string& text, ParsedChunk* out = nullptr)
{
    ParsedChunk scratch;
    return parseStateChunk(text.data(), text.size(), out ? *out : scratch);
}

TEST(ChunkNumbers, GeneralNotationWithNinePlaces)
{
    EXPECT_EQ(formatGeneral(0.0f, 9), "0");
    EXPECT_EQ(formatGeneral(1.0f, 9), "1");
    EXPECT_EQ(formatGeneral(0.5f, 9), "0.5");
    // Nine significant digits are enough to tell any two floats apart, so the digits show the
    // float nearest to 0.2 and not 0.2 itself.
    EXPECT_EQ(formatGeneral(0.2f, 9), "0.200000003");
    EXPECT_EQ(formatGeneral(1e-05f, 9), "9.99999975e-06");
    // The float nearest to 0.0001 lies just below it, so its decimal exponent is -5 and the
    // exponent form is used, where a true 0.0001 would still be written plainly.
    EXPECT_EQ(formatGeneral(0.0001f, 9), "9.99999975e-05");
    EXPECT_EQ(formatGeneral(48000.0f, 6), "48000");
    EXPECT_EQ(formatGeneral(44100.0f, 6), "44100");
    // Seven digits before the point exceed the precision of 6, hence the exponent form with
    // rounding. 48000 has five digits and stays plain.
    EXPECT_EQ(formatGeneral(1234567.0, 6), "1.23457e+06");
}

TEST(ChunkNumbers, BeyondDoubleRangeIsInfiniteOrZeroByMagnitude)
{
    // With 400 digits the size of a number depends on its digits and exponent together: 400 nines
    // are about 1e400, so with e-800 they come to about 1e-400, which is zero as a double, while
    // "0.0", the nines and e-400 make about 1e-401.
    const std::string nines(400, '9');
    const struct { std::string text; double value; } cases[] = {
        {"1e400", HUGE_VAL},           {"-1e400", -HUGE_VAL},     {"0" + nines, HUGE_VAL},
        {"00.0" + nines + "e400", HUGE_VAL}, {"1e-400", 0.0},     {"0.0" + nines + "e-400", 0.0},
        {"123e-500", 0.0},             {nines + "e-800", 0.0},    {"0." + std::string(400, '0') + "1", 0.0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a parser that returns the right end but never
        // writes its result fails.
        double value = 1.5;
        const char* end = c.text.data() + c.text.size();
        // The returned pointer must be the end of the text: digits beyond what a double can hold
        // are still consumed, or the caller would take the rest for a malformed separator.
        EXPECT_EQ(parseNumber(c.text.data(), end, value), end) << c.text.substr(0, 20);
        EXPECT_EQ(value, c.value) << c.text.substr(0, 20);
    }
}

TEST(ChunkText, NewInstanceBeginsWithProgramZeroAndBandOne)
{
    TestInstance plugin;
    const std::string chunk = buildStateChunk(*plugin);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The fifth value is 0.2f written with nine digits.
    EXPECT_EQ(chunk.rfind("OEQ1:0:0,0,0,0,0.200000003,", 0), 0u) << chunk;
    EXPECT_EQ(chunk.back(), ',');
    // One comma per value, the last included, which makes 90 values.
    EXPECT_EQ(std::count(chunk.begin(), chunk.end(), ','), 90);
    EXPECT_EQ(chunk.find(' '), std::string::npos);
}

TEST(ChunkParser, AcceptsAndRefuses)
{
    // Most cases below join v89 and one hand-written value, so that the 90th value alone decides
    // the verdict. Those built on v90 vary the header, the program number or what follows the last
    // value.
    const std::string v90 = valuesText(90);
    const std::string v89 = valuesText(89);
    const struct { std::string text; bool accepted; } cases[] = {
        {"OEQ1:0:" + v90, true},
        {"OEQ1:0:" + v90.substr(0, v90.size() - 1), true},  // no last comma
        {"OEQ1:007:" + v90, true},
        {"OEQ1:-0:" + v90, true},
        {"OEQ1:63:" + v90, true},
        {"OEQ1:0:" + valuesText(90, "1e-3"), true},
        {"OEQ1:0:" + valuesText(90, "1E-400"), true},        // underflows to 0
        {"OEQ1:64:" + v90, false},
        {"OEQ1:-1:" + v90, false},
        {"OEQ1::" + v90, false},
        {"OEQ1:1a:" + v90, false},
        {"OEQ1:-:" + v90, false},
        {"OEQ1:99999999999:" + v90, false},
        {"OEQ1:0" + v90, false},                            // no colon after the program
        {"OEQ0:0:" + v90, false},
        {"oeq1:0:" + v90, false},
        {"OEQ1:0:" + v89, false},
        {"OEQ1:0:" + valuesText(91), false},
        {"OEQ1:0:" + v89 + "0.5, ", false},                 // a blank after a comma
        {"OEQ1:0:" + v89 + " 0.5,", false},
        {"OEQ1:0:" + v89 + "+0.5,", false},
        {"OEQ1:0:" + v89 + "1.0000001,", false},
        {"OEQ1:0:" + v89 + "-0.1,", false},
        {"OEQ1:0:" + v89 + "nan,", false},
        {"OEQ1:0:" + v89 + "inf,", false},
        {"OEQ1:0:" + v89 + "1e999,", false},
        {"OEQ1:0:" + v89 + "0" + std::string(400, '9') + ",", false}, // not finite, whatever its first digit
        {"OEQ1:0:" + v89 + "0" + std::string(400, '0') + ",", true},
        {"OEQ1:0:" + v89 + "0." + std::string(400, '0') + "1,", true}, // underflows to 0
        {"OEQ1:0:" + v89 + "0.00" + std::string(400, '9') + ",", true}, // rounds to 0.001
        {"OEQ1:0:" + v89 + "5e-1,", true},
        {"OEQ1:0:" + v89 + "0.5E+0,", true},
        {"OEQ1:0:" + v89 + "infinity,", false},
        {"OEQ1:0:" + v89 + "NaN,", false},
        {"OEQ1:0:" + v89 + ".5,", false},                   // a point needs a digit before it
        {"OEQ1:0:" + v89 + "0.,", false},                   // and one after it
        {"OEQ1:0:" + v89 + "1e,", false},
        {"OEQ1:0:" + v89 + "0x1p-1,", false},
        {"OEQ1:0:" + v89 + "0.5;", false},
        {"OEQ1:0:" + v89 + ",", false},                     // an empty value
        {"OEQ1:0:" + v90 + std::string(1, '\0'), false},    // a counted terminator
        {"OEQ1:0:" + v90 + "0.5", false},
        {"OEQ1:", false},
        {"OEQ1:0:", false},
    };
    // The message is cut to 40 characters because some cases carry hundreds of digits. For cases
    // that differ only in their last value it shows just the common start.
    for (const auto& c : cases) EXPECT_EQ(parses(c.text), c.accepted) << c.text.substr(0, 40);
}

TEST(ChunkParser, LengthIsCheckedBeforeParsing)
{
    // A null pointer with a non-zero length must be refused without being read.
    EXPECT_FALSE(parseStateChunk(nullptr, 100, *std::make_unique<ParsedChunk>()));
    ParsedChunk out;
    EXPECT_FALSE(parseStateChunk("OEQ1:", 5, out));
    // A chunk padded with leading zeros of the program field past 16384 bytes.
    const std::string padded = "OEQ1:" + std::string(16384, '0') + ":" + valuesText(90);
    // Leading zeros still spell program 0, so length is the only thing wrong with this text: 5 +
    // 16384 + 1 + 360 = 16750 bytes.
    EXPECT_FALSE(parses(padded));
    // The 6 stands for "OEQ1:" and the second colon. The values take 90 * 4 = 360 bytes, which
    // leaves 16018 zeros and a total of exactly 16384, the largest length accepted.
    const std::string justFits = "OEQ1:" + std::string(16384 - 6 - valuesText(90).size(), '0') + ":"
        + valuesText(90);
    EXPECT_EQ(justFits.size(), 16384u);
    EXPECT_TRUE(parses(justFits));
}

TEST(ChunkParser, EarlierFormConvertsSlopeAndQ)
{
    std::string values;
    // The earlier form holds eight bands of ten values and then eight values outside the bands.
    // Those get kind -1, which matches neither slope nor Q, so they are written as 0.25.
    for (int i = 0; i < 88; ++i) {
        const int kind = i < 80 ? i % 10 : -1;
        values += kind == kKindSlope ? "1," : kind == kKindQ ? "1," : "0.25,";
    }
    ParsedChunk parsed;
    ASSERT_TRUE(parses("OEQ1:4:" + values, &parsed));
    EXPECT_EQ(parsed.program, 4);
    EXPECT_EQ(parsed.values[bandParamId(0, kKindSlope)], 0.6f); // old code 3 keeps 48 dB
    // The old scale ran from 0.15 to 0.15 * 160 = 24 on a logarithmic scale, while the new one
    // spans a factor of 240. The same Q of 24 therefore sits at log(160) / log(240), about 0.926,
    // instead of at 1.
    EXPECT_NEAR(parsed.values[bandParamId(0, kKindQ)], std::log(160.0) / std::log(240.0), 1e-4);
    EXPECT_NEAR(parsed.values[bandParamId(0, kKindQ)], 0.9260, 1e-4);
    // These two values have no place in the 88-value text and must come out as 0, whatever the
    // neighbouring values are.
    EXPECT_EQ(parsed.values[kParamNatPhase], 0.0f);
    EXPECT_EQ(parsed.values[kParamTight], 0.0f);
    EXPECT_EQ(parsed.values[kParamAnaMode], 0.25f);

    // An old slope is rounded to one of four codes and then placed on the new scale in steps of
    // 0.2: 0.16 * 3 = 0.48 gives code 0, while 0.17 * 3 = 0.51 gives code 1, so 0.2.
    const struct { const char* oldSlope; float slope; } slopes[] = {
        {"0", 0.0f}, {"0.3333", 0.2f}, {"0.6667", 0.4f}, {"0.9", 0.6f}, {"0.16", 0.0f}, {"0.17", 0.2f},
    };
    for (const auto& s : slopes) {
        std::string text = "OEQ1:0:";
        for (int i = 0; i < 88; ++i) text += std::string(i == 4 ? s.oldSlope : "0") + ",";
        ASSERT_TRUE(parses(text, &parsed));
        EXPECT_EQ(parsed.values[4], s.slope) << s.oldSlope;
        EXPECT_EQ(parsed.values[7], 0.0f); // old Q 0 is 0.15, still the bottom
    }
}

TEST(ChunkLoad, EarlierFormLoadsWithNatPhaseAndTightOff)
{
    TestInstance plugin;
    std::string text = "OEQ1:2:";
    for (int i = 0; i < 88; ++i) text += "0.5,";
    // Goes through the loader and not just the parser, so the converted values must also arrive in
    // the engine settings.
    ASSERT_TRUE(loadStateChunk(*plugin, text.data(), text.size()));
    EXPECT_EQ(plugin->currentProgram.load(), 2);
    EXPECT_EQ(plugin->settings.natPhase, 0);
    EXPECT_EQ(plugin->settings.tight, 0);
    EXPECT_EQ(plugin->settings.bands[3].slope, 2);               // old 0.5: round(1.5) = code 2
    EXPECT_NEAR(plugin->settings.bands[3].q, 0.15f * std::sqrt(160.0f), 1e-3f);
}

TEST(ChunkLoad, RoundTripRestoresValuesBitForBitAndRecomputesSettings)
{
    TestInstance source;
    setProgram(*source, 1);
    // Written after the program is chosen, so the chunk carries a value of its own that needs all
    // nine digits to survive the trip through text.
    setParamNormalized(*source, 6, 0.123456789f);
    setParamNormalized(*source, 87, 1.0f);
    const std::string chunk = buildStateChunk(*source);

    TestInstance target;
    ASSERT_TRUE(loadStateChunk(*target, chunk.data(), chunk.size()));
    const auto a = source.params();
    const auto b = target.params();
    // Compares bytes, not numbers, so even a zero that changed its sign would show.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * a.size()), 0);
    EXPECT_EQ(target->currentProgram.load(), 1);
    // The chunk's text has a program number but no name, so the name has to be found again from
    // the number.
    EXPECT_EQ(target->programName, "Master Clarity & Air");
    EXPECT_EQ(target->settings.range24, 1);
    EXPECT_EQ(target->settings.bands[1].route, kRouteSide);
    // A preset's 24 Hz comes back as what its normalised form maps to.
    EXPECT_NEAR(target->settings.bands[0].freq, 24.0f, 0.001f);
}

TEST(ChunkLoad, RefusalLeavesEverythingAsItWas)
{
    TestInstance plugin;
    // Program, parameter and name are all moved away from a new instance's state, so a refusal
    // that reset the plug-in would be noticed as well as one that loaded part of the chunk.
    setProgram(*plugin, 5);
    setParamNormalized(*plugin, 12, 0.7f);
    setProgramName(*plugin, "Renamed");
    const auto before = plugin.params();
    const EngineSettings settingsBefore = plugin->settings;
    std::string text = "OEQ1:9:";
    for (int i = 0; i < 89; ++i) text += "0.5,";
    // Only the 90th value is out of range. A loader that applied values while reading would
    // already have changed the program and 89 parameters by the time it refused.
    text += "2,";
    EXPECT_FALSE(loadStateChunk(*plugin, text.data(), text.size()));
    EXPECT_EQ(plugin.params(), before);
    EXPECT_TRUE(plugin->settings == settingsBefore);
    EXPECT_EQ(plugin->currentProgram.load(), 5);
    EXPECT_EQ(plugin->programName, "Renamed");
}

TEST(ChunkJson, CarriesRateAndTheFactoryName)
{
    TestInstance plugin;
    setProgram(*plugin, 1);
    EXPECT_EQ(buildStateJson(*plugin),
              "{\"plugin\":\"OrvaneEQ\",\"version\":\"1.1.1\",\"sr\":48000,\"preset\":\"Master Clarity & Air\"}");
    // The snapshot still shows the name of program 1 after the rename, while the changed sample
    // rate does come through.
    setProgramName(*plugin, "Host Name");
    plugin->sampleRate = 44100.0f;
    EXPECT_EQ(buildStateJson(*plugin),
              "{\"plugin\":\"OrvaneEQ\",\"version\":\"1.1.1\",\"sr\":44100,\"preset\":\"Master Clarity & Air\"}");
}

} // namespace
