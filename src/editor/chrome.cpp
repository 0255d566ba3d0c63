#include "editor/chrome.h"

#include "editor/frame_snapshot.h"

namespace orvane {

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
    return c.lastPointer.x >= 0 && contains(r, c.lastPointer.x, c.lastPointer.y);
}

void paintChrome(Canvas& g, const ChromeInputs& c)
{
    const ChromePaint p{g, c};
    paintHeaderControls(p);
    paintInfoLine(p);
    paintToolbar(p);
    paintLowerControls(p);
}

} // namespace orvane
