// The parameter table: mappings in both directions, names, labels and the
// display texts on both sides of every threshold.
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/params.h"

using namespace orvane;

namespace {

// Writes one normalised value into fresh settings and reads the physical field back. Ids 5 to 9
// are read from band 0. An id without a case gives NAN, which equals nothing, so a forgotten case
// fails its expectation instead of passing by chance.
float physicalAfter(int id, float x)
{
    EngineSettings s;
    applyNormalizedValue(s, id, x);
    const BandSettings& b = s.bands[0];
    switch (id) {
    case 5: return b.freq;
    case 6: return b.gain;
    case 7: return b.q;
    case 8: return b.dyn;
    case 9: return b.thresh;
    case kParamScale: return s.scale;
    case kParamMix: return s.mix;
    case kParamOutput: return s.outputDb;
    default: return NAN;
    }
}

std::string displayAfter(int id, float x)
{
    EngineSettings s;
    applyNormalizedValue(s, id, x);
    return paramDisplayText(s, id);
}

TEST(ParamMapping, ContinuousEndsAndMiddles)
{
    EXPECT_EQ(physicalAfter(5, 0.0f), 20.0f);
    EXPECT_EQ(physicalAfter(5, 1.0f), 20000.0f);
    // Frequency is logarithmic, so the middle is the geometric mean of the ends: sqrt(20 * 20000)
    // is about 632.456. It goes through a power function, hence the tolerance, while the ends must
    // be exact.
    EXPECT_NEAR(physicalAfter(5, 0.5f), 632.456f, 0.01f);
    EXPECT_EQ(physicalAfter(7, 1.0f), 36.0f);
    EXPECT_EQ(physicalAfter(7, 0.0f), 0.15f);
    EXPECT_EQ(physicalAfter(6, 0.0f), -24.0f);
    EXPECT_EQ(physicalAfter(6, 1.0f), 24.0f);
    // Linear ranges: the dynamic amount runs from -12 to 12 dB, so 0.25 gives -12 + 24 * 0.25 =
    // -6. The threshold below runs from -48 to 0 dB, so one half gives -24.
    EXPECT_EQ(physicalAfter(8, 0.25f), -6.0f);
    EXPECT_EQ(physicalAfter(9, 0.5f), -24.0f);
    EXPECT_EQ(physicalAfter(kParamScale, 0.75f), 1.5f);
    EXPECT_EQ(physicalAfter(kParamMix, 0.3f), 0.3f);
    EXPECT_EQ(physicalAfter(kParamOutput, 1.0f), 18.0f);
}

TEST(ParamMapping, PhysicalToNormalizedMeetsTheEndsExactly)
{
    EngineSettings s;
    s.bands[0].q = 36.0f;
    EXPECT_EQ(normalizedValue(s, 7), 1.0f);
    s.bands[0].q = 0.15f;
    EXPECT_EQ(normalizedValue(s, 7), 0.0f);
    s.bands[0].q = 100.0f; // clamped first
    EXPECT_EQ(normalizedValue(s, 7), 1.0f);
    s.bands[0].freq = 20000.0f;
    EXPECT_EQ(normalizedValue(s, 5), 1.0f);
    s.bands[0].freq = 5.0f;
    EXPECT_EQ(normalizedValue(s, 5), 0.0f);
    s.bands[0].slope = 1;
    // A code is divided by its highest value: slope has codes 0 to 5, so 1 gives 1/5. Route has 0
    // to 4, so 3 gives 0.75, and the analyzer mode has 0 to 3, so 1 gives 1/3.
    EXPECT_EQ(normalizedValue(s, 4), 0.2f);
    s.bands[0].route = 3;
    EXPECT_EQ(normalizedValue(s, 3), 0.75f);
    s.outputDb = 40.0f;
    EXPECT_EQ(normalizedValue(s, kParamOutput), 1.0f);
    s.analyzerMode = 1;
    EXPECT_EQ(normalizedValue(s, kParamAnaMode), 1.0f / 3.0f);
    // 90 is one past the last parameter and reads as 0.
    EXPECT_EQ(normalizedValue(s, 90), 0.0f);
}

TEST(ParamMapping, EveryContinuousValueSurvivesTheRoundTrip)
{
    // Normalised -> physical -> normalised lands within float noise.
    for (int id : {5, 6, 7, 8, 9, 80, 81, 82})
        for (float x = 0.0f; x <= 1.0f; x += 0.03125f) {
            // The step is 1/32, which binary floats hold exactly, so x reaches 1.0 without drift
            // and both ends are part of the check. Each step starts from fresh settings, so no
            // earlier write can hide a lost one.
            EngineSettings s;
            applyNormalizedValue(s, id, x);
            EXPECT_NEAR(normalizedValue(s, id), x, 2e-6f) << id << " at " << x;
        }
}

TEST(ParamMapping, CodesRoundHalfAwayFromZeroAndSwitchesAtOneHalf)
{
    // The normalised value is multiplied by the highest code and rounded. Route at 0.125 gives
    // 0.125 * 4 = 0.5, which goes up to code 1, MID; rounding halves to even would give ST. At
    // 0.1249 the product is 0.4996 and stays at ST. The pairs just below and at a limit pin that
    // edge for each kind of code.
    const struct { int id; float x; const char* text; } cases[] = {
        {kParamAnaMode, 0.5f, "M/S"},        {kParamChar, 0.25f, "CONSOLE"},
        {kParamChar, 0.2499f, "CLEAN"},      {2, 0.4f, "H-SH"},
        {2, 1.0f, "TILT"},                   {3, 0.125f, "MID"},
        {3, 0.1249f, "ST"},                  {4, 0.1f, "24 dB"},
        {4, 0.0999f, "12 dB"},               {4, 0.8f, "6 dB"},
        {4, 1.0f, "96 dB"},                  {0, 0.5f, "ON"},
        {0, 0.4999f, "OFF"},                 {1, 0.5f, "SOLO"},
        {kParamAutoGain, 0.5f, "MATCH"},     {kParamAutoGain, 0.0f, "OFF"},
        {kParamBypass, 1.0f, "BYPASS"},      {kParamBypass, 0.2f, "ACTIVE"},
        {kParamRange24, 0.6f, "24 dB"},      {kParamRange24, 0.4f, "12 dB"},
        {kParamNatPhase, 0.5f, "NAT 2X"},    {kParamNatPhase, 0.49f, "ZERO"},
        {kParamTight, 1.0f, "TIGHT"},        {kParamTight, 0.0f, "SMOOTH"},
        {kParamAnaMode, 0.0f, "POST"},       {kParamAnaMode, 1.0f, "OFF"},
        {kParamChar, 1.0f, "TUBE"},          {3, 1.0f, "R"},
        {2, 5.0f / 6.0f, "NOTCH"},           {2, 0.5f, "HPF"},
    };
    for (const auto& c : cases) EXPECT_EQ(displayAfter(c.id, c.x), c.text) << c.id << " " << c.x;
}

TEST(ParamDisplay, NumbersOnBothSidesOfEveryThreshold)
{
    const auto gainText = [](float db) {
        EngineSettings s;
        s.bands[0].gain = db;
        return paramDisplayText(s, 6);
    };
    // A small negative gain that rounds to zero must show a plus sign, never "-0.0"; -0.06 already
    // rounds to -0.1 and keeps its minus.
    EXPECT_EQ(gainText(-0.04f), "+0.0 dB");
    EXPECT_EQ(gainText(-0.06f), "-0.1 dB");
    EXPECT_EQ(gainText(0.04f), "+0.0 dB");
    // 1.25 has an exact binary form, so this is a true tie and goes to the even digit, 1.2.
    EXPECT_EQ(gainText(1.25f), "+1.2 dB");
    EXPECT_EQ(gainText(-24.0f), "-24.0 dB");

    // The unrounded value picks the format, and rounding comes afterwards. So 999.9 is still below
    // the kilohertz limit and shows as "1000 Hz", 99.96 keeps its one decimal as "100.0 Hz", and
    // 9999 keeps two decimals as "10.00k".
    const struct { float hz; const char* text; } freqs[] = {
        {999.9f, "1000 Hz"}, {9999.0f, "10.00k"}, {10000.0f, "10.0k"}, {12500.0f, "12.5k"},
        {2400.0f, "2.40k"},  {1000.0f, "1.00k"},  {100.0f, "100 Hz"},  {99.96f, "100.0 Hz"},
        {32.0f, "32.0 Hz"},  {20000.0f, "20.0k"}, {20.0f, "20.0 Hz"},
    };
    for (const auto& f : freqs) EXPECT_EQ(frequencyText(f.hz), f.text) << f.hz;

    EXPECT_EQ(displayAfter(7, 1.0f), "36.00");
    EXPECT_EQ(displayAfter(7, 0.0f), "0.15");
    // 28/48 of the range above -48 dB is -20 dB.
    EXPECT_EQ(displayAfter(9, 28.0f / 48.0f), "-20 dB");
    EXPECT_EQ(displayAfter(8, 0.5f), "+0.0 dB");
    EXPECT_EQ(displayAfter(kParamScale, 0.5f), "100%");
    EXPECT_EQ(displayAfter(kParamMix, 0.255f), "26%");
    EXPECT_EQ(displayAfter(kParamOutput, 0.0f), "-18.0 dB");
    EXPECT_EQ(paramDisplayText(EngineSettings{}, 90), "0.00");
    EXPECT_EQ(paramDisplayText(EngineSettings{}, -1), "0.00");
}

TEST(ParamDisplay, WideBufferIsCutAndTerminated)
{
    EngineSettings s;
    s.bands[0].freq = 12500.0f;
    // Filled with x so that a missing terminator shows up in the last element.
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // The capacity of 4 includes the terminator, so "12.5k" is cut to "12." and the result is the
    // 3 characters stored, not the 5 of the full text.
    EXPECT_EQ(paramDisplay(s, 5, buffer, 4), 3);
    EXPECT_EQ(buffer[0], u'1');
    EXPECT_EQ(buffer[2], u'.');
    EXPECT_EQ(buffer[3], 0);
}

TEST(ParamNames, NamesAndTypedUnits)
{
    // Band ids are ten per band, so 45 is band index 4, kind 5: "B5Freq". The global parameters
    // follow from 80 to 89, and ids on either side of the table get the neutral name and no unit.
    const struct { int id; const char* name; const char* unit; } cases[] = {
        {0, "B1On", ""},        {1, "B1Solo", ""},    {2, "B1Shape", ""},  {3, "B1Route", ""},
        {4, "B1Slope", ""},     {5, "B1Freq", "Hz"},  {6, "B1Gain", "dB"}, {7, "B1Q", ""},
        {8, "B1Dyn", "dB"},     {79, "B8Thresh", "dB"}, {80, "Scale", "%"}, {81, "Mix", "%"},
        {82, "Output", "dB"},   {83, "Char", ""},     {84, "AutoGn", ""},  {85, "Bypass", ""},
        {86, "AnaMode", ""},    {87, "Range24", ""},  {88, "NatPhase", ""}, {89, "Tight", ""},
        {90, "Param", ""},      {-1, "Param", ""},    {45, "B5Freq", "Hz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paramName(c.id), c.name);
        // The unit is a C string; EXPECT_EQ would compare the pointers and not the characters.
        EXPECT_STREQ(paramUnit(c.id), c.unit) << c.id;
    }
}

TEST(ParamTyping, DisplayUnitsConvertWithClampingAndCodesAreRefused)
{
    float x = -1.0f;
    // Typed values are in display units: 150 percent of a range that ends at 200 percent gives
    // 0.75. The output value of 30 below is first clamped to 18 dB and so gives 1.
    ASSERT_TRUE(normalizedFromTyped(kParamScale, 150.0f, x));
    EXPECT_EQ(x, 0.75f);
    ASSERT_TRUE(normalizedFromTyped(kParamOutput, 30.0f, x));
    EXPECT_EQ(x, 1.0f);
    ASSERT_TRUE(normalizedFromTyped(kParamMix, 50.0f, x));
    EXPECT_EQ(x, 0.5f);
    ASSERT_TRUE(normalizedFromTyped(5, 20000.0f, x));
    EXPECT_EQ(x, 1.0f);
    // Codes and switches are not typed as numbers, so they are refused just like an unknown id.
    EXPECT_FALSE(normalizedFromTyped(kParamChar, 1.0f, x));
    EXPECT_FALSE(normalizedFromTyped(0, 1.0f, x));
    EXPECT_FALSE(normalizedFromTyped(2, 3.0f, x));
    EXPECT_FALSE(normalizedFromTyped(90, 3.0f, x));
}

} // namespace

namespace {

TEST(ParamTyping, RangesAndChoices)
{
    float low = 0, high = 0;
    ASSERT_TRUE(typedRange(5, low, high));
    EXPECT_EQ(low, 20.0f);
    EXPECT_EQ(high, 20000.0f);
    ASSERT_TRUE(typedRange(kParamScale, low, high));
    // The range is in display units as well: 200 percent here, where the stored scale ends at 2.0.
    EXPECT_EQ(high, 200.0f);
    ASSERT_TRUE(typedRange(kParamOutput, low, high));
    EXPECT_EQ(low, -18.0f);
    ASSERT_TRUE(typedRange(bandParamId(3, kKindThresh), low, high));
    EXPECT_EQ(low, -48.0f);
    EXPECT_EQ(high, 0.0f);
    EXPECT_FALSE(typedRange(kParamChar, low, high));
    EXPECT_EQ(choiceCount(kParamChar), 3);
    // The count is one more than the highest code: seven shapes are codes 0 to 6. Continuous
    // parameters and unknown ids have no choices and give 0.
    EXPECT_EQ(choiceCount(2), 7);
    EXPECT_EQ(choiceCount(kParamTight), 2);
    EXPECT_EQ(choiceCount(5), 0);
    EXPECT_EQ(choiceCount(90), 0);
}

} // namespace

namespace {

// Plain values, as the LV2 ports carry them: each case writes one plain value
// into fresh settings and reads the field back as a plain value.
TEST(ParamPlain, ClampedRoundedSwitchedAndNonFiniteIgnored)
{
    const struct {
        int id;
        float plain;
        float expected;
    } cases[] = {
        {bandParamId(0, kKindFreq), 1234.567f, 1234.567f},  // any float in range stays exactly
        {bandParamId(0, kKindFreq), 5.0f, 20.0f},           // below the range
        {bandParamId(2, kKindQ), 99.0f, 36.0f},             // above it
        {bandParamId(1, kKindGain), -24.0f, -24.0f},
        {bandParamId(1, kKindThresh), 3.0f, 0.0f},
        {kParamScale, 2.5f, 2.0f},
        {kParamMix, 0.8f, 0.8f},
        {bandParamId(3, kKindShape), 2.6f, 3.0f},           // codes round to the nearest choice
        {bandParamId(3, kKindShape), 9.0f, 6.0f},
        {bandParamId(3, kKindRoute), -1.0f, 0.0f},
        {kParamChar, 1.49f, 1.0f},
        {bandParamId(4, kKindOn), 0.49f, 0.0f},             // switches turn on from one half
        {bandParamId(4, kKindOn), 0.5f, 1.0f},
        {kParamTight, 0.0f, 0.0f},
        {bandParamId(0, kKindFreq), NAN, 1000.0f},          // nothing changes
        {kParamOutput, INFINITY, 0.0f},
    };
    for (const auto& c : cases) {
        EngineSettings s = defaultEngineSettings();
        applyPlainValue(s, c.id, c.plain);
        EXPECT_EQ(plainValue(s, c.id), c.expected) << paramName(c.id) << " from " << c.plain;
        // The direct conversion must agree with writing the value and reading it back. For a NAN
        // or infinite input that is the normalised default, because s started from the default
        // settings.
        EXPECT_EQ(normalizedFromPlain(c.id, c.plain), normalizedValue(s, c.id)) << paramName(c.id);
    }
    EngineSettings s = defaultEngineSettings();
    applyPlainValue(s, kParamCount, 1.0f); // an invalid id changes nothing
    EXPECT_TRUE(s == defaultEngineSettings());
}

// What a normalised write stores, written again as its plain value, is the
// same settings record bit for bit: the LV2 ports and the VST 2 parameters
// meet on the same settings.
TEST(ParamPlain, EveryNormalizedWriteIsReachedByItsPlainValue)
{
    for (int id = 0; id < kParamCount; ++id) {
        for (float x : {0.0f, 0.013f, 0.25f, 0.5f, 0.61803f, 0.999f, 1.0f}) {
            EngineSettings byNormalized = defaultEngineSettings();
            applyNormalizedValue(byNormalized, id, x);
            EngineSettings byPlain = defaultEngineSettings();
            // The second record starts from the defaults too, so the plain value alone has to
            // carry the write. Comparing whole records also catches a write that touches a
            // neighbouring field.
            applyPlainValue(byPlain, id, plainValue(byNormalized, id));
            EXPECT_TRUE(byPlain == byNormalized) << paramName(id) << " at " << x;
            float low = 0.0f, high = 0.0f;
            // Unlike typedRange, plainRange must answer for codes and switches as well, and both
            // of its ends are allowed values.
            ASSERT_TRUE(plainRange(id, low, high));
            EXPECT_TRUE(plainValue(byNormalized, id) >= low && plainValue(byNormalized, id) <= high);
        }
    }
}

} // namespace
