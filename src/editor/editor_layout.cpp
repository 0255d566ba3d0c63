/*
 * Holds the editor's geometry in design units: fixed tables and computed rectangles for the
 * controls, mappings between graph positions and frequency or decibels, and hit tests built on
 * both. The mappings come in inverse pairs over one plot area, x from 58 to 1184 and y from 86 to
 * 510, so a node is found where its settings put it. Changing an edge means changing both
 * directions and insidePlot together.
 */
#include "editor/editor_layout.h"

#include <algorithm>
#include <cmath>

#include "plugin/params.h"

namespace orvane {

//                                          left  top  right bottom
const DesignRect kHeaderButtons[kHeaderButtonCount] = {
    {288, 11, 314, 39},   // "<"
    {318, 11, 668, 39},   // preset field
    {672, 11, 698, 39},   // ">"
    {712, 11, 750, 39},   // A/B slot
    {756, 11, 800, 39},   // "A>B"
    {806, 11, 852, 39},   // "UNDO"
    {858, 11, 914, 39},   // "VAULT"
    {920, 11, 988, 39},   // "RECOVER"
    {994, 11, 1048, 39},  // version / update badge
    {1054, 11, 1110, 39}, // "FEEDBK"
};

const float kHeaderIconX[kHeaderIconCount] = {1176.0f, 1196.0f, 1216.0f};

const DesignRect kToolbarButtons[kToolbarButtonCount] = {
    {690, 60, 750, 80},   // NatPhase
    {756, 60, 816, 80},   // Tight
    {824, 60, 880, 80},   // Bypass
    {886, 60, 982, 80},   // AnaMode
    {988, 60, 1068, 80},  // Range24
    {1074, 60, 1158, 80}, // Char
    {1164, 60, 1216, 80}, // AutoGn
};

//                        cx     cy    radius label        two-sided
const KnobSpec kKnobs[kKnobCount] = {
    {408.0f, 684.0f, 22.0f, "FREQ", false},
    {520.0f, 684.0f, 22.0f, "GAIN", true},
    {632.0f, 684.0f, 22.0f, "Q / SLOPE", false},
    {744.0f, 684.0f, 22.0f, "DYN RANGE", true},
    {856.0f, 684.0f, 22.0f, "THRESH", false},
    {978.0f, 684.0f, 22.0f, "SCALE", true},
    {1075.0f, 684.0f, 22.0f, "DRY / WET", false},
    {1172.0f, 684.0f, 22.0f, "OUTPUT", true},
};

namespace {

// The slope row reads by steepness, 6 dB first, although 6 dB is code 4.
constexpr int kSlopePosition[6] = {1, 2, 3, 4, 0, 5};

constexpr DesignRect rectAt(int left, int top, int width, int height)
{
    return DesignRect{left, top, left + width, top + height};
}

} // namespace

DesignRect bandMatrixCell(int band)
{
    // Four cells to a row: band 5 is column 1 of row 1, with its left edge at 103 and its top at
    // 660.
    return rectAt(26 + 77 * (band % 4), 578 + 82 * (band / 4), 73, 76);
}

DesignRect shapeButton(int shape) { return rectAt(360 + 58 * shape, 578, 54, 20); }
DesignRect routeButton(int route) { return rectAt(360 + 54 * route, 604, 50, 20); }
DesignRect slopeButton(int slope)
{
    // The clamp keeps an out-of-range code from reading past the position table.
    return rectAt(638 + 45 * kSlopePosition[std::clamp(slope, 0, 5)], 604, 42, 20);
}
DesignRect characterButton(int character) { return rectAt(938 + 74 * character, 578, 70, 22); }

int knobParameter(int knob, int selectedBand)
{
    // The first five knobs follow the band's kinds from kKindFreq on, the rest the parameters from
    // kParamScale on. Both rely on consecutive ids in knob order: knob 6 is kParamScale + 1.
    if (knob < 5) return bandParamId(selectedBand, kKindFreq + knob);
    return kParamScale + (knob - 5);
}

DesignRect vaultCategoryRow(int category)
{
    const int top = 122 + 39 * category;
    return DesignRect{152, top, 366, top + 34};
}

RectF vaultCardSlot(int slot)
{
    // Two cards to a row: slot 3 starts at x 738, y 216.
    return RectF{390.0f + 348.0f * float(slot % 2), 122.0f + 94.0f * float(slot / 2), 338.0f, 86.0f};
}

float decibelRange(bool range24) { return range24 ? 24.0f : 12.0f; }

float xOfFrequency(float hz)
{
    // Three decades share 1126 units, so 200 Hz lies a third of the way, near x 433. The clamp
    // also keeps zero and negative values out of the logarithm.
    const float f = std::clamp(hz, 20.0f, 20000.0f);
    return 58.0f + 1126.0f * std::log10(f / 20.0f) / 3.0f;
}

float frequencyOfX(float x)
{
    // A pointer outside the plot gives the nearest edge's frequency, so a drag past it stays
    // within 20 Hz to 20 kHz.
    const float t = std::clamp((x - 58.0f) / 1126.0f, 0.0f, 1.0f);
    return 20.0f * std::pow(1000.0f, t);
}

float yOfDecibels(float db, float r)
{
    // +r is the top edge and -r the bottom: 6 dB in a 12 dB range gives t = 0.25 and y = 192.
    // Values beyond the range stick to the edge.
    const float t = std::clamp((r - db) / (2.0f * r), 0.0f, 1.0f);
    return 86.0f + 424.0f * t;
}

float decibelsOfY(float y, float r)
{
    const float t = std::clamp((y - 86.0f) / 424.0f, 0.0f, 1.0f);
    return r - 2.0f * r * t;
}

float curveFrequency(int k)
{
    return 20.0f * std::pow(1000.0f, float(k) / float(kCurvePoints - 1));
}

namespace {

float bandNormalized(int kind, float value)
{
    float x = 0.0f;
    // Band 0 stands in for each band, which holds only while the bands share one value mapping.
    normalizedFromTyped(bandParamId(0, kind), value, x);
    return x;
}

} // namespace

float normalizedFrequency(float hz) { return bandNormalized(kKindFreq, hz); }
float normalizedGain(float db) { return bandNormalized(kKindGain, db); }
float normalizedQ(float q) { return bandNormalized(kKindQ, q); }
float normalizedDynamicRange(float db) { return bandNormalized(kKindDyn, db); }
float normalizedThreshold(float db) { return bandNormalized(kKindThresh, db); }

bool shapeHasGain(int shape)
{
    return shape != kShapeHighPass && shape != kShapeLowPass && shape != kShapeNotch;
}

float nodeGain(const EngineSettings& settings, int band)
{
    const BandSettings& b = settings.bands[band];
    // Scaled as the graph shows it; gainAt in the input code divides by the same scale to go back.
    return shapeHasGain(b.shape) ? settings.scale * b.gain : 0.0f;
}

int hitTestNode(const EngineSettings& settings, int x, int y, int alwaysBand, float radius)
{
    const float r = decibelRange(settings.range24 != 0);
    int best = -1;
    float bestDistance = 0.0f;
    for (int band = 0; band < kBandCount; ++band) {
        // A band that is off can be hit only if it is the one the caller names, in practice the
        // selected band.
        if (!settings.bands[band].on && band != alwaysBand) continue;
        const float dx = float(x) - xOfFrequency(settings.bands[band].freq);
        const float dy = float(y) - yOfDecibels(nodeGain(settings, band), r);
        const float d = dx * dx + dy * dy;
        if (d > radius * radius) continue;
        if (best < 0 || d <= bestDistance) { // later bands win ties
            best = band;
            bestDistance = d;
        }
    }
    return best;
}

int hitTestKnob(int x, int y)
{
    for (int k = 0; k < kKnobCount; ++k) {
        const float dx = float(x) - kKnobs[k].cx;
        const float dy = float(y) - kKnobs[k].cy;
        const float reach = kKnobs[k].radius + 7.0f; // the bezel's outer edge
        // The reach is 22 + 7 = 29 units and the centres are at least 97 apart, so no two knobs
        // can claim one point.
        if (dx * dx + dy * dy <= reach * reach) return k;
    }
    return -1;
}

int hitTestHeaderIcon(int x, int y)
{
    if (std::fabs(float(y) - kHeaderIconY) > 10.0f) return -1;
    // Centres 20 apart with 8.5 to each side leave a gap between icons that hits none.
    for (int i = 0; i < kHeaderIconCount; ++i)
        if (std::fabs(float(x) - kHeaderIconX[i]) <= 8.5f) return i;
    return -1;
}

bool insidePlot(int x, int y) { return x >= 58 && x <= 1184 && y >= 86 && y <= 510; }

} // namespace orvane
