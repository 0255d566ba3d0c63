// The graph toolbar and the three lower panels: band matrix, band inspector
// and output stage with their buttons and knobs.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/chrome.h"
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/editor_text.h"
#include "editor/widgets.h"
#include "plugin/number_text.h"
#include "plugin/params.h"

namespace orvane {

namespace {

constexpr Argb kWhiteAccent = 0xFFE0E3E8;
constexpr Argb kAmber = 0xFFDA8E3A;

// These tables are indexed by the codes held in the settings, so their order is fixed by those
// codes. In kSlopeLabels, for instance, code 4 is 6dB and comes after 48dB; sorting the list would
// mislabel the buttons.
const char* const kShapeLabels[7] = {"BELL", "L-SH", "H-SH", "HPF", "LPF", "NOTCH", "TILT"};
const char* const kRouteLabels[5] = {"STEREO", "MID", "SIDE", "LEFT", "RIGHT"};
const char* const kSlopeLabels[6] = {"12dB", "24dB", "36dB", "48dB", "6dB", "96dB"};
const char* const kCharacterLabels[3] = {"CLEAN", "CONSOLE", "TUBE"};
const char* const kAnalyzerLabels[4] = {"ANA: POST", "ANA: PRE+POST", "ANA: M / S", "ANA: OFF"};
const char* const kCharacterToolLabels[3] = {"CHAR: CLEAN", "CHAR: CONSOLE", "CHAR: TUBE"};

// A button whose hover comes from the pointer position.
void pointerButton(const ChromePaint& p, DesignRect r, float height, const std::string& label, bool active,
                   Argb accent, float fontSize)
{
    // Only the drawn box takes the given height. The hover test uses the full design rectangle
    // `r`, so the highlight can react to a different height from the one drawn.
    RectF box = toRectF(r);
    box.h = height;
    drawButton(p.g, box, label, pointerIn(p.c, r), active, accent, fontSize);
}

} // namespace

// Paints one cell of the matrix. The band's on state dims the dot and the texts, while selection
// takes over fill and outline, so a selected band that is off still has the bright frame in its
// route colour.
void paintBandMatrixCell(const ChromePaint& p, int i)
{
    Canvas& g = p.g;
    const EngineSettings& s = p.c.settings;
    const BandSettings& b = s.bands[i];
    const DesignRect cell = bandMatrixCell(i);
    const RectF r = toRectF(cell);
    const Argb c = routeColour(b.route);
    const bool on = b.on != 0;
    if (i == p.c.selectedBand) {
        const Paint fill = solid(0xFF222428);
        const Pen outline = pen(c, 1.4f);
        roundedRect(g, r, 4.5f, &fill, &outline);
    } else {
        const Paint fill = solid(pointerIn(p.c, cell) ? 0xFF191B1E : 0xFF0F1013);
        const Pen outline = pen(on ? 0xBE4A4E56 : 0x962C2E34, 1.0f);
        roundedRect(g, r, 4.5f, &fill, &outline);
    }
    fillEllipse(g, {r.x + 7.0f, r.y + 8.0f, 6.0f, 6.0f}, solid(on ? c : 0xFF32343A));
    const Argb dimmable = on ? c : 0xFF6C7076;
    TextStyle small;
    small.font = uiFont(8.0f, true);
    small.colour = dimmable;
    small.horizontal = Align::Far;
    small.vertical = Align::Centre;
    drawText(g, std::to_string(i + 1) + " " + routeName(b.route), {r.x + 14.0f, r.y + 4.0f, 54.0f, 14.0f}, small);
    TextStyle freq;
    freq.font = uiFont(9.0f, true);
    freq.colour = on ? 0xFFE2E4E8 : 0xFF60646A;
    freq.horizontal = Align::Centre;
    freq.vertical = Align::Centre;
    drawText(g, frequencyText(b.freq), {r.x + 4.0f, r.y + 26.0f, 65.0f, 16.0f}, freq);
    // The small style is reused for the bottom text with only its alignment changed, so this has
    // to come after the number and route are drawn.
    small.horizontal = Align::Centre;
    // Shows the band's own gain without the global scale, so with a scale other than 100% it
    // differs from the node's height in the graph. Shapes without gain show their name instead.
    drawText(g, shapeHasGain(b.shape) ? signedGainText(b.gain) : shapeName(b.shape),
             {r.x + 4.0f, r.y + 49.0f, 65.0f, 16.0f}, small);
}

// Knobs 0 to 4 belong to the selected band and take its route colour. Of the rest, knob 7 is amber
// and the others are white.
Argb knobAccent(const ChromeInputs& c, int knob)
{
    return knob < 5 ? routeColour(c.settings.bands[c.selectedBand].route) : knob == 7 ? kAmber : kWhiteAccent;
}

void paintKnob(const ChromePaint& p, int k)
{
    const ChromeInputs& e = p.c;
    // The parameter behind a knob can depend on the selected band. Value text, value and type-in
    // state must all use this id, or the knob would mix two parameters.
    const int id = knobParameter(k, e.selectedBand);
    // Cut to 31 characters. The named string also stays alive until the knob has been drawn.
    const std::string text = paramDisplayText(p.c.settings, id).substr(0, 31);
    KnobLook look;
    look.value = p.c.paramValues[id];
    look.valueText = text;
    look.hover = e.hoverKnob == k;
    // Type-in is matched by parameter id, hover and drag by knob number.
    look.typeInTarget = e.typeInTarget == id;
    look.dragging = e.dragKnob == k;
    look.accent = knobAccent(e, k);
    drawKnobFace(p.g, kKnobs[k], look);
    // Drawn after the face so that the bubble lies over it, and only once something has been
    // typed.
    if (look.typeInTarget && !e.typeInText.empty())
        drawEntryBubble(p.g, kKnobs[k].cx, kKnobs[k].cy, kKnobs[k].radius, e.typeInText);
}

// Lights the buttons that match the selected band's codes. Shape and slope buttons use the colour
// of the band's current route, whereas each route button below has the colour of the route it
// stands for.
void paintInspectorButtons(const ChromePaint& p)
{
    const EngineSettings& s = p.c.settings;
    const BandSettings& b = s.bands[p.c.selectedBand];
    const Argb a = routeColour(b.route);
    for (int j = 0; j < 7; ++j) pointerButton(p, shapeButton(j), 21.0f, kShapeLabels[j], b.shape == j, a, 8.2f);
    pointerButton(p, kOnOffButton, 21.0f, b.on ? "ON" : "OFF", b.on != 0, 0xFF72A67C, 8.5f);
    pointerButton(p, kSoloButton, 21.0f, "SOLO", b.solo != 0, kAmber, 8.5f);
    for (int k = 0; k < 5; ++k)
        pointerButton(p, routeButton(k), 20.0f, kRouteLabels[k], b.route == k, routeColour(k), 8.0f);
    for (int code = 0; code < 6; ++code)
        pointerButton(p, slopeButton(code), 20.0f, kSlopeLabels[code], b.slope == code, a, 7.6f);
}

void paintOutputButtons(const ChromePaint& p)
{
    const EngineSettings& s = p.c.settings;
    for (int n = 0; n < 3; ++n)
        pointerButton(p, characterButton(n), 22.0f, kCharacterLabels[n], s.character == n, kAmber, 8.2f);
    // Lit within 0.01 of full scale, so 1.005 counts as 100% and 1.02 does not.
    pointerButton(p, kScaleResetButton, 22.0f, "100%", std::fabs(s.scale - 1.0f) < 0.01f, kWhiteAccent, 8.2f);
}

void paintToolbar(const ChromePaint& p)
{
    const EngineSettings& s = p.c.settings;
    // Mode and character index the label tables below, so an out-of-range setting is brought to
    // the nearest entry: a mode of 4 reads as 3. paintOutputButtons only compares the character
    // and needs no clamp.
    const int mode = std::clamp(int(s.analyzerMode), 0, 3);
    const int character = std::clamp(int(s.character), 0, 2);
    // Entries follow the order of kToolbarButtons. Several labels name the current state, so a
    // click has to change the text as well as the lit look.
    const struct { const char* label; float size; Argb accent; bool active; } tools[kToolbarButtonCount] = {
        {s.natPhase ? "NAT 2X" : "ZERO", 8.2f, kWhiteAccent, s.natPhase != 0},
        {s.tight ? "TIGHT" : "SMOOTH", 8.2f, kAmber, s.tight != 0},
        {"BYPASS", 8.5f, 0xFFC64C42, s.bypass != 0},
        {kAnalyzerLabels[mode], 8.5f, 0xFFBABEC4, mode != kAnalyzerOff},
        {s.range24 ? "RNG: +/-24" : "RNG: +/-12", 8.5f, kAmber, s.range24 != 0},
        {kCharacterToolLabels[character], 8.5f, kAmber, character != kCharacterClean},
        {"MATCH", 8.5f, kAmber, s.autoGain != 0},
    };
    for (int t = 0; t < kToolbarButtonCount; ++t)
        pointerButton(p, kToolbarButtons[t], 20.0f, tools[t].label, tools[t].active, tools[t].accent, tools[t].size);
}

// Draws the parts that do not depend on settings: panels, fixed titles and knob bases. It has to
// come before paintLowerControls, whose cells, buttons and knob faces lie on top.
void paintLowerPanelBodies(Canvas& g, KnobCache& cache)
{
    drawPanel(g, kBandMatrixPanel, "BANDS // 1-8 MATRIX");
    drawPanel(g, kInspectorPanel, "BAND INSPECTOR");
    drawPanelBody(g, kOutputPanel); // its title follows MATCH
    for (const KnobSpec& knob : kKnobs) drawKnobBase(g, knob, cache);
}

// Kept apart from the panel body because the text follows a moving readout. With MATCH on, a gain
// of 2.34 dB is shown to one decimal; with it off, the gain is ignored and the title is fixed.
void paintOutputTitle(Canvas& g, bool autoGain, float autoGainDb)
{
    drawPanelTitle(g, kOutputPanel, autoGain ? "MATCH " + formatFixed(autoGainDb, 1, true) + " dB" : "OUTPUT STAGE");
}

// Repaints every changeable control of the three lower panels. The first five knobs go with the
// inspector and the remaining ones with the output stage, the same split that knobAccent makes.
void paintLowerControls(const ChromePaint& p)
{
    for (int i = 0; i < kBandCount; ++i) paintBandMatrixCell(p, i);
    paintInspectorButtons(p);
    for (int k = 0; k < 5; ++k) paintKnob(p, k);
    paintOutputButtons(p);
    for (int k = 5; k < kKnobCount; ++k) paintKnob(p, k);
}

} // namespace orvane
