// The editor's map: coordinate mappings at the points that matter, every
// control rectangle of the layout table, the knob table and the hit tests.
#include <gtest/gtest.h>

#include "editor/editor_events.h"
#include "editor/editor_layout.h"
#include "plugin/params.h"

using namespace orvane;

namespace {

// Frequency runs along x on a log scale from 20 Hz at x 58 to 20 kHz at x 1184. The two directions
// are checked separately, so a change to one mapping without its inverse fails here.
TEST(EditorLayout, FrequencyAndDecibelMappings)
{
    // Input beyond either end is clamped, not extrapolated: 10 Hz lands on the 20 Hz edge and 96
    // kHz on the 20 kHz edge.
    EXPECT_FLOAT_EQ(xOfFrequency(10.0f), 58.0f);
    EXPECT_FLOAT_EQ(xOfFrequency(20.0f), 58.0f);
    EXPECT_FLOAT_EQ(xOfFrequency(20000.0f), 1184.0f);
    EXPECT_FLOAT_EQ(xOfFrequency(96000.0f), 1184.0f);
    // 632.456 is 20 x 10^1.5, so it must fall halfway across: 58 + 1126 / 2 = 621.
    EXPECT_NEAR(xOfFrequency(632.456f), 621.0f, 0.01f); // the middle of three decades
    EXPECT_FLOAT_EQ(frequencyOfX(0.0f), 20.0f);
    EXPECT_FLOAT_EQ(frequencyOfX(2000.0f), 20000.0f);
    EXPECT_NEAR(frequencyOfX(621.0f), 632.456f, 0.01f);
    // r is the range shown above and below 0 dB, which sits at y 298 with 212 units to either
    // edge. So 12 dB in a 24 dB range gives 298 - 212 x 12 / 24 = 192, and -15 dB in a 12 dB range
    // stops at the bottom edge, 510.
    const struct { float db, r, y; } ys[] = {
        {12, 12, 86}, {0, 12, 298}, {-12, 12, 510}, {-15, 12, 510}, {40, 12, 86}, {12, 24, 192}, {-24, 24, 510},
    };
    for (const auto& c : ys) EXPECT_FLOAT_EQ(yOfDecibels(c.db, c.r), c.y) << c.db << " at " << c.r;
    EXPECT_FLOAT_EQ(decibelsOfY(86.0f, 12.0f), 12.0f);
    EXPECT_FLOAT_EQ(decibelsOfY(298.0f, 24.0f), 0.0f);
    EXPECT_FLOAT_EQ(decibelsOfY(700.0f, 24.0f), -24.0f);
    EXPECT_FLOAT_EQ(curveFrequency(0), 20.0f);
    EXPECT_NEAR(curveFrequency(kCurvePoints - 1), 20000.0f, 0.01f);
    // The editor's normalisations are the parameter model's.
    EngineSettings s;
    // The editor's own conversions and the parameter model must agree, or a control drawn from one
    // would disagree with a value stored through the other.
    for (float hz : {20.0f, 100.0f, 1000.0f, 20000.0f}) {
        s.bands[0].freq = hz;
        EXPECT_NEAR(normalizedFrequency(hz), normalizedValue(s, bandParamId(0, kKindFreq)), 1e-6f) << hz;
    }
    for (float q : {0.15f, 0.707f, 36.0f}) {
        s.bands[0].q = q;
        EXPECT_NEAR(normalizedQ(q), normalizedValue(s, bandParamId(0, kKindQ)), 1e-6f) << q;
    }
}

TEST(EditorLayout, EveryControlRectangle)
{
    // Rows of equal buttons are sampled at two or more indices, which pins the spacing as well as
    // the size: shape buttons 0 and 6 start 348 apart, six steps of 58 for buttons 54 wide.
    const struct { const char* what; DesignRect r; DesignRect expected; } cases[] = {
        {"<", kHeaderButtons[kHeaderPrevious], {288, 11, 314, 39}},
        {"preset", kHeaderButtons[kHeaderPreset], {318, 11, 668, 39}},
        {">", kHeaderButtons[kHeaderNext], {672, 11, 698, 39}},
        {"A/B", kHeaderButtons[kHeaderAB], {712, 11, 750, 39}},
        {"A>B", kHeaderButtons[kHeaderCopy], {756, 11, 800, 39}},
        {"UNDO", kHeaderButtons[kHeaderUndo], {806, 11, 852, 39}},
        {"VAULT", kHeaderButtons[kHeaderVault], {858, 11, 914, 39}},
        {"RECOVER", kHeaderButtons[kHeaderRecover], {920, 11, 988, 39}},
        {"badge", kHeaderButtons[kHeaderUpdate], {994, 11, 1048, 39}},
        {"FEEDBK", kHeaderButtons[kHeaderFeedback], {1054, 11, 1110, 39}},
        {"phase", kToolbarButtons[kToolPhase], {690, 60, 750, 80}},
        {"detector", kToolbarButtons[kToolDetector], {756, 60, 816, 80}},
        {"bypass", kToolbarButtons[kToolBypass], {824, 60, 880, 80}},
        {"analyzer", kToolbarButtons[kToolAnalyzer], {886, 60, 982, 80}},
        {"range", kToolbarButtons[kToolRange], {988, 60, 1068, 80}},
        {"character", kToolbarButtons[kToolCharacter], {1074, 60, 1158, 80}},
        {"match", kToolbarButtons[kToolMatch], {1164, 60, 1216, 80}},
        {"cell 1", bandMatrixCell(0), {26, 578, 99, 654}},
        {"cell 8", bandMatrixCell(7), {257, 660, 330, 736}},
        {"BELL", shapeButton(0), {360, 578, 414, 598}},
        {"TILT", shapeButton(6), {708, 578, 762, 598}},
        {"STEREO", routeButton(0), {360, 604, 410, 624}},
        {"RIGHT", routeButton(4), {576, 604, 626, 624}},
        {"6dB leftmost", slopeButton(kSlope6), {638, 604, 680, 624}},
        {"12dB", slopeButton(kSlope12), {683, 604, 725, 624}},
        {"96dB", slopeButton(kSlope96), {863, 604, 905, 624}},
        {"CLEAN", characterButton(0), {938, 578, 1008, 600}},
        {"TUBE", characterButton(2), {1086, 578, 1156, 600}},
        {"100%", kScaleResetButton, {1164, 578, 1212, 600}},
        {"category 10", vaultCategoryRow(9), {152, 473, 366, 507}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.left, c.expected.left) << c.what;
        EXPECT_EQ(c.r.top, c.expected.top) << c.what;
        EXPECT_EQ(c.r.right, c.expected.right) << c.what;
        EXPECT_EQ(c.r.bottom, c.expected.bottom) << c.what;
    }
    // Left and top edges are inside, right and bottom edges outside.
    EXPECT_TRUE(contains(kOnOffButton, 776, 578));
    // Each miss lies on one edge only, with the other coordinate well inside, so the right and
    // bottom rules are tested independently.
    EXPECT_FALSE(contains(kOnOffButton, 836, 590));
    EXPECT_FALSE(contains(kOnOffButton, 800, 598));
    const RectF fifthCard = vaultCardSlot(4);
    EXPECT_EQ(fifthCard.x, 390.0f);
    EXPECT_EQ(fifthCard.y, 310.0f);
}

TEST(EditorLayout, KnobTableAndHitTests)
{
    // The first five knobs follow the band passed to knobParameter, here 2; the last three give
    // the same global parameter whatever the band.
    const struct { float cx; int param; } knobs[kKnobCount] = {
        {408, bandParamId(2, kKindFreq)}, {520, bandParamId(2, kKindGain)}, {632, bandParamId(2, kKindQ)},
        {744, bandParamId(2, kKindDyn)}, {856, bandParamId(2, kKindThresh)}, {978, kParamScale},
        {1075, kParamMix}, {1172, kParamOutput},
    };
    for (int k = 0; k < kKnobCount; ++k) {
        EXPECT_EQ(kKnobs[k].cx, knobs[k].cx);
        EXPECT_EQ(kKnobs[k].cy, 684.0f);
        EXPECT_EQ(kKnobs[k].radius, 22.0f);
        EXPECT_EQ(knobParameter(k, 2), knobs[k].param) << k;
        // The clickable area reaches past the radius of 22: 29 units above the centre still hits,
        // and 30 does not.
        EXPECT_EQ(hitTestKnob(int(knobs[k].cx), 684 - 29), k); // the bezel's outer edge
    }
    EXPECT_TRUE(kKnobs[1].twoSided && kKnobs[3].twoSided && kKnobs[5].twoSided && kKnobs[7].twoSided);
    EXPECT_FALSE(kKnobs[0].twoSided || kKnobs[6].twoSided);
    EXPECT_EQ(hitTestKnob(408, 684 - 30), -1); // the label is not part of the knob
    EXPECT_EQ(hitTestKnob(408, 684 + 36), -1); // nor is the value box

    EXPECT_EQ(hitTestHeaderIcon(1176, 35), 0);
    EXPECT_EQ(hitTestHeaderIcon(1176, 36), -1);
    // Along y 25, x 1184 still belongs to icon 0 and 1188 already to icon 1, with a narrow gap
    // from 1185 that hits neither.
    EXPECT_EQ(hitTestHeaderIcon(1184, 25), 0);
    EXPECT_EQ(hitTestHeaderIcon(1188, 25), 1);
    EXPECT_EQ(hitTestHeaderIcon(1185, 25), -1);
    EXPECT_EQ(hitTestHeaderIcon(1224, 25), 2);

    // Unlike the button rectangles, the plot includes its right and bottom edges, so the points
    // for 20 kHz and the lowest level count as inside.
    EXPECT_TRUE(insidePlot(58, 86));
    EXPECT_TRUE(insidePlot(1184, 510));
    EXPECT_FALSE(insidePlot(57, 300));
}

TEST(EditorLayout, NodeHitTestRules)
{
    EngineSettings s;
    // One shared frequency stacks the nodes, so distance cannot settle which band is hit and the
    // priority rules must.
    for (BandSettings& b : s.bands) b.freq = 1000.0f;
    s.bands[2].on = s.bands[5].on = 1; // on the very same spot
    const int x = int(xOfFrequency(1000.0f));
    EXPECT_EQ(hitTestNode(s, x, 298, 0, 24.0f), 5); // the higher band wins a tie
    s.bands[5].on = 0;
    EXPECT_EQ(hitTestNode(s, x, 298, 5, 24.0f), 5); // the selected band counts even when off
    // Neither band switched on above is on any more, so only the selected band, 0, can answer.
    s.bands[2].on = 0;
    EXPECT_EQ(hitTestNode(s, x, 298, 0, 24.0f), 0);
    // The last argument is the reach around a node: 25 units below the centre is just outside 24.
    EXPECT_EQ(hitTestNode(s, x, 298 + 25, 0, 24.0f), -1);
    // A cut filter's node sits on 0 dB whatever its gain; other nodes at scale x gain.
    s.bands[0].shape = kShapeHighPass;
    // If the gain counted for this shape, the node would be far above y 298 and the next check
    // would miss.
    s.bands[0].gain = 12.0f;
    EXPECT_EQ(hitTestNode(s, x, 298, 0, 24.0f), 0);
    s.bands[0].shape = kShapeBell;
    // Scale 0.5 turns the 12 dB gain into 6 dB, at y 192 in the 12 dB range. Switching to 24 dB
    // moves the node to y 245, 53 units away, so a hit test ignoring the range would miss.
    s.scale = 0.5f;
    EXPECT_EQ(hitTestNode(s, x, int(yOfDecibels(6.0f, 12.0f)), 0, 24.0f), 0);
    s.range24 = 1;
    EXPECT_EQ(hitTestNode(s, x, int(yOfDecibels(6.0f, 24.0f)), 0, 24.0f), 0);
}

TEST(EditorLayout, CompactSizeAndPointerConversion)
{
    EXPECT_EQ(editorPixelWidth(1.0f), 1240);
    EXPECT_EQ(editorPixelHeight(1.0f), 760);
    EXPECT_EQ(editorPixelWidth(kCompactScale), 992);
    EXPECT_EQ(editorPixelHeight(kCompactScale), 608);
    // Window pixels are divided by the scale and the fraction is dropped: 3 / 0.8 = 3.75 becomes
    // 3, where rounding would give 4.
    const struct { int x, y; float scale; int dx, dy; } cases[] = {
        {496, 304, 0.8f, 620, 380}, {1, 1, 0.8f, 1, 1}, {0, 3, 0.8f, 0, 3}, {100, 50, 1.0f, 100, 50},
        {100, 50, 0.0f, 100, 50}, // no scale known: taken as 1
    };
    for (const auto& c : cases) {
        const DesignPoint p = designPointOf(c.x, c.y, c.scale);
        EXPECT_EQ(p.x, c.dx);
        EXPECT_EQ(p.y, c.dy);
    }
}

} // namespace
