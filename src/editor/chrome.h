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

void paintHeaderControls(const ChromePaint& p);
void paintInfoLine(const ChromePaint& p);
void paintToolbar(const ChromePaint& p);
void paintLowerControls(const ChromePaint& p);

// Hover of a button without its own hover flag: the last pointer position
// lies in its rectangle.
bool pointerIn(const ChromeInputs& c, DesignRect r);

} // namespace orvane
