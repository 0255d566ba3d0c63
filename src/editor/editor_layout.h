// Where everything of the editor sits, in design units (1240 x 760, origin
// top left, y down): one table used by the painting and by the hit tests,
// the mappings between frequency and x and between decibels and y, and the
// normalisations the editor computes when it writes parameters.
#pragma once

#include <cstdint>

#include "draw/canvas.h"
#include "dsp/engine_settings.h"

namespace orvane {

// A hit rectangle: left and top edges inside, right and bottom edges outside.
struct DesignRect {
    int32_t left, top, right, bottom;
};

constexpr bool contains(DesignRect r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

constexpr RectF toRectF(DesignRect r)
{
    return RectF{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
}

// Regions.
constexpr RectF kHeaderBand{0, 0, 1240, 50};
constexpr RectF kGraphPanel{16, 58, 1208, 482};
constexpr RectF kInfoDot{30, 67, 7, 7};
constexpr RectF kInfoText{44, 59, 640, 22};
constexpr RectF kPlotArea{58, 86, 1126, 424};
constexpr RectF kPlotClip{59, 87, 1124, 422};
constexpr RectF kMeterStrip{1192, 86, 20, 424};
constexpr float kMeterBarLeftX = 1195.0f;
constexpr float kMeterBarRightX = 1203.0f;
constexpr float kMeterBarWidth = 6.0f;
constexpr float kPlotLeft = 58.0f, kPlotRight = 1184.0f, kPlotTop = 86.0f, kPlotBottom = 510.0f;
constexpr RectF kBandMatrixPanel{16, 548, 324, 200};
constexpr RectF kInspectorPanel{350, 548, 566, 200};
constexpr RectF kOutputPanel{926, 548, 298, 200};

// Header row, in drawing order.
enum HeaderButton : int {
    kHeaderPrevious = 0,
    kHeaderPreset,
    kHeaderNext,
    kHeaderAB,
    kHeaderCopy,
    kHeaderUndo,
    kHeaderVault,
    kHeaderRecover,
    kHeaderUpdate,
    kHeaderFeedback,
    kHeaderButtonCount
};
extern const DesignRect kHeaderButtons[kHeaderButtonCount];

// The three round header icons: power, size, close.
constexpr int kHeaderIconCount = 3;
constexpr float kHeaderIconY = 25.0f;
constexpr float kHeaderIconRadius = 5.5f;
extern const float kHeaderIconX[kHeaderIconCount];

// Graph toolbar row.
enum ToolbarButton : int {
    kToolPhase = 0,
    kToolDetector,
    kToolBypass,
    kToolAnalyzer,
    kToolRange,
    kToolCharacter,
    kToolMatch,
    kToolbarButtonCount
};
extern const DesignRect kToolbarButtons[kToolbarButtonCount];

// Band matrix cell i (0..7).
DesignRect bandMatrixCell(int band);

// Band inspector and output stage buttons.
DesignRect shapeButton(int shape);    // BandShape 0..6
constexpr DesignRect kOnOffButton{776, 578, 836, 598};
constexpr DesignRect kSoloButton{842, 578, 906, 598};
DesignRect routeButton(int route);    // BandRoute 0..4
DesignRect slopeButton(int slope);    // BandSlope code 0..5, placed by steepness
DesignRect characterButton(int character); // 0..2
constexpr DesignRect kScaleResetButton{1164, 578, 1212, 600};

// The eight knobs.
constexpr int kKnobCount = 8;
struct KnobSpec {
    float cx, cy, radius;
    const char* label;
    bool twoSided;
};
extern const KnobSpec kKnobs[kKnobCount];
// Knobs 0..4 are the selected band's Freq .. Thresh, 5..7 Scale, Mix, Output.
int knobParameter(int knob, int selectedBand);

// Vault overlay.
constexpr RectF kVaultPanel{140, 74, 960, 452};
constexpr PointF kVaultTitleAt{156, 88};
constexpr RectF kVaultCloseButton{1026, 86, 60, 22};
DesignRect vaultCategoryRow(int category); // 0..9
RectF vaultCardSlot(int slot);             // 0..7
constexpr int kVaultCardSlots = 8;

// Shield overlay.
constexpr RectF kShieldPanel{420, 290, 400, 140};
constexpr RectF kShieldResumeButton{540, 370, 160, 32};

// Coordinate mappings, in single precision. R is 24 with range24, else 12.
float decibelRange(bool range24);
float xOfFrequency(float hz);          // X(f)
float frequencyOfX(float x);           // F(x)
float yOfDecibels(float db, float r);  // Y(dB)
float decibelsOfY(float y, float r);   // D(y)

// Curve sample k of 220 and analyzer point k of 128 on the frequency axis.
constexpr int kCurvePoints = 220;
float curveFrequency(int k);

// The parameter model's normalisations, as the editor writes them.
float normalizedFrequency(float hz);
float normalizedGain(float db);
float normalizedQ(float q);
float normalizedDynamicRange(float db);
float normalizedThreshold(float db);

// Whether a band's shape has a gain on the graph (HPF, LPF and NOTCH do not).
bool shapeHasGain(int shape);

// The gain shown at a band's node: scale x gain, or 0 for HPF, LPF, NOTCH.
float nodeGain(const EngineSettings& settings, int band);

// Hit tests on design points. hitTestNode considers the bands that are on
// plus `alwaysBand`; the nearest within `radius` wins, the higher band on a tie.
int hitTestNode(const EngineSettings& settings, int x, int y, int alwaysBand, float radius);
int hitTestKnob(int x, int y);
int hitTestHeaderIcon(int x, int y);
bool insidePlot(int x, int y);

} // namespace orvane
