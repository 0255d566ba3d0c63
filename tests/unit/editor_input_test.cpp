// The editor's gestures and keys through its own event records: what each
// press, drag, wheel and key changes, what the host is told, what can be
// undone, and the type-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "editor/edit_commits.h"
#include "editor/editor_gestures.h"
#include "editor/frame_snapshot.h"
#include "plugin/factory_presets.h"
#include "plugin/guarded_entry.h"
#include "plugin/state_chunk.h"
#include "shield/crash_vault.h"
#include "shield/host_shield.h"
#include "editor_fixture.h"
#include "sanitizer_build.h"

using namespace orvane;

namespace {

// The midpoint is taken in integers, so an odd sum of edges drops its half unit; a press there
// lands inside any rectangle at least one unit wide.
int centreX(DesignRect r) { return (r.left + r.right) / 2; }
int centreY(DesignRect r) { return (r.top + r.bottom) / 2; }

// Walks the requests from newest to oldest and judges only the newest one for the id: 0.3 followed
// by 0.5 matches 0.5 and not 0.3. The comparison is exact, so the host must have been sent the
// very float given here, and a parameter never reported gives false.
bool lastAutomationIs(const EditorFixture& f, int id, float value)
{
    const auto sent = f.automation();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (it->first == id) return it->second == value;
    return false;
}

// Every automation request sits inside a begin and end edit of its
// parameter, and every begin has its end.
void expectBalancedGestures(const char* what)
{
    // Parameters begun and not yet ended. Several may be open at once, because a node drag holds
    // its on, frequency and gain gestures together, so the ends may come in any order.
    std::vector<int> open;
    for (const HostRequest& r : recordedRequests()) {
        if (r.opcode == kVstHostBeginEdit) {
            EXPECT_EQ(std::count(open.begin(), open.end(), r.index), 0) << what << ": " << r.index << " begun twice";
            open.push_back(r.index);
        } else if (r.opcode == kVstHostEndEdit) {
            const auto it = std::find(open.begin(), open.end(), r.index);
            // The assertion leaves this helper at once, which keeps the erase below from being
            // given the end iterator. It does not stop the test that called the helper.
            ASSERT_NE(it, open.end()) << what << ": end without begin for " << r.index;
            open.erase(it);
        } else if (r.opcode == kVstHostAutomate) {
            EXPECT_EQ(std::count(open.begin(), open.end(), r.index), 1) << what << ": automation outside a gesture";
        }
    }
    EXPECT_TRUE(open.empty()) << what << ": a gesture was left open";
}

// The cases share one instance and run in order, so each starts from what the earlier ones left:
// BYPASS sets 1 and the power icon then brings the same parameter back to 0, and SOLO is pressed
// on the band that OFF has just switched off. Expected values are normalized, and undoGrowth is 0
// for bypass, the analyzer mode, the plot range and solo, which take no snapshot.
TEST(EditorGestures, PressesSetParametersReportThemAndTakeSnapshots)
{
    EditorFixture f;
    const int b = 0; // the selected band
    commitParameter(*f.instance, kParamScale, 0.75f); // so that "100%" changes it
    const struct {
        const char* what;
        int x, y;
        int id;
        float expected;
        int undoGrowth;
    } cases[] = {
        {"NAT 2X off", centreX(kToolbarButtons[kToolPhase]), 70, kParamNatPhase, 0.0f, 1},
        {"SMOOTH", centreX(kToolbarButtons[kToolDetector]), 70, kParamTight, 0.0f, 1},
        {"BYPASS", centreX(kToolbarButtons[kToolBypass]), 70, kParamBypass, 1.0f, 0},
        {"power icon", 1176, 25, kParamBypass, 0.0f, 0},
        {"analyzer M/S", centreX(kToolbarButtons[kToolAnalyzer]), 70, kParamAnaMode, 2.0f / 3.0f, 0},
        {"range 24", centreX(kToolbarButtons[kToolRange]), 70, kParamRange24, 1.0f, 0},
        {"CHAR CONSOLE", centreX(kToolbarButtons[kToolCharacter]), 70, kParamChar, 0.5f, 1},
        {"MATCH", centreX(kToolbarButtons[kToolMatch]), 70, kParamAutoGain, 1.0f, 1},
        {"H-SH", centreX(shapeButton(2)), 588, bandParamId(b, kKindShape), 2.0f / 6.0f, 1},
        {"OFF", centreX(kOnOffButton), 588, bandParamId(b, kKindOn), 0.0f, 1},
        {"SOLO", centreX(kSoloButton), 588, bandParamId(b, kKindSolo), 1.0f, 0},
        {"MID", centreX(routeButton(1)), 614, bandParamId(b, kKindRoute), 0.25f, 1},
        {"6dB, leftmost", 640, 614, bandParamId(b, kKindSlope), 0.8f, 1},
        {"TUBE", centreX(characterButton(2)), 589, kParamChar, 1.0f, 1},
        {"100%", centreX(kScaleResetButton), 589, kParamScale, 0.5f, 1},
    };
    for (const auto& c : cases) {
        // Read again for each case, so the growth checked below belongs to this press alone. The
        // whole table adds ten steps, well under the 32 that the history keeps.
        const size_t undoBefore = f.instance->history.undoStack.size();
        const EditorReaction r = f.press(c.x, c.y);
        f.release();
        EXPECT_TRUE(r.repaint) << c.what;
        EXPECT_EQ(f.param(c.id), c.expected) << c.what;
        EXPECT_TRUE(lastAutomationIs(f, c.id, c.expected)) << c.what;
        EXPECT_EQ(f.instance->history.undoStack.size(), undoBefore + c.undoGrowth) << c.what;
    }
    // SOLO also switched the band on; the route button did too.
    EXPECT_EQ(f.param(bandParamId(b, kKindOn)), 1.0f);
    expectBalancedGestures("presses");
}

// Starts at program 0: previous wraps round to 63, next wraps back to 0, and the second next
// reaches 1. The undo then takes back only that last step, which is why the settings are those of
// program 0 again.
TEST(EditorGestures, ProgramButtonsStepAndCanBeUndone)
{
    EditorFixture f;
    f.click(kHeaderButtons[kHeaderPrevious]);
    EXPECT_EQ(f.instance->currentProgram.load(), 63);
    f.click(kHeaderButtons[kHeaderNext]);
    f.click(kHeaderButtons[kHeaderNext]);
    EXPECT_EQ(f.instance->currentProgram.load(), 1);
    EXPECT_EQ(f.instance->editor.vaultCategory.load(), factoryPreset(1).category);
    f.click(kHeaderButtons[kHeaderUndo]);
    EXPECT_TRUE(f.settings() == presetSettings(0));
    EXPECT_EQ(f.instance->currentProgram.load(), 1); // undo restores settings, not the program shown
    EXPECT_TRUE(f.automation().empty());               // program changes are not reported
}

// A plain drag puts the node under the pointer, while a shift drag adds small steps to the values
// the band had at the press. Both happen within one press here, so the switch between them is
// covered as well.
TEST(EditorGestures, NodeDragFollowsThePointerAndShiftIsFine)
{
    EditorFixture f;
    const int freq = bandParamId(0, kKindFreq), gain = bandParamId(0, kKindGain);
    const float startFreq = f.param(freq);
    const int nodeX = int(xOfFrequency(32.0f)); // band 1 of program 0: off, selected, at 0 dB
    EditorReaction r = f.press(nodeX, 298);
    EXPECT_TRUE(r.capturePointer);
    EXPECT_EQ(f.param(bandParamId(0, kKindOn)), 1.0f);
    f.move(400, 200);
    // Frequency is normalized over three decades from 20 Hz: 20 Hz is 0, 200 Hz is 1/3 and 20 kHz
    // is 1.
    EXPECT_FLOAT_EQ(f.param(freq), std::log10(frequencyOfX(400.0f) / 20.0f) / 3.0f);
    // Gain is normalized over 48 dB from -24 dB, so 0 dB is 0.5 and +12 dB is 0.75.
    EXPECT_FLOAT_EQ(f.param(gain), (decibelsOfY(200.0f, 12.0f) + 24.0f) / 48.0f);
    // The offsets count from the press at nodeX, 298 and not from the move to 400, 200: 100 units
    // right add 0.04 to the frequency, and 298 - 258 = 40 units up add 0.02 to the gain, giving
    // 0.52.
    f.move(nodeX + 100, 258, true); // relative to the drag start
    EXPECT_FLOAT_EQ(f.param(freq), startFreq + 100 * 0.0004f);
    EXPECT_FLOAT_EQ(f.param(gain), 0.5f + 40 * 0.0005f);
    EXPECT_EQ(f.instance->history.undoStack.size(), 1u); // one snapshot per drag
    r = f.release();
    EXPECT_TRUE(r.releasePointer);
    EXPECT_EQ(readSessionFile("OrvaneEQ"), buildStateChunk(*f.instance)); // saved at the end of the drag

    // A cut filter's node sits on 0 dB; dragging it vertically changes Q.
    commitParameter(*f.instance, bandParamId(0, kKindShape), 3.0f / 6.0f);
    const int q = bandParamId(0, kKindQ);
    const float startQ = f.param(q);
    // The drag above has moved the band, so the node's place is worked out again from its present
    // frequency; the old nodeX would no longer be sure to hit it.
    const int x = int(xOfFrequency(f.settings().bands[0].freq));
    f.press(x, 298);
    f.move(x, 248);
    // Upward movement raises Q by 0.004 a unit, so 298 - 248 = 50 units add 0.2.
    EXPECT_FLOAT_EQ(f.param(q), startQ + 50 * 0.004f);
    f.release();
}

// A press on empty plot space only remembers the place; the band is made by the first move that
// goes far enough. This is why the press asks for no repaint and a plain click leaves all bands
// off.
TEST(EditorGestures, BandCreationOnEmptyGraphSpace)
{
    EditorFixture f;
    EditorReaction r = f.press(600, 150);
    EXPECT_FALSE(r.repaint);
    f.release();
    for (const BandSettings& b : f.settings().bands) EXPECT_FALSE(b.on); // a click creates nothing

    f.press(600, 150);
    // Two units each way is a distance of about 2.8, below the threshold; the move to 605, 150 is
    // 5 units from the press and passes it.
    f.move(602, 152); // less than 4 units
    EXPECT_FALSE(f.settings().bands[0].on);
    f.move(605, 150);
    const BandSettings& created = f.instance->settings.bands[0]; // the selected band was off
    EXPECT_TRUE(created.on);
    const auto sent = f.automation();
    // Must stop the test when too few requests came, since the second one is indexed below.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1].first, bandParamId(0, kKindFreq));
    EXPECT_FLOAT_EQ(sent[1].second, std::log10(frequencyOfX(600.0f) / 20.0f) / 3.0f); // at the press point
    // The move that creates the band is also followed as a drag: the frequency is first sent for
    // the press point at 600 and then ends at the pointer's 605.
    EXPECT_FLOAT_EQ(f.param(bandParamId(0, kKindFreq)), std::log10(frequencyOfX(605.0f) / 20.0f) / 3.0f);
    f.release();

    // With every band on, a drag-create takes the band nearest in frequency,
    // a double click moves the selected band.
    for (int b = 0; b < kBandCount; ++b) commitParameter(*f.instance, bandParamId(b, kKindOn), 1.0f);
    // Set directly to a band far from 5 kHz, so that ending on index 5 can only come from the
    // search for the nearest band.
    f.editor().selectedBand = 0;
    const int nearBand6 = int(xOfFrequency(5000.0f)) + 10;
    f.press(nearBand6, 120);
    // Six units down, enough to pass the threshold and count as a drag.
    f.move(nearBand6, 126);
    f.release();
    EXPECT_EQ(f.editor().selectedBand, 5);
    f.editor().selectedBand = 1;
    f.doubleClick(nearBand6, 400); // empty plot space below the nodes
    f.release();
    EXPECT_EQ(f.editor().selectedBand, 1);
    // The frequency passes through its normalized form on the way to the settings, hence a
    // tolerance of half a hertz instead of equality.
    EXPECT_NEAR(f.settings().bands[1].freq, frequencyOfX(float(nearBand6)), 0.5f);
}

// One notch is a delta of 120 and moves the normalized value by 0.025, or by 0.005 with shift. The
// target is the knob under the pointer, else the band whose node is there, else the selected band
// when the pointer is over the plot; anywhere else the event is handed back to the system.
TEST(EditorGestures, WheelChangesQOrAKnobAndPassesOnElsewhere)
{
    EditorFixture f;
    const int q0 = bandParamId(0, kKindQ);
    float q = f.param(q0);
    f.wheel(632, 684, 120); // the Q knob
    EXPECT_FLOAT_EQ(f.param(q0), q + 0.025f);
    f.wheel(632, 684, -120, true);
    EXPECT_FLOAT_EQ(f.param(q0), q + 0.025f - 0.005f);
    q = f.param(q0);
    f.wheel(900, 150, 120); // plot, no node: the selected band
    EXPECT_FLOAT_EQ(f.param(q0), q + 0.025f);
    const int q3 = bandParamId(3, kKindQ);
    const float other = f.param(q3);
    // The band is switched on first so that its node is there for the wheel to find.
    commitParameter(*f.instance, bandParamId(3, kKindOn), 1.0f);
    f.wheel(int(xOfFrequency(750.0f)), 300, -120); // band 4's node
    EXPECT_FLOAT_EQ(f.param(q3), other - 0.025f);
    EXPECT_EQ(f.editor().selectedBand, 0); // the wheel does not select
    EXPECT_TRUE(f.wheel(300, 530, 120).passToSystem); // below the plot, not on a knob
    // None of the notches above takes a snapshot, so wheel changes cannot be undone.
    EXPECT_TRUE(f.instance->history.undoStack.empty());
}

// The steps build on each other: band 3 is switched on through its matrix cell, its node is then
// used for the routing clicks, and it stays selected, so the THRESH knob below acts on it.
TEST(EditorGestures, DoubleAndRightClicks)
{
    EditorFixture f;
    f.doubleClick(centreX(bandMatrixCell(2)), centreY(bandMatrixCell(2)));
    EXPECT_TRUE(f.settings().bands[2].on);
    EXPECT_EQ(f.editor().selectedBand, 2);
    const int x = int(xOfFrequency(250.0f));
    // Each right press on the node moves to the next of five routes, starting from stereo: four
    // presses reach right and the fifth comes back to stereo.
    for (int i = 0; i < 4; ++i) f.rightPress(x, 298);
    EXPECT_EQ(f.settings().bands[2].route, kRouteRight);
    f.rightPress(x, 298);
    EXPECT_EQ(f.settings().bands[2].route, kRouteStereo); // five clicks go round
    f.rightPress(centreX(bandMatrixCell(2)), centreY(bandMatrixCell(2)));
    EXPECT_FALSE(f.settings().bands[2].on);

    // A double click on a knob puts its default back: -20 dB for the threshold, and fully wet for
    // the mix lowered to 0.3 beforehand.
    f.doubleClick(856, 684); // THRESH
    EXPECT_FLOAT_EQ(f.settings().bands[2].thresh, -20.0f);
    commitParameter(*f.instance, kParamMix, 0.3f);
    f.doubleClick(1075, 684); // DRY / WET
    EXPECT_EQ(f.param(kParamMix), 1.0f);

    commitParameter(*f.instance, bandParamId(2, kKindOn), 1.0f);
    commitParameter(*f.instance, bandParamId(2, kKindShape), 3.0f / 6.0f); // HPF: toggles on a double click
    // 0.9 is 0.9 * 48 - 24 = 19.2 dB, yet the double click at 298 still finds the node, because a
    // cut filter's node stays on the 0 dB line whatever gain is stored.
    commitParameter(*f.instance, bandParamId(2, kKindGain), 0.9f);
    f.doubleClick(x, 298);
    EXPECT_FALSE(f.settings().bands[2].on);
}

// A move asks for a repaint only when the thing under the pointer changes, so repeating the same
// position gives false. Knobs, header icons and the preset field each have their own hover state,
// and -1 means that no knob or icon is hovered.
TEST(EditorGestures, HoverRepaintsOnlyOnChange)
{
    EditorFixture f;
    EXPECT_TRUE(f.move(408, 684).repaint);
    EXPECT_EQ(f.editor().hoverKnob, 0);
    EXPECT_FALSE(f.move(408, 684).repaint);
    f.move(1196, 25);
    EXPECT_EQ(f.editor().hoverIcon, 1);
    f.move(500, 25);
    EXPECT_TRUE(f.editor().hoverPresetField);
}

// Compact mode scales the 1240 by 760 design by 0.8, which gives 992 by 608. Window pixels are
// divided by the scale to get back to design units: 496 / 0.8 = 620 and 304 / 0.8 = 380.
TEST(EditorGestures, SizeIconTogglesCompactMode)
{
    EditorFixture f;
    EditorReaction r = f.press(1196, 25);
    EXPECT_TRUE(r.resized);
    EXPECT_EQ(f.editor().editorScale, 0.8f);
    EXPECT_EQ(f.editor().editorRect.right, 992);
    EXPECT_EQ(f.editor().editorRect.bottom, 608);
    const DesignPoint p = designPointOf(496, 304, f.editor().editorScale);
    EXPECT_EQ(p.x, 620);
    EXPECT_EQ(p.y, 380);
    // Event positions are in design units, so the icon is still pressed at 1216 although the
    // window is now only 992 pixels wide.
    EXPECT_TRUE(f.press(1216, 25).closeHostFrame);
}

// Presses a knob to open the type-in on it, then types.
struct TypeInFixture : EditorFixture {
    TypeInFixture() { open(); }
    // A press and release without a move changes no value and makes the knob's parameter the
    // type-in target. Knob 0 is the selected band's frequency, and opening again throws away text
    // left from before.
    void open(int knob = 0)
    {
        press(int(kKnobs[knob].cx), int(kKnobs[knob].cy));
        release();
    }
    void type(const std::string& keys)
    {
        for (char c : keys) {
            // Key events carry Windows virtual key codes. Digits share their codes with ASCII and
            // pass through unchanged, while the point and the signs have codes of their own and
            // must be translated.
            const int vk = c == '.' ? 0xBE : c == '-' ? 0xBD : c == '+' ? 0xBB : c;
            key(vk);
        }
    }
    const std::string& text() { return editor().typeIn.text; }
};

TEST(EditorTypeIn, TextRules)
{
    TypeInFixture f;
    EXPECT_EQ(f.editor().typeIn.target, bandParamId(0, kKindFreq));
    // A sign may be typed at any time: it goes to the front and replaces the one there, so "5-+"
    // becomes "-5" and then "+5". A point with no digit before it gets a 0, a second point is
    // ignored, and the eleventh digit is dropped.
    const struct { const char* keys; const char* text; } cases[] = {
        {"-3", "-3"}, {"5-", "-5"}, {"5-+", "+5"}, {".", "0."}, {"..", "0."}, {"-.", "-0."},
        {"12345678901", "1234567890"}, {"1.2.3", "1.23"},
    };
    for (const auto& c : cases) {
        f.open(); // a knob press starts a new text
        f.type(c.keys);
        EXPECT_EQ(f.text(), c.text) << c.keys;
    }
    // Works on the "1.23" left by the last case above; the key removes its last character.
    f.key(0x08);
    EXPECT_EQ(f.text(), "1.2");
    // A key that the type-in has no use for goes back to the system even while a target is open.
    EXPECT_TRUE(f.key('A').passToSystem);
    EXPECT_TRUE(f.key(0x1B).repaint);
    EXPECT_EQ(f.text(), "");
    EXPECT_EQ(f.editor().typeIn.target, -1); // cancelled: the type-in is closed
    EXPECT_TRUE(f.key(0x1B).passToSystem);   // nothing left to cancel
    EXPECT_TRUE(f.key(0x61).passToSystem);   // numeric pad 1 goes to the host now
    f.open();
    f.key(0x61);
    EXPECT_EQ(f.text(), "1");
}

TEST(EditorTypeIn, CommitsInDisplayUnits)
{
    TypeInFixture f;
    f.type("12.5");
    f.key(0x0D);
    EXPECT_EQ(f.settings().bands[0].freq, 20.0f); // 12.5 Hz clamps to 20 Hz
    EXPECT_EQ(f.text(), "");
    EXPECT_EQ(f.editor().typeIn.target, -1); // committed: closed until the next knob press
    EXPECT_TRUE(f.key('2').passToSystem);
    f.open();
    f.type("2500");
    f.key(0x0D);
    EXPECT_NEAR(f.settings().bands[0].freq, 2500.0f, 0.5f);
    // The host must be told the value that was actually stored, bit for bit, rather than one
    // worked out separately from the text.
    EXPECT_TRUE(lastAutomationIs(f, bandParamId(0, kKindFreq), f.param(bandParamId(0, kKindFreq))));
    EXPECT_EQ(readSessionFile("OrvaneEQ"), buildStateChunk(*f.instance));
    f.open();
    f.type("-");
    f.key(0x0D); // "-" alone is discarded
    EXPECT_NEAR(f.settings().bands[0].freq, 2500.0f, 0.5f);

    // Typed text is in the knob's display unit and is clamped to its range: scale runs to 200 %,
    // so 150 gives 0.75 and 300 stops at 1.0. A gain of -6 dB becomes (-6 + 24) / 48 = 18 / 48.
    const struct { int knob; const char* keys; int id; float normalized; } knobs[] = {
        {5, "150", kParamScale, 0.75f}, {5, "300", kParamScale, 1.0f}, {7, "-30", kParamOutput, 0.0f},
        {6, "50", kParamMix, 0.5f}, {1, "-6", bandParamId(0, kKindGain), 18.0f / 48.0f},
    };
    for (const auto& k : knobs) {
        f.press(int(kKnobs[k.knob].cx), int(kKnobs[k.knob].cy));
        f.release();
        f.type(k.keys);
        f.key(0x0D);
        EXPECT_FLOAT_EQ(f.param(k.id), k.normalized) << k.keys;
    }
}

// The undo counts are running totals over one instance. Typing the present value again must leave
// the history alone, so the third case stays at 1 and the fourth, a real change, reaches 2.
TEST(EditorTypeIn, OnlyAChangedValueLeavesAnUndoStep)
{
    TypeInFixture f;
    const int gain = bandParamId(0, kKindGain);
    const struct { const char* keys; size_t undoSteps; } cases[] = {
        {"0", 0},  // band 1's gain is 0 dB already
        {"-6", 1}, // a change
        {"-6", 1}, // the same value again
        {"-7", 2},
    };
    for (const auto& c : cases) {
        f.open(1);
        f.type(c.keys);
        f.key(0x0D);
        EXPECT_EQ(f.instance->history.undoStack.size(), c.undoSteps) << c.keys;
    }
    EXPECT_FLOAT_EQ(f.param(gain), 17.0f / 48.0f);
}

// The limit is exclusive: at exactly 8000 ms the text is still there and takes another digit, at
// 8001 ms it is gone. The fixture's clock is moved by hand, so nothing here waits.
TEST(EditorTypeIn, OldTextExpiresAfterEightSecondsAtAKeyOrOnTheTimer)
{
    TypeInFixture f;
    f.type("1");
    f.clock += 8000;
    f.type("2");
    EXPECT_EQ(f.text(), "12");
    f.clock += 8001;
    EXPECT_TRUE(f.key('3').passToSystem); // the old text went when the key arrived, and the key with it
    EXPECT_EQ(f.text(), "");
    EXPECT_EQ(f.editor().typeIn.target, -1);

    // On the timer, with nobody typing: one repaint takes the bubble away,
    // then the timer stops repainting.
    f.open();
    f.type("5");
    // The timer compares against the last snapshot taken, so without this it would repaint simply
    // because nothing had been painted yet.
    takeFrameSnapshot(*f.instance); // as a paint takes it
    f.clock += 4000;
    EXPECT_TRUE(f.tick()); // typed text on show
    // 4000 + 4001 makes 8001 ms since the key. This tick both drops the text and reports the
    // repaint that removes it from the screen.
    f.clock += 4001;
    EXPECT_TRUE(f.tick());
    EXPECT_EQ(f.text(), "");
    EXPECT_EQ(f.editor().typeIn.target, -1);
    takeFrameSnapshot(*f.instance);
    f.clock += 20;
    EXPECT_FALSE(f.tick());
    // A knob pressed and left alone expires as well.
    f.open();
    f.clock += 8001;
    // Called for its effect: the tick itself closes a target that has run out, even when no text
    // was typed.
    f.tick();
    EXPECT_EQ(f.editor().typeIn.target, -1);

    // A press on the selected band's cell clears the text and keeps the target.
    f.open();
    f.type("7");
    f.press(centreX(bandMatrixCell(0)), centreY(bandMatrixCell(0)));
    EXPECT_EQ(f.text(), "");
    EXPECT_EQ(f.editor().typeIn.target, bandParamId(0, kKindFreq));
}

// The host may deliver keys through the dispatcher instead of the window. A result of 1 means that
// the editor used the key and 0 leaves it to the host, so 0 is required both before a target
// exists and after the commit closes it.
TEST(EditorTypeIn, HostKeyDownFeedsTheTypeIn)
{
    EditorFixture f;
    VstEffectRecord* e = f.instance->effect;
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, '5', 0, nullptr, 0.0f), 0); // no target yet
    f.press(408, 684);
    f.release();
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, '8', 0, nullptr, 0.0f), 1);
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, 0, 24, nullptr, 0.0f), 1); // numeric pad 0
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, 0, 24, nullptr, 0.0f), 1);
    // One '8' and two zeros from the numeric pad; the back key below then leaves "80", which enter
    // commits as 80 Hz.
    EXPECT_EQ(f.editor().typeIn.text, "800");
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, 0, 1, nullptr, 0.0f), 1); // back
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, 'x', 0, nullptr, 0.0f), 0); // not a type-in key
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, 0, 19, nullptr, 0.0f), 1); // enter
    EXPECT_NEAR(f.settings().bands[0].freq, 80.0f, 0.05f);
    // Typing and deleting send nothing to the host. Only the commit is heard, as one complete
    // gesture on parameter 5, the band's frequency.
    EXPECT_EQ(f.gestureLog(), "B5 A5 E5");
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, '5', 0, nullptr, 0.0f), 0); // committed: the host's again
}

// What the host hears of each kind of gesture: one begin and one end edit
// per parameter it changes, around its automation; nothing for a press that
// changes nothing.
TEST(EditorHostGestures, BeginAndEndEditAroundEachGesture)
{
    const int freqKnobX = int(kKnobs[0].cx), qKnobX = int(kKnobs[2].cx), knobY = int(kKnobs[0].cy);
    const int nodeX = int(xOfFrequency(32.0f)); // band 1 of program 0, off
    const struct {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the positions come as
        // arguments, in the order frequency knob x, Q knob x, knob y and node x. In the expected
        // texts 0, 5, 6 and 7 are band 1's on, frequency, gain and Q.
        void (*gesture)(EditorFixture&, int, int, int, int);
        const char* heard;
    } cases[] = {
        {"knob pressed, not turned", [](EditorFixture& f, int x, int, int y, int) { f.press(x, y); f.release(); }, ""},
        {"knob drag",
         [](EditorFixture& f, int x, int, int y, int) {
             f.press(x, y);
             f.move(x, y - 10);
             f.move(x, y - 20);
             f.release();
         },
         "B5 A5 A5 E5"},
        {"node drag turning its band on",
         [](EditorFixture& f, int, int, int, int node) {
             // The press switches the band on and opens its gesture; frequency and gain open
             // theirs at the first move. All three stay open until the release, which is why the
             // ends come together.
             f.press(node, 298);
             f.move(400, 200);
             f.release();
         },
         "B0 A0 B5 A5 B6 A6 E0 E5 E6"},
        {"node pressed, not moved",
         [](EditorFixture& f, int, int, int, int node) {
             commitParameter(*f.instance, bandParamId(0, kKindOn), 1.0f);
             // Forgets what the setup above reported, so the log holds only what the press and
             // release send.
             recordedRequests().clear();
             f.press(node, 298);
             f.release();
         },
         ""},
        {"wheel burst, ended by the pause",
         [](EditorFixture& f, int, int q, int y, int) {
             // The clock moves on after the last notch too, so it already stands 100 ms past it
             // when the loop ends. Adding 399 makes 499 ms with the gesture still open, and one
             // more millisecond reaches the 500 ms that end it.
             for (int notch = 0; notch < 3; ++notch, f.clock += 100) f.wheel(q, y, 120);
             f.clock += 399; // 499 ms after the last notch
             f.tick();
             EXPECT_EQ(f.gestureLog(), "B7 A7 A7 A7");
             f.clock += 1;
             f.tick();
         },
         "B7 A7 A7 A7 E7"},
        {"wheel burst ended by another knob's and a press",
         [](EditorFixture& f, int x, int q, int y, int) {
             // The Q gesture is ended before the frequency knob's begins, so two wheel gestures
             // are not open side by side. The press at 1300, 10 changes no parameter; it only ends
             // the second burst without waiting for the pause.
             f.wheel(q, y, 120);
             f.move(x, y);
             f.wheel(x, y, -120);
             f.press(1300, 10);
         },
         "B7 A7 E7 B5 A5 E5"},
        {"typed commit",
         [](EditorFixture& f, int x, int, int y, int) {
             f.press(x, y);
             f.release();
             // The digits alone are silent; the last key, enter, is what sends the gesture.
             for (int k : {int('4'), int('0'), int('0'), 0x0D}) f.key(k);
         },
         "B5 A5 E5"},
        {"discrete press", [](EditorFixture& f, int, int, int, int) { f.click(kOnOffButton); }, "B0 A0 E0"},
        {"window closed in the middle of a drag",
         [](EditorFixture& f, int x, int, int y, int) {
             f.press(x, y);
             f.move(x, y - 10);
             // Closing the window must end the open gesture itself, or the host would be left with
             // a begin that has no end. The late release then finds nothing to finish.
             endEditorWindowInput(*f.instance);
             f.release(); // never comes, or comes late: nothing more
         },
         "B5 A5 E5"},
    };
    for (const auto& c : cases) {
        // A new instance for each case: building it empties the shared request list and puts the
        // parameters and gesture state back to their start.
        EditorFixture f;
        c.gesture(f, freqKnobX, qKnobX, knobY, nodeX);
        EXPECT_EQ(f.gestureLog(), c.heard) << c.what;
        expectBalancedGestures(c.what);
    }
}

// A snapshot belongs to a press only if the press goes on to change something. The redo step made
// first acts as a marker, since an unneeded snapshot would both add an undo step and clear it.
TEST(EditHistory, APressThatChangesNothingLeavesNoUndoStep)
{
    EditorFixture f;
    f.click(kOnOffButton);
    f.key('Z', true); // undone: one redo step
    ASSERT_EQ(f.instance->history.redoStack.size(), 1u);
    const int knobX = int(kKnobs[0].cx), knobY = int(kKnobs[0].cy);
    f.press(knobX, knobY);
    f.move(knobX + 30, knobY); // sideways: the value stays
    f.release();
    // Setting a parameter directly takes no snapshot and leaves the redo step alone, so it can
    // prepare the state without disturbing the two counts below.
    commitParameter(*f.instance, bandParamId(0, kKindOn), 1.0f);
    f.press(int(xOfFrequency(32.0f)), 298); // band 1's node, on already
    f.release();
    f.doubleClick(centreX(kScaleResetButton), centreY(kScaleResetButton)); // "100%" at 100 %
    f.release();
    EXPECT_TRUE(f.instance->history.undoStack.empty());
    EXPECT_EQ(f.instance->history.redoStack.size(), 1u); // nothing cleared it

    f.press(knobX, knobY);
    f.move(knobX, knobY - 16); // turned: one undo step, taken at the press
    f.move(knobX, knobY - 32);
    f.release();
    ASSERT_EQ(f.instance->history.undoStack.size(), 1u);
    // The stored state holds the frequency from before the first move, although two moves
    // followed, so one undo takes back the whole drag.
    EXPECT_EQ(f.instance->history.undoStack[0].bands[0].freq, presetSettings(0).bands[0].freq);
}

// The type-in never sends a value to a parameter that no knob shows.
TEST(EditorTypeIn, EndsWhenTheSelectedBandChanges)
{
    const struct {
        const char* what;
        int knob;
        void (*selectOther)(EditorFixture&);
    } cases[] = {
        {"band 3's cell", 0, [](EditorFixture& f) { f.click(bandMatrixCell(2)); }},
        {"band 3's cell, right button", 0, [](EditorFixture& f) {
             f.rightPress(centreX(bandMatrixCell(2)), centreY(bandMatrixCell(2)));
         }},
        {"band 3's node", 0, [](EditorFixture& f) {
             commitParameter(*f.instance, bandParamId(2, kKindOn), 1.0f);
             f.press(int(xOfFrequency(f.settings().bands[2].freq)), 298);
             f.release();
         }},
        {"band 3's cell with OUTPUT as the target", 7, [](EditorFixture& f) { f.click(bandMatrixCell(2)); }},
    };
    for (const auto& c : cases) {
        TypeInFixture f;
        f.open(c.knob);
        f.type("5");
        const EngineSettings before = f.settings();
        c.selectOther(f);
        EXPECT_EQ(f.editor().typeIn.target, -1) << c.what;
        EXPECT_EQ(f.text(), "") << c.what;
        // Selecting a band can itself change settings, as the right press on a cell switches that
        // band, so a second baseline is taken afterwards. The keys are held against this one, and
        // the old target's frequency against the first.
        const EngineSettings selected = f.settings();
        for (int k : {int('5'), int('0'), int('0'), 0x0D}) EXPECT_TRUE(f.key(k).passToSystem) << c.what;
        EXPECT_TRUE(f.settings() == selected) << c.what;
        EXPECT_EQ(f.settings().bands[0].freq, before.bands[0].freq) << c.what;
    }
    // The window closing takes the type-in along: the host's keys stay the host's.
    TypeInFixture f;
    endEditorWindowInput(*f.instance);
    VstEffectRecord* e = f.instance->effect;
    EXPECT_EQ(e->dispatcher(e, kVstEditKeyDown, '5', 0, nullptr, 0.0f), 0);
}

// A tick asks for a repaint when what would be shown differs from the last snapshot. The changes
// pile up on one instance, so each case ends with a new snapshot as the baseline for the next.
TEST(EditorTimer, RepaintsWhenAnythingShownChangesWhateverTheSignal)
{
    EditorFixture f;
    VstEffectRecord* e = f.instance->effect;
    EXPECT_TRUE(f.tick()); // nothing painted yet
    takeFrameSnapshot(*f.instance);
    EXPECT_FALSE(f.tick());
    const struct {
        const char* what;
        void (*change)(EditorFixture&, VstEffectRecord*);
        bool shows;
    } cases[] = {
        {"host parameter change", [](EditorFixture&, VstEffectRecord* e) { e->setParameter(e, 16, 0.9f); }, true},
        {"host program change",
         [](EditorFixture&, VstEffectRecord* e) { e->dispatcher(e, kVstSetProgram, 0, 5, nullptr, 0.0f); }, true},
        {"host sample rate",
         [](EditorFixture&, VstEffectRecord* e) { e->dispatcher(e, kVstSetSampleRate, 0, 0, nullptr, 96000.0f); },
         true},
        {"shield tripped", [](EditorFixture& f, VstEffectRecord*) { f.instance->shieldTripped.store(true); }, true},
        {"dynamic gain", [](EditorFixture& f, VstEffectRecord*) { f.instance->engine.readouts.dynGainDb[3].store(-2.0f); },
         true},
        {"meter", [](EditorFixture& f, VstEffectRecord*) { f.instance->engine.readouts.peakOutL.store(0.5f); }, true},
        {"meter decaying below its floor",
         [](EditorFixture& f, VstEffectRecord*) {
             // Both peaks lie below the meter's floor and are drawn alike. The snapshot is taken
             // at 0.0004 because the case before left 0.5, and falling from there would be a
             // visible change.
             f.instance->engine.readouts.peakOutL.store(0.0004f);
             takeFrameSnapshot(*f.instance);
             f.instance->engine.readouts.peakOutL.store(0.0001f);
         },
         false},
        {"program name", [](EditorFixture&, VstEffectRecord* e) {
             char name[] = "Mine";
             e->dispatcher(e, kVstSetProgramName, 0, 0, name, 0.0f);
         }, false},
    };
    for (const auto& c : cases) {
        c.change(f, e);
        EXPECT_EQ(f.tick(), c.shows) << c.what;
        takeFrameSnapshot(*f.instance);
        EXPECT_FALSE(f.tick()) << c.what << ", painted";
    }
}

// The three points cover one hover each: a knob, an icon and the preset field. Leaving also makes
// the last pointer position negative, so that no later step takes the pointer to be still over the
// design.
TEST(EditorGestures, LeavingTheWindowClearsEveryHover)
{
    EditorFixture f;
    for (const DesignPoint p : {DesignPoint{408, 684}, DesignPoint{1216, 25}, DesignPoint{500, 25}}) {
        f.move(p.x, p.y);
        EXPECT_TRUE(f.send(EditorEventKind::Leave, -1, -1).repaint);
        EXPECT_EQ(f.editor().hoverKnob, -1);
        EXPECT_EQ(f.editor().hoverIcon, -1);
        EXPECT_FALSE(f.editor().hoverPresetField);
        EXPECT_LT(f.editor().lastPointer.x, 0);
    }
    EXPECT_FALSE(f.send(EditorEventKind::Leave, -1, -1).repaint); // nothing left to clear
}

// Forty edits push forty snapshots and the oldest eight fall out, so 32 undos end at before[8].
// One redo then moves a single state back to the undo side, which is the 1 counted after the solo
// press.
TEST(EditHistory, UndoKeepsThirtyTwoStatesAndRedoIsClearedByAnEdit)
{
    EditorFixture f;
    std::vector<EngineSettings> before;
    for (int i = 0; i < 40; ++i) {
        before.push_back(f.settings());
        f.click(kOnOffButton);
    }
    for (int i = 0; i < 32; ++i) f.key('Z', true);
    EXPECT_TRUE(f.settings() == before[8]); // the oldest state that came back
    f.key('Z', true);
    EXPECT_TRUE(f.settings() == before[8]); // the 33rd undo does nothing
    f.key('Y', true);
    EXPECT_TRUE(f.settings() == before[9]);
    f.click(kSoloButton); // no snapshot: solo is not an undoable edit
    EXPECT_EQ(f.instance->history.undoStack.size(), 1u);
    f.click(kOnOffButton);
    const EngineSettings afterEdit = f.settings();
    f.key('Y', true); // the edit cleared the redo history
    EXPECT_TRUE(f.settings() == afterEdit);
    EXPECT_EQ(f.instance->history.undoStack.size(), 2u);
}

// The button exchanges the live settings with the hidden slot, so each slot keeps its own edits:
// gain 1 at 0.8 lives in A and gain 2 at 0.2 in B. Copying overwrites the hidden slot with the
// live one, and neither action adds an undo step.
TEST(EditHistory, ABSlotsSwapAndCopy)
{
    EditorFixture f;
    const int gain1 = bandParamId(0, kKindGain), gain2 = bandParamId(1, kKindGain);
    commitParameter(*f.instance, gain1, 0.8f);
    f.click(kHeaderButtons[kHeaderAB]);
    EXPECT_TRUE(f.instance->history.abShowsB);
    EXPECT_EQ(f.param(gain1), 0.5f); // slot B still holds the start
    commitParameter(*f.instance, gain2, 0.2f);
    f.click(kHeaderButtons[kHeaderAB]);
    EXPECT_FALSE(f.instance->history.abShowsB);
    EXPECT_EQ(f.param(gain1), 0.8f);
    EXPECT_EQ(f.param(gain2), 0.5f);
    f.click(kHeaderButtons[kHeaderAB]);
    f.click(kHeaderButtons[kHeaderCopy]); // B copied into the hidden slot
    EXPECT_TRUE(f.instance->history.alternateSettings == f.settings());
    EXPECT_TRUE(f.instance->history.undoStack.empty());
}

TEST(EditorVault, BrowseLoadUndoAndClose)
{
    EditorFixture f;
    f.click(kHeaderButtons[kHeaderVault]);
    ASSERT_TRUE(f.editor().vaultOpen);
    const DesignRect row = vaultCategoryRow(2);
    f.click(row);
    EXPECT_EQ(f.editor().vaultCategory.load(), 2);
    // The first card of a category is its first preset in program order, so the program to expect
    // is found by searching from 0. The search has no upper bound and relies on the category
    // holding at least one preset.
    int first = 0;
    while (factoryPreset(first).category != 2) ++first;
    const RectF card = vaultCardSlot(0);
    f.press(int(card.x + 20), int(card.y + 20));
    EXPECT_EQ(f.instance->currentProgram.load(), first);
    EXPECT_TRUE(f.editor().vaultOpen);
    // Four units past the card's right edge is still inside the panel, so the press neither loads
    // a program nor closes the vault.
    f.press(int(card.x + card.w + 4), int(card.y + 20)); // between two cards: nothing
    EXPECT_TRUE(f.editor().vaultOpen);
    EXPECT_EQ(f.instance->currentProgram.load(), first);

    f.wheel(600, 300, -120); // next program
    EXPECT_EQ(f.instance->currentProgram.load(), first + 1);
    f.key(0x26); // Up: previous
    EXPECT_EQ(f.instance->currentProgram.load(), first);
    // Three program changes have been made: the card, the wheel and the Up key. Two undos take
    // back the Up key and the wheel, leaving the card's preset, and the third returns to program
    // 0.
    f.key('Z', true);
    f.key('Z', true);
    EXPECT_TRUE(f.settings() == presetSettings(first));
    f.key('Z', true);
    EXPECT_TRUE(f.settings() == presetSettings(0));

    f.press(60, 300); // outside the panel
    EXPECT_FALSE(f.editor().vaultOpen);
    f.click(kHeaderButtons[kHeaderPreset]);
    f.key(0x1B);
    EXPECT_FALSE(f.editor().vaultOpen);
    f.click(kHeaderButtons[kHeaderPreset]);
    f.press(1098, 112); // the close zone reaches past the drawn button
    EXPECT_FALSE(f.editor().vaultOpen);
}

TEST(EditorShield, ResumeEqClearsTheTripAndOtherPressesFallThrough)
{
    if (kSanitized) GTEST_SKIP() << "sanitizers own the fault signals";
    EditorFixture f;
    VstEffectRecord* e = f.instance->effect;
    std::vector<float> in(64, 0.1f);
    float* inputs[2] = {in.data(), in.data()};
    // Address 16 is not mapped, so the first write to the output faults inside the audio call. The
    // guard round that call catches the fault and trips the shield, which is also why sanitizer
    // builds skip this test.
    float* outputs[2] = {reinterpret_cast<float*>(16), reinterpret_cast<float*>(16)}; // a bad host buffer
    e->processReplacing(e, inputs, outputs, 64);
    ASSERT_TRUE(f.instance->shieldTripped.load());
    f.press(852, 70); // BYPASS under the dimmed area
    EXPECT_EQ(f.param(kParamBypass), 1.0f);
    EXPECT_TRUE(f.instance->shieldTripped.load());
    // Misses the button, so the trip stays; only the press at 700, 402 clears it.
    f.press(539, 370);
    EXPECT_TRUE(f.instance->shieldTripped.load());
    EXPECT_TRUE(f.press(700, 402).repaint);
    EXPECT_FALSE(f.instance->shieldTripped.load());
}

// Recovery reads the session file and replaces the settings only if it can be used. With the file
// absent or malformed the press asks for no repaint and changes nothing.
TEST(EditorRecover, LoadsTheSessionOnlyWhenThereIsOne)
{
    EditorFixture f;
    const EngineSettings start = f.settings();
    EXPECT_FALSE(f.press(954, 25).repaint); // no session file: nothing happens
    EXPECT_TRUE(f.settings() == start);

    f.click(kOnOffButton); // an edit saves the session
    std::vector<float> saved;
    for (int id = 0; id < kParamCount; ++id) saved.push_back(f.param(id));
    // Setting the parameter directly does not save the session, so the file still holds the mix
    // from the click and recovery has something to bring back.
    commitParameter(*f.instance, kParamMix, 0.2f);
    EXPECT_TRUE(f.press(954, 25).repaint);
    for (int id = 0; id < kParamCount; ++id) EXPECT_EQ(f.param(id), saved[id]) << id;

    // The temporary stream closes at the end of this statement, so the replaced contents are on
    // disk before the press reads them.
    std::ofstream(f.folder.path + "/OrvaneAudio/CrashVault/OrvaneEQ_session.chnk") << "not a chunk";
    commitParameter(*f.instance, kParamMix, 0.2f);
    EXPECT_FALSE(f.press(954, 25).repaint);
    EXPECT_EQ(f.param(kParamMix), 0.2f);
}

} // namespace
