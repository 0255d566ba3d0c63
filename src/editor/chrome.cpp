/*
 * Reduces a frame snapshot and the editor state to one comparable record, then paints the chrome
 * from it, whole or part by part. A part number runs through three parallel dispatchers, which
 * give its rectangle, tell whether two records make it look alike, and draw it; all three must map
 * a number to the same control. For a partial repaint, first ask chromeChangesInParts, then let
 * repaintChangedParts compare the records and redraw in place the parts that differ. Nothing is
 * kept here between calls, so the caller must hold on to the record its layer was painted from.
 */
#include "editor/chrome.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_text.h"
#include "editor/frame_snapshot.h"

namespace orvane {

// Copies the values, so the record can be compared after the frame and the editor state have moved
// on. An input added to ChromeInputs has to be filled in here and compared both in operator== and
// in the test of each part that shows it; otherwise old pixels stay on screen.
ChromeInputs chromeInputsOf(const FrameSnapshot& frame, const EditorState& editor)
{
    ChromeInputs c;
    c.settings = frame.settings;
    for (int id = 0; id < kParamCount; ++id) c.paramValues[id] = frame.paramValues[id];
    c.program = frame.program;
    c.abShowsB = frame.abShowsB;
    c.undoAvailable = frame.undoAvailable;
    c.snapshotAvailable = frame.snapshotAvailable;
    c.updateAvailable = frame.updateAvailable;
    c.selectedBand = editor.selectedBand;
    c.vaultOpen = editor.vaultOpen;
    c.hoverPresetField = editor.hoverPresetField;
    c.hoverRecover = editor.hoverRecover;
    c.hoverFeedback = editor.hoverFeedback;
    c.hoverUpdate = editor.hoverUpdate;
    c.hoverIcon = editor.hoverIcon;
    c.hoverKnob = editor.hoverKnob;
    c.dragKnob = editor.dragKnob;
    c.lastPointer = editor.lastPointer;
    c.typeInTarget = editor.typeIn.target;
    c.typeInText = editor.typeIn.text;
    return c;
}

// Stricter than the part tests: the pointer position is compared exactly, so a move of one unit
// over empty space makes the records unequal although each part may still count as the same.
bool operator==(const ChromeInputs& a, const ChromeInputs& b)
{
    for (int id = 0; id < kParamCount; ++id)
        if (a.paramValues[id] != b.paramValues[id]) return false;
    return a.settings == b.settings && a.program == b.program && a.abShowsB == b.abShowsB
        && a.undoAvailable == b.undoAvailable && a.snapshotAvailable == b.snapshotAvailable
        && a.updateAvailable == b.updateAvailable && a.selectedBand == b.selectedBand && a.vaultOpen == b.vaultOpen
        && a.hoverPresetField == b.hoverPresetField && a.hoverRecover == b.hoverRecover
        && a.hoverFeedback == b.hoverFeedback && a.hoverUpdate == b.hoverUpdate && a.hoverIcon == b.hoverIcon
        && a.hoverKnob == b.hoverKnob && a.dragKnob == b.dragKnob && a.lastPointer.x == b.lastPointer.x
        && a.lastPointer.y == b.lastPointer.y && a.typeInTarget == b.typeInTarget && a.typeInText == b.typeInText;
}

bool pointerIn(const ChromeInputs& c, DesignRect r)
{
    // A negative x stands for no pointer over the editor, so nothing is hovered then, whatever y
    // holds.
    return c.lastPointer.x >= 0 && contains(r, c.lastPointer.x, c.lastPointer.y);
}

// Sets no clip and clears nothing around the parts, unlike repaintChangedParts, so the area has to
// be ready for painting.
void paintChrome(Canvas& g, const ChromeInputs& c)
{
    for (int part = 0; part < kChromePartCount; ++part) paintChromePart(g, c, part);
}

namespace {

// The margin is added on all four sides, so width and height grow by twice its value.
RectF grown(RectF r, float margin) { return {r.x - margin, r.y - margin, r.w + 2.0f * margin, r.h + 2.0f * margin}; }

// The smallest rectangle around both, gap included: x 10, width 20 and x 40, width 10 give x 10,
// width 40.
RectF unionOf(RectF a, RectF b)
{
    const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

// Room around a part's shapes for their outlines and anti-aliased edges,
// which then never reach another part's pixels at the compact scale either.
constexpr float kPartMargin = 2.0f;

// Indexes the bands directly, so selectedBand must be a valid band in every record passed in.
const BandSettings& selected(const ChromeInputs& c) { return c.settings.bands[c.selectedBand]; }

// Compares the hover result, not the position: moving within a button, or anywhere outside it,
// changes nothing.
bool samePointerIn(const ChromeInputs& a, const ChromeInputs& b, DesignRect r) { return pointerIn(a, r) == pointerIn(b, r); }

// The bottom line of a band's matrix cell: its gain, or its shape's name.
std::string cellDetail(const BandSettings& b)
{
    // For a shape without gain the stored gain is left out, so a change to it does not repaint the
    // cell.
    return shapeHasGain(b.shape) ? signedGainText(b.gain) : std::string(shapeName(b.shape));
}

bool sameHeader(const ChromeInputs& a, const ChromeInputs& b)
{
    for (int button : {kHeaderPrevious, kHeaderNext, kHeaderAB, kHeaderCopy, kHeaderUndo})
        if (!samePointerIn(a, b, kHeaderButtons[button])) return false;
    return a.program == b.program && a.abShowsB == b.abShowsB && a.undoAvailable == b.undoAvailable
        && a.snapshotAvailable == b.snapshotAvailable && a.updateAvailable == b.updateAvailable
        && a.vaultOpen == b.vaultOpen && a.hoverPresetField == b.hoverPresetField && a.hoverRecover == b.hoverRecover
        && a.hoverFeedback == b.hoverFeedback && a.hoverUpdate == b.hoverUpdate && a.hoverIcon == b.hoverIcon
        && (a.settings.bypass != 0) == (b.settings.bypass != 0);
}

// The two codes are clamped before comparing, so analyzer modes 3 and 5 both count as 3 and cause
// no repaint.
bool sameToolbar(const ChromeInputs& a, const ChromeInputs& b)
{
    for (const DesignRect& r : kToolbarButtons)
        if (!samePointerIn(a, b, r)) return false;
    const EngineSettings &s = a.settings, &t = b.settings;
    return s.natPhase == t.natPhase && s.tight == t.tight && s.bypass == t.bypass
        && std::clamp(int(s.analyzerMode), 0, 3) == std::clamp(int(t.analyzerMode), 0, 3) && s.range24 == t.range24
        && std::clamp(int(s.character), 0, 2) == std::clamp(int(t.character), 0, 2) && s.autoGain == t.autoGain;
}

// Frequency and gain are compared as the text shown, so a change too small to alter the text
// leaves the cell alone. When the selection goes from band 2 to band 5, the selection test fails
// for those two cells alone.
bool sameCell(const ChromeInputs& a, const ChromeInputs& b, int band)
{
    const BandSettings &x = a.settings.bands[band], &y = b.settings.bands[band];
    return (a.selectedBand == band) == (b.selectedBand == band) && samePointerIn(a, b, bandMatrixCell(band))
        && (x.on != 0) == (y.on != 0) && x.route == y.route && frequencyText(x.freq) == frequencyText(y.freq)
        && cellDetail(x) == cellDetail(y);
}

// Compares the band selected in each record, which may be two different bands; if their buttons
// would show the same states, nothing is repainted.
bool sameInspectorButtons(const ChromeInputs& a, const ChromeInputs& b)
{
    for (int j = 0; j < 7; ++j)
        if (!samePointerIn(a, b, shapeButton(j))) return false;
    for (int k = 0; k < 5; ++k)
        if (!samePointerIn(a, b, routeButton(k))) return false;
    for (int code = 0; code < 6; ++code)
        if (!samePointerIn(a, b, slopeButton(code))) return false;
    const BandSettings &x = selected(a), &y = selected(b);
    return samePointerIn(a, b, kOnOffButton) && samePointerIn(a, b, kSoloButton) && x.shape == y.shape
        && (x.on != 0) == (y.on != 0) && x.solo == y.solo && x.route == y.route && x.slope == y.slope;
}

bool sameOutputButtons(const ChromeInputs& a, const ChromeInputs& b)
{
    for (int n = 0; n < 3; ++n)
        if (!samePointerIn(a, b, characterButton(n))) return false;
    // What counts for the scale is whether it lies within 0.01 of 1: going from 1.0 to 1.005 is no
    // change, going on to 1.02 is one.
    return samePointerIn(a, b, kScaleResetButton) && a.settings.character == b.settings.character
        && (std::fabs(a.settings.scale - 1.0f) < 0.01f) == (std::fabs(b.settings.scale - 1.0f) < 0.01f);
}

bool sameKnob(const ChromeInputs& a, const ChromeInputs& b, int knob)
{
    const int id = knobParameter(knob, a.selectedBand);
    // A knob can stand for another parameter once the selection changes; it is then repainted even
    // if both values agree. Past this line one id serves both records.
    if (id != knobParameter(knob, b.selectedBand)) return false;
    const bool targetA = a.typeInTarget == id, targetB = b.typeInTarget == id;
    // The typed text matters just for the knob being typed into, and only the first 31 characters
    // of the display text are compared.
    return a.paramValues[id] == b.paramValues[id] && (a.hoverKnob == knob) == (b.hoverKnob == knob)
        && targetA == targetB && (a.dragKnob == knob) == (b.dragKnob == knob)
        && knobAccent(a, knob) == knobAccent(b, knob) && (!targetA || a.typeInText == b.typeInText)
        && paramDisplayText(a.settings, id).substr(0, 31) == paramDisplayText(b.settings, id).substr(0, 31);
}

RectF knobRect(int knob)
{
    // The ring, label and value box of drawKnobFace, and the type-in bubble
    // above the knob.
    const KnobSpec& k = kKnobs[knob];
    // With a radius of 20 the rectangle runs from cy - 52 to cy + 47 and is 92 wide, margins
    // included.
    const float h = k.radius + 6.0f;
    const float top = k.cy - k.radius - 30.0f - kPartMargin, bottom = k.cy + h + 3.5f + 15.5f + kPartMargin;
    return {k.cx - 44.0f - kPartMargin, top, 88.0f + 2.0f * kPartMargin, bottom - top};
}

} // namespace

// Expects a part from 0 to 20. The cell test relies on kBandCount matching the 8 numbers the enum
// reserves; with more, it would also catch the inspector's buttons.
RectF chromePartRect(int part)
{
    if (part == kChromeHeader) return {0.0f, 0.0f, float(kDesignWidth), 51.0f};
    if (part == kChromeInfo) return grown(unionOf(kInfoDot, kInfoText), 1.0f); // text clipped to its box
    if (part == kChromeToolbar) {
        RectF r = toRectF(kToolbarButtons[0]);
        for (const DesignRect& b : kToolbarButtons) r = unionOf(r, toRectF(b));
        return grown(r, kPartMargin);
    }
    if (part >= kChromeCell0 && part < kChromeCell0 + kBandCount) return grown(toRectF(bandMatrixCell(part - kChromeCell0)), kPartMargin);
    if (part == kChromeInspectorButtons) {
        RectF r = unionOf(toRectF(kOnOffButton), toRectF(kSoloButton));
        for (int j = 0; j < 7; ++j) r = unionOf(r, toRectF(shapeButton(j)));
        for (int k = 0; k < 5; ++k) r = unionOf(r, toRectF(routeButton(k)));
        for (int code = 0; code < 6; ++code) r = unionOf(r, toRectF(slopeButton(code)));
        return grown(r, kPartMargin);
    }
    if (part == kChromeOutputButtons) {
        RectF r = toRectF(kScaleResetButton);
        for (int n = 0; n < 3; ++n) r = unionOf(r, toRectF(characterButton(n)));
        return grown(r, kPartMargin);
    }
    if (part >= kChromeKnob0 && part < kChromeKnob0 + 5) return knobRect(part - kChromeKnob0);
    // What is left are the last three knobs: part 18 gives knob 5, part 20 gives knob 7.
    return knobRect(part - kChromeKnob5 + 5);
}

// A false "same" leaves outdated pixels, while a false "different" merely costs a repaint, so
// whatever a part's painter reads must be covered by its test.
bool chromePartSame(const ChromeInputs& a, const ChromeInputs& b, int part)
{
    if (part == kChromeHeader) return sameHeader(a, b);
    if (part == kChromeInfo)
        return selected(a).route == selected(b).route
            && infoLineText(a.settings, a.selectedBand) == infoLineText(b.settings, b.selectedBand);
    if (part == kChromeToolbar) return sameToolbar(a, b);
    if (part >= kChromeCell0 && part < kChromeCell0 + kBandCount) return sameCell(a, b, part - kChromeCell0);
    if (part == kChromeInspectorButtons) return sameInspectorButtons(a, b);
    if (part == kChromeOutputButtons) return sameOutputButtons(a, b);
    if (part >= kChromeKnob0 && part < kChromeKnob0 + 5) return sameKnob(a, b, part - kChromeKnob0);
    return sameKnob(a, b, part - kChromeKnob5 + 5);
}

void paintChromePart(Canvas& g, const ChromeInputs& c, int part)
{
    // Holds references to the canvas and the record, so it must not outlive this call.
    const ChromePaint p{g, c};
    if (part == kChromeHeader) paintHeaderControls(p);
    else if (part == kChromeInfo) paintInfoLine(p);
    else if (part == kChromeToolbar) paintToolbar(p);
    else if (part >= kChromeCell0 && part < kChromeCell0 + kBandCount) paintBandMatrixCell(p, part - kChromeCell0);
    else if (part == kChromeInspectorButtons) paintInspectorButtons(p);
    else if (part == kChromeOutputButtons) paintOutputButtons(p);
    else if (part >= kChromeKnob0 && part < kChromeKnob0 + 5) paintKnob(p, part - kChromeKnob0);
    else paintKnob(p, part - kChromeKnob5 + 5);
}

bool chromeChangesInParts(const ChromeInputs& before, const ChromeInputs& after)
{
    // A negative target means no type-in is open. The record before counts too, since a bubble
    // that has just closed may have left pixels outside its knob's rectangle.
    return before.typeInTarget < 0 && after.typeInTarget < 0;
}

// The canvas must still hold the chrome painted for `before`, because parts that compare equal are
// skipped. If hoverKnob goes from 1 to 3, parts 13 and 15 are redrawn.
void repaintChangedParts(Canvas& g, const ChromeInputs& before, const ChromeInputs& after)
{
    for (int part = 0; part < kChromePartCount; ++part) {
        if (chromePartSame(before, after, part)) continue;
        const RectF r = chromePartRect(part);
        // Clearing comes first so that the new anti-aliased edges do not blend with the old ones.
        // The clip then protects the neighbours, which may not be repainted in this pass, and has
        // to be popped before the next part sets its own.
        clearRect(g, r);
        pushClip(g, r);
        paintChromePart(g, after, part);
        popClip(g);
    }
}

} // namespace orvane
