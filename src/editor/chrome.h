// The editor's chrome: the header's buttons and icons, the info line and the
// graph toolbar, and the controls of the three lower panels. It changes only
// when the user edits or points at something, not while audio plays, so a
// frame reuses the chrome of the frame before while its inputs are equal:
// the chrome is a function of exactly this record. Window thread.
#pragma once

#include <string>

#include "draw/canvas.h"
#include "dsp/engine_settings.h"
#include "editor/editor_layout.h"
#include "editor/editor_state.h"
#include "plugin/params.h"

namespace orvane {

struct FrameSnapshot;

struct ChromeInputs {
    EngineSettings settings;
    float paramValues[kParamCount] = {};
    int program = 0;
    bool abShowsB = false;
    bool undoAvailable = false;
    bool snapshotAvailable = false;
    bool updateAvailable = false;
    int selectedBand = 0;
    bool vaultOpen = false;
    bool hoverPresetField = false;
    bool hoverRecover = false;
    bool hoverFeedback = false;
    bool hoverUpdate = false;
    int hoverIcon = -1;
    int hoverKnob = -1;
    int dragKnob = -1;
    DesignPoint lastPointer;
    int typeInTarget = -1;
    std::string typeInText;
};

ChromeInputs chromeInputsOf(const FrameSnapshot& frame, const EditorState& editor);
bool operator==(const ChromeInputs& a, const ChromeInputs& b);
inline bool operator!=(const ChromeInputs& a, const ChromeInputs& b) { return !(a == b); }

// Where the chrome lies: the header band, the info and toolbar row, and the
// lower panels. Nothing else of a frame is drawn there.
constexpr int kChromeRegionCount = 3;
constexpr RectF kChromeRegions[kChromeRegionCount] = {
    {0, 0, 1240, 51}, {16, 58, 1208, 28}, {0, 547, 1240, 213},
};

struct ChromePaint {
    Canvas& g;
    const ChromeInputs& c;
};

// Paints the whole chrome; the rest of the frame stays as it is.
void paintChrome(Canvas& g, const ChromeInputs& c);

// The chrome in parts, each a function of its own share of the inputs and
// drawn only inside its own rectangle, which no other part's touches: the
// header, the info line, the toolbar, each cell of the band matrix, the
// inspector's buttons, each knob (with its type-in bubble), the output
// stage's buttons. Painted in this order they are the whole chrome, so when
// host automation moves one parameter, only the parts that show it are
// painted again, into the chrome layer in place.
enum ChromePart : int {
    kChromeHeader = 0,
    kChromeInfo,
    kChromeToolbar,
    kChromeCell0,                                  // + band, 0..7
    kChromeInspectorButtons = kChromeCell0 + 8,
    kChromeKnob0,                                  // + knob, 0..4
    kChromeOutputButtons = kChromeKnob0 + 5,
    kChromeKnob5,                                  // + knob - 5, 5..7
    kChromePartCount = kChromeKnob5 + 3,
};

// Where a part draws (design units), with a margin for its outlines.
RectF chromePartRect(int part);
// Whether the part looks the same for both inputs.
bool chromePartSame(const ChromeInputs& a, const ChromeInputs& b, int part);
void paintChromePart(Canvas& g, const ChromeInputs& c, int part);
// Whether a chrome painted for `before` can become the one for `after` part by
// part. Not while a type-in is open in either: its bubble grows with the
// typed text past its knob's rectangle, over the neighbours' parts.
bool chromeChangesInParts(const ChromeInputs& before, const ChromeInputs& after);
// Paints again, in place, the parts of a chrome layer painted for `before`
// that differ for `after`.
void repaintChangedParts(Canvas& g, const ChromeInputs& before, const ChromeInputs& after);

void paintHeaderControls(const ChromePaint& p);
void paintInfoLine(const ChromePaint& p);
void paintToolbar(const ChromePaint& p);
void paintLowerControls(const ChromePaint& p);
void paintBandMatrixCell(const ChromePaint& p, int band);
void paintInspectorButtons(const ChromePaint& p);
void paintOutputButtons(const ChromePaint& p);
void paintKnob(const ChromePaint& p, int knob);
Argb knobAccent(const ChromeInputs& c, int knob);

// Hover of a button without its own hover flag: the last pointer position
// lies in its rectangle.
bool pointerIn(const ChromeInputs& c, DesignRect r);

} // namespace orvane
