// The editor's gestures and keys, on its own event records: which control a
// press hits, in a fixed order; node and knob drags; band creation on empty
// graph space; hover; the wheel; keys and the type-in. Every event runs
// inside an edit gesture (editor/edit_gesture.h), which a drag or a wheel
// burst keeps open past its event.
#include <algorithm>
#include <cmath>

#include "editor/edit_commits.h"
#include "editor/edit_gesture.h"
#include "editor/editor_events.h"
#include "editor/editor_gestures.h"
#include "editor/editor_layout.h"
#include "editor/type_in.h"
#include "plugin/factory_presets.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "plugin/programs.h"
#include "shield/crash_vault.h"
#include "shield/host_shield.h"

namespace orvane {

namespace {

// Reach of a node in design units; hitTestNode still accepts a pointer exactly this far away.
constexpr float kNodeRadius = 24.0f;

EditorReaction repaint()
{
    EditorReaction r;
    r.repaint = true;
    return r;
}

float param(const PluginInstance& instance, int id) { return paramValue(instance, id); }

// Reads the selected band at the moment of the call, so code that changes selectedBand first
// addresses the new band.
int bandParam(const EditorState& e, int kind) { return bandParamId(e.selectedBand, kind); }

void toggle(PluginInstance& instance, int id) { commitParameter(instance, id, param(instance, id) >= 0.5f ? 0.0f : 1.0f); }

// The gain that puts a node under the pointer although the graph shows
// scale x gain.
float gainAt(const EngineSettings& s, int y)
{
    // With a 12 dB range, y = 192 reads as 6 dB; at scale 0.5 the band needs a gain of 12 dB for
    // its node to show there. The floor of 0.1 keeps a scale of zero from dividing by zero, at the
    // price that a node no longer follows the pointer exactly below that scale.
    return decibelsOfY(float(y), decibelRange(s.range24 != 0)) / std::max(s.scale, 0.1f);
}

void clearTypedText(EditorState& e)
{
    // The target stays, so the type-in remains open and takes new digits from an empty text.
    e.typeIn.text.clear();
    e.typeIn.lastKeyTick = 0;
}

// One of the knobs shows the type-in's parameter.
bool typeInKnobShown(const EditorState& e)
{
    for (int k = 0; k < kKnobCount; ++k)
        if (knobParameter(k, e.selectedBand) == e.typeIn.target) return true;
    return false;
}

// Records where a drag began. The values are read from the live parameters, so a caller that
// places the band must do so first. The second value is gain or Q according to the shape, the same
// choice dragNode makes when it applies the movement.
void startNodeDrag(PluginInstance& instance, int band, int x, int y)
{
    EditorState& e = instance.editor;
    const EngineSettings s = currentSettings(instance);
    e.dragNode = band;
    e.dragStartX = x;
    e.dragStartY = y;
    e.dragStartValue = param(instance, bandParamId(band, kKindFreq));
    e.dragStartValue2 = param(instance, bandParamId(band, shapeHasGain(s.bands[band].shape) ? kKindGain : kKindQ));
}

// Places band `band` under the design point: on, at F(x), with the gain that
// shows at y.
void placeBand(PluginInstance& instance, const EngineSettings& s, int band, int x, int y)
{
    // The snapshot `s` supplies only the range and scale for the gain; the position comes from x
    // and y. Gain is written even for a shape that has none, where the node stays on the 0 dB
    // line.
    commitParameter(instance, bandParamId(band, kKindOn), 1.0f);
    commitParameter(instance, bandParamId(band, kKindFreq), normalizedFrequency(frequencyOfX(float(x))));
    commitParameter(instance, bandParamId(band, kKindGain), normalizedGain(gainAt(s, y)));
}

int lowestBandOff(const EngineSettings& s)
{
    for (int b = 0; b < kBandCount; ++b)
        if (!s.bands[b].on) return b;
    // Every band is on; callers have to test for -1 before they index with it.
    return -1;
}

// Arms a knob for both uses of a press: turning it through move(), or typing a value if the
// pointer never moves. The parameter itself is left alone here, and the captured pointer lets the
// drag go on outside the window.
EditorReaction startKnobDrag(PluginInstance& instance, int knob, int y, uint64_t tickMs)
{
    EditorState& e = instance.editor;
    holdUndo(instance); // an undo step only once the knob turns
    const int id = knobParameter(knob, e.selectedBand);
    openTypeIn(e.typeIn, id, tickMs);
    e.dragKnob = knob;
    e.dragStartY = y;
    e.dragStartValue = param(instance, id);
    EditorReaction r = repaint();
    r.capturePointer = true;
    return r;
}

// A discrete edit of parameters: undo snapshot (taken if anything changes),
// the change, session save.
template <class Change>
EditorReaction edit(PluginInstance& instance, Change change)
{
    // The snapshot has to precede the change, or undo would restore the values just set. If the
    // change notes no parameter, closeGesture drops it.
    holdUndo(instance);
    change();
    saveEdit(instance);
    return repaint();
}

// Tests the header's controls and reports through `hit` whether one took the press. The flag is
// needed because an empty reaction is also a valid answer, as when recover() returns false;
// without it press() would carry on to the controls below.
EditorReaction pressHeader(PluginInstance& instance, int x, int y, bool& hit)
{
    EditorState& e = instance.editor;
    hit = true;
    switch (hitTestHeaderIcon(x, y)) {
    // Goes without edit(), so no undo snapshot is held for the bypass switch here or in the
    // toolbar.
    case 0: toggle(instance, kParamBypass); return repaint();
    case 1: return toggleCompact(e);
    case 2: {
        EditorReaction r;
        r.closeHostFrame = true;
        return r;
    }
    default: break;
    }
    const int program = instance.currentProgram.load(std::memory_order_relaxed);
    if (contains(kHeaderButtons[kHeaderPrevious], x, y)) {
        // Adding kPresetCount - 1 steps back without a negative operand: program 0 becomes the
        // last preset, where 0 - 1 would give a remainder of -1.
        chooseProgram(instance, (program + kPresetCount - 1) % kPresetCount);
        return repaint();
    }
    if (contains(kHeaderButtons[kHeaderNext], x, y)) {
        chooseProgram(instance, (program + 1) % kPresetCount);
        return repaint();
    }
    if (contains(kHeaderButtons[kHeaderPreset], x, y) || contains(kHeaderButtons[kHeaderVault], x, y)) {
        e.vaultOpen = !e.vaultOpen;
        return repaint();
    }
    if (contains(kHeaderButtons[kHeaderAB], x, y)) {
        swapAB(instance);
        return repaint();
    }
    if (contains(kHeaderButtons[kHeaderCopy], x, y)) {
        copyToOtherSlot(instance);
        return repaint();
    }
    if (contains(kHeaderButtons[kHeaderUndo], x, y)) {
        undo(instance);
        return repaint();
    }
    if (contains(kHeaderButtons[kHeaderRecover], x, y)) {
        EditorReaction r;
        r.repaint = recover(instance);
        return r;
    }
    if (contains(kHeaderButtons[kHeaderUpdate], x, y)) return pressUpdateBadge(instance);
    if (contains(kHeaderButtons[kHeaderFeedback], x, y)) return pressFeedback(instance);
    hit = false;
    return {};
}

EditorReaction pressToolbar(PluginInstance& instance, const EngineSettings& s, int x, int y, bool& hit)
{
    hit = true;
    if (contains(kToolbarButtons[kToolPhase], x, y)) return edit(instance, [&] { toggle(instance, kParamNatPhase); });
    if (contains(kToolbarButtons[kToolDetector], x, y)) return edit(instance, [&] { toggle(instance, kParamTight); });
    if (contains(kToolbarButtons[kToolBypass], x, y)) {
        toggle(instance, kParamBypass);
        return repaint();
    }
    if (contains(kToolbarButtons[kToolAnalyzer], x, y)) {
        // Four modes lie at 0, 1/3, 2/3 and 1. Mode 2 goes to 3 and is stored as 1.0; mode 3 wraps
        // to 0. The clamp bounds the stored mode before it is stepped.
        commitParameter(instance, kParamAnaMode, float((std::clamp(int(s.analyzerMode), 0, 3) + 1) % 4) / 3.0f);
        return repaint();
    }
    if (contains(kToolbarButtons[kToolRange], x, y)) {
        toggle(instance, kParamRange24);
        return repaint();
    }
    if (contains(kToolbarButtons[kToolCharacter], x, y))
        return edit(instance, [&] {
            // Three characters lie at 0, 0.5 and 1: 1 goes to 2, stored as 1.0, and 2 wraps to 0.
            commitParameter(instance, kParamChar, float((std::clamp(int(s.character), 0, 2) + 1) % 3) * 0.5f);
        });
    if (contains(kToolbarButtons[kToolMatch], x, y)) return edit(instance, [&] { toggle(instance, kParamAutoGain); });
    hit = false;
    return {};
}

EditorReaction pressPanels(PluginInstance& instance, int x, int y, uint64_t tickMs)
{
    EditorState& e = instance.editor;
    for (int i = 0; i < kBandCount; ++i) {
        if (!contains(bandMatrixCell(i), x, y)) continue;
        e.selectedBand = i;
        // Matters when the cell of the already selected band is pressed: its type-in stays open
        // but loses the digits entered so far. A press on another band's cell closes the type-in
        // afterwards, in keepTypeInOnScreen.
        clearTypedText(e);
        return repaint();
    }
    for (int j = 0; j < 7; ++j)
        if (contains(shapeButton(j), x, y))
            return edit(instance, [&] {
                // Choosing a shape also switches the band on, as routing and solo do below; the
                // slope buttons leave the on state as it is. The seven shapes are spread over 0 to
                // 1, so shape 3 is stored as 0.5.
                commitParameter(instance, bandParam(e, kKindOn), 1.0f);
                commitParameter(instance, bandParam(e, kKindShape), float(j) / 6.0f);
            });
    if (contains(kOnOffButton, x, y)) return edit(instance, [&] { toggle(instance, bandParam(e, kKindOn)); });
    if (contains(kSoloButton, x, y)) {
        commitParameter(instance, bandParam(e, kKindOn), 1.0f);
        toggle(instance, bandParam(e, kKindSolo));
        return repaint();
    }
    for (int k = 0; k < 5; ++k)
        if (contains(routeButton(k), x, y))
            return edit(instance, [&] {
                commitParameter(instance, bandParam(e, kKindOn), 1.0f);
                commitParameter(instance, bandParam(e, kKindRoute), float(k) * 0.25f);
            });
    for (int code = 0; code < 6; ++code)
        if (contains(slopeButton(code), x, y))
            return edit(instance, [&] { commitParameter(instance, bandParam(e, kKindSlope), float(code) / 5.0f); });
    for (int n = 0; n < 3; ++n)
        if (contains(characterButton(n), x, y))
            return edit(instance, [&] { commitParameter(instance, kParamChar, float(n) * 0.5f); });
    if (contains(kScaleResetButton, x, y)) return edit(instance, [&] { commitParameter(instance, kParamScale, 0.5f); });
    const int knob = hitTestKnob(x, y);
    if (knob >= 0) return startKnobDrag(instance, knob, y, tickMs);
    return {};
}

// Offers the press to one area after another, and the first that takes it wins. The open vault
// comes after the header, so its own button can still close it, and before everything it must keep
// from being pressed. Nodes come before the plot because they lie on it: the other way round, a
// press on a node would begin a new band.
EditorReaction press(PluginInstance& instance, const EditorEvent& ev)
{
    EditorState& e = instance.editor;
    const int x = ev.x, y = ev.y;
    // A press that misses RESUME EQ falls through to the ordinary controls, so the editor stays
    // usable while the shield is tripped.
    if (instance.shieldTripped.load(std::memory_order_relaxed) && shieldPress(instance, x, y)) return repaint();
    bool hit = false;
    EditorReaction r = pressHeader(instance, x, y, hit);
    if (hit) return r;
    if (e.vaultOpen) return vaultPress(instance, x, y);
    const EngineSettings s = currentSettings(instance);
    r = pressToolbar(instance, s, x, y, hit);
    if (hit) return r;

    const int node = hitTestNode(s, x, y, e.selectedBand, kNodeRadius);
    if (node >= 0) {
        holdUndo(instance); // an undo step only once the node moves or turns on
        e.selectedBand = node;
        // Only the selected band can be hit while it is off. Switching it on is already a change,
        // so the undo step then exists even if the node is never dragged.
        if (!s.bands[node].on) commitParameter(instance, bandParamId(node, kKindOn), 1.0f);
        startNodeDrag(instance, node, x, y);
        r = repaint();
        r.capturePointer = true;
        return r;
    }
    if (insidePlot(x, y)) {
        // Nothing is created yet: move() places the band once the pointer has travelled far
        // enough, and a release before that leaves the settings untouched. The capture makes sure
        // that release arrives.
        e.pendingCreate = true;
        e.pressX = x;
        e.pressY = y;
        r = {};
        r.capturePointer = true;
        return r;
    }
    return pressPanels(instance, x, y, ev.tickMs);
}

// Without shift the node goes to the pointer; with shift the travel since the press is scaled down
// and added to the start value, so 100 units to the right add 0.04 of the frequency range.
// Measuring from the start instead of the last move keeps rounding from piling up.
void dragNode(PluginInstance& instance, int x, int y, bool shift)
{
    EditorState& e = instance.editor;
    const int n = e.dragNode;
    const EngineSettings s = currentSettings(instance);
    const float freq = shift ? std::clamp(e.dragStartValue + float(x - e.dragStartX) * 0.0004f, 0.0f, 1.0f)
                             : normalizedFrequency(frequencyOfX(float(x)));
    if (shapeHasGain(s.bands[n].shape)) {
        const float gain = shift ? std::clamp(e.dragStartValue2 + float(e.dragStartY - y) * 0.0005f, 0.0f, 1.0f)
                                 : normalizedGain(gainAt(s, y));
        commitParameter(instance, bandParamId(n, kKindFreq), freq);
        commitParameter(instance, bandParamId(n, kKindGain), gain);
    } else {
        // A shape without gain keeps its node on the 0 dB line, so vertical travel sets Q and is
        // relative in both modes: 100 units up add 0.4, or 0.12 with shift.
        const float rate = shift ? 0.0012f : 0.004f;
        const float q = std::clamp(e.dragStartValue2 + float(e.dragStartY - y) * rate, 0.0f, 1.0f);
        commitParameter(instance, bandParamId(n, kKindFreq), freq);
        commitParameter(instance, bandParamId(n, kKindQ), q);
    }
}

// The band a drag-create takes: the selected one if it is off, else the
// lowest one that is off, else the one whose node is nearest in x.
int bandForCreation(const EngineSettings& s, int selected, int pressX)
{
    if (!s.bands[selected].on) return selected;
    const int off = lowestBandOff(s);
    if (off >= 0) return off;
    int best = 0;
    float bestDistance = 0.0f;
    for (int b = 0; b < kBandCount; ++b) {
        const float d = std::fabs(xOfFrequency(s.bands[b].freq) - float(pressX));
        // Band 0 seeds the search, and the strict comparison leaves a tie with the lower band.
        if (b == 0 || d < bestDistance) {
            best = b;
            bestDistance = d;
        }
    }
    return best;
}

// Compares what lies under the pointer with the stored hover state and asks for a repaint only on
// a difference. The pointer position is part of the comparison, so each real movement repaints
// while a repeated move at the same spot does not.
EditorReaction updateHover(PluginInstance& instance, int x, int y)
{
    EditorState& e = instance.editor;
    // An open vault lies over the graph, so nodes under it must not light up.
    const int node = e.vaultOpen ? -1 : hitTestNode(currentSettings(instance), x, y, e.selectedBand, kNodeRadius);
    const int knob = hitTestKnob(x, y);
    const int icon = hitTestHeaderIcon(x, y);
    const bool preset = contains(kHeaderButtons[kHeaderPreset], x, y) || contains(kHeaderButtons[kHeaderVault], x, y);
    const bool recoverHover = contains(kHeaderButtons[kHeaderRecover], x, y);
    const bool update = contains(kHeaderButtons[kHeaderUpdate], x, y);
    const bool feedback = contains(kHeaderButtons[kHeaderFeedback], x, y);
    if (x == e.lastPointer.x && y == e.lastPointer.y && node == e.hoverNode && knob == e.hoverKnob
        && icon == e.hoverIcon && preset == e.hoverPresetField && recoverHover == e.hoverRecover
        && update == e.hoverUpdate && feedback == e.hoverFeedback)
        return {};
    e.hoverNode = node;
    e.hoverKnob = knob;
    e.hoverIcon = icon;
    e.hoverPresetField = preset;
    e.hoverRecover = recoverHover;
    e.hoverUpdate = update;
    e.hoverFeedback = feedback;
    e.lastPointer = {x, y};
    return repaint();
}

// The pointer left the window: nothing is under it any more.
EditorReaction leave(EditorState& e)
{
    // A stored x of 0 or more means the pointer was inside. The reset below sets it to -1, so a
    // second leave in a row asks for no repaint.
    const bool hovering = e.hoverNode >= 0 || e.hoverKnob >= 0 || e.hoverIcon >= 0 || e.hoverPresetField
                       || e.hoverRecover || e.hoverUpdate || e.hoverFeedback || e.lastPointer.x >= 0;
    e.hoverNode = e.hoverKnob = e.hoverIcon = -1;
    e.hoverPresetField = e.hoverRecover = e.hoverUpdate = e.hoverFeedback = false;
    e.lastPointer = {-1, -1};
    EditorReaction r;
    r.repaint = hovering;
    return r;
}

// Serves four states in order: a creation waiting for its threshold, a node drag, a knob drag, and
// plain hover. A creation that passes the threshold becomes a node drag and goes straight on into
// it, so the band follows this same move.
EditorReaction move(PluginInstance& instance, const EditorEvent& ev)
{
    EditorState& e = instance.editor;
    if (e.pendingCreate) {
        const int dx = ev.x - e.pressX, dy = ev.y - e.pressY;
        // Squared distance against 4 units: a travel of (3, 2) gives 13 and still waits, (4, 0)
        // gives 16 and creates. This keeps a shaky click from adding a band.
        if (dx * dx + dy * dy < 16) return {};
        holdUndo(instance);
        const EngineSettings s = currentSettings(instance);
        const int band = bandForCreation(s, e.selectedBand, e.pressX);
        e.selectedBand = band;
        // The band is placed at the press point, not at the current pointer, and startNodeDrag
        // follows because it reads the parameters written here.
        placeBand(instance, s, band, e.pressX, e.pressY);
        e.pendingCreate = false;
        startNodeDrag(instance, band, e.pressX, e.pressY);
    }
    if (e.dragNode >= 0) {
        dragNode(instance, ev.x, ev.y, ev.shift);
        return repaint();
    }
    if (e.dragKnob >= 0) {
        // A full sweep takes 160 units of travel, or about 556 with shift; upward raises the
        // value.
        const float rate = ev.shift ? 0.0018f : 0.00625f;
        const float value = std::clamp(e.dragStartValue + float(e.dragStartY - ev.y) * rate, 0.0f, 1.0f);
        commitParameter(instance, knobParameter(e.dragKnob, e.selectedBand), value);
        return repaint();
    }
    return updateHover(instance, ev.x, ev.y);
}

EditorReaction release(PluginInstance& instance)
{
    EditorState& e = instance.editor;
    // A release that ends no drag and no waiting creation is ignored, so ordinary clicks neither
    // save again nor release the pointer.
    if (!e.pendingCreate && e.dragNode < 0 && e.dragKnob < 0) return {};
    e.pendingCreate = false;
    e.dragNode = e.dragKnob = -1;
    // The moves of a drag do not save; the session is saved once here, when the drag ends.
    saveEdit(instance);
    EditorReaction r = repaint();
    r.releasePointer = true;
    return r;
}

// The value a double click restores, by knob index: 1 kHz, Q 0.707, a threshold of -20 dB and
// fully wet; the remaining knobs go to their middle.
float knobDefault(int knob)
{
    switch (knob) {
    case 0: return normalizedFrequency(1000.0f);
    case 2: return normalizedQ(0.707f);
    case 4: return normalizedThreshold(-20.0f);
    case 6: return 1.0f;
    default: return 0.5f; // GAIN, DYN RANGE, SCALE, OUTPUT: 0 dB, 0 dB, 100 %, 0 dB
    }
}

// Handles the controls that have a double-click meaning of their own, and treats a second click
// anywhere else as another press. Band cells and nodes are tested before the plot for the same
// reason as in press().
EditorReaction doubleClick(PluginInstance& instance, const EditorEvent& ev)
{
    EditorState& e = instance.editor;
    if (e.vaultOpen) return {};
    const int x = ev.x, y = ev.y;
    const EngineSettings s = currentSettings(instance);
    for (int i = 0; i < kBandCount; ++i)
        if (contains(bandMatrixCell(i), x, y))
            return edit(instance, [&] {
                e.selectedBand = i;
                toggle(instance, bandParamId(i, kKindOn));
            });
    const int node = hitTestNode(s, x, y, e.selectedBand, kNodeRadius);
    if (node >= 0)
        return edit(instance, [&] {
            e.selectedBand = node;
            // 0.5 is the middle of the gain range, 0 dB; a shape without gain has nothing to
            // reset, so its band is switched on or off instead.
            if (shapeHasGain(s.bands[node].shape)) commitParameter(instance, bandParamId(node, kKindGain), 0.5f);
            else toggle(instance, bandParamId(node, kKindOn));
        });
    if (insidePlot(x, y)) {
        EditorReaction r = edit(instance, [&] {
            // Takes the selected band if it is off, else the lowest one that is off. With every
            // band on, the selected one moves here, unlike bandForCreation, which then picks the
            // nearest.
            const int off = s.bands[e.selectedBand].on ? lowestBandOff(s) : e.selectedBand;
            const int band = off >= 0 ? off : e.selectedBand;
            e.selectedBand = band;
            placeBand(instance, s, band, x, y);
            // The button is still down, so the new band can be dragged at once; capture and the
            // later release work as after a press.
            startNodeDrag(instance, band, x, y);
        });
        r.capturePointer = true;
        return r;
    }
    const int knob = hitTestKnob(x, y);
    if (knob >= 0)
        return edit(instance, [&] { commitParameter(instance, knobParameter(knob, e.selectedBand), knobDefault(knob)); });
    // Quick repeated clicks, as on the undo button, arrive as double clicks; passing them on as
    // presses makes each one count.
    EditorEvent asPress = ev;
    asPress.kind = EditorEventKind::Press;
    return press(instance, asPress);
}

EditorReaction rightPress(PluginInstance& instance, const EditorEvent& ev)
{
    EditorState& e = instance.editor;
    for (int i = 0; i < kBandCount; ++i)
        if (contains(bandMatrixCell(i), ev.x, ev.y))
            return edit(instance, [&] {
                e.selectedBand = i;
                toggle(instance, bandParamId(i, kKindOn));
            });
    const EngineSettings s = currentSettings(instance);
    const int node = hitTestNode(s, ev.x, ev.y, e.selectedBand, kNodeRadius);
    if (node >= 0)
        return edit(instance, [&] {
            e.selectedBand = node;
            // Routes cycle through five values: 3 goes to 4, stored as 1.0, and 4 wraps to 0.
            const int next = (std::clamp(int(s.bands[node].route), 0, 4) + 1) % 5;
            commitParameter(instance, bandParamId(node, kKindRoute), float(next) * 0.25f);
        });
    return {};
}

// Turns a notch into a fixed step on the knob under the pointer, or on the Q of a band. Only the
// sign of wheelDelta matters here; shift makes the step five times finer.
EditorReaction wheel(PluginInstance& instance, const EditorEvent& ev)
{
    EditorState& e = instance.editor;
    if (e.vaultOpen) {
        endWheelBurst(instance);
        return vaultStep(instance, ev.wheelDelta);
    }
    float step = ev.shift ? 0.005f : 0.025f;
    if (ev.wheelDelta < 0) step = -step;
    const int knob = hitTestKnob(ev.x, ev.y);
    if (knob >= 0) {
        const int id = knobParameter(knob, e.selectedBand);
        // handleEditorEvent opens no gesture for the wheel, so the burst has to be opened or
        // continued before the commit for the host to hear that an edit began.
        continueWheelBurst(instance, id, ev.tickMs);
        commitParameter(instance, id, std::clamp(param(instance, id) + step, 0.0f, 1.0f));
        saveEdit(instance);
        return repaint();
    }
    int band = hitTestNode(currentSettings(instance), ev.x, ev.y, e.selectedBand, kNodeRadius);
    // Only y is checked, against the plot's top and bottom, so a notch beside the plot at that
    // height also turns the selected band's Q.
    if (band < 0 && ev.y >= 86 && ev.y <= 510) band = e.selectedBand;
    if (band < 0) {
        endWheelBurst(instance);
        EditorReaction r;
        r.passToSystem = true;
        return r;
    }
    const int id = bandParamId(band, kKindQ);
    continueWheelBurst(instance, id, ev.tickMs);
    commitParameter(instance, id, std::clamp(param(instance, id) + step, 0.0f, 1.0f));
    saveEdit(instance);
    return repaint();
}

EditorReaction keyDown(PluginInstance& instance, const EditorEvent& ev)
{
    EditorState& e = instance.editor;
    // 0x26 and 0x28 are Up and Down; 120 is one wheel notch, so an arrow key steps the vault as
    // one notch does.
    if (e.vaultOpen && (ev.key == 0x26 || ev.key == 0x28)) return vaultStep(instance, ev.key == 0x26 ? 120 : -120);
    // Escape closes the vault first; it reaches the type-in only when the vault is closed.
    if (ev.key == 0x1B && e.vaultOpen) {
        e.vaultOpen = false;
        return repaint();
    }
    if (ev.ctrl && ev.key == 'Z') {
        undo(instance);
        return repaint();
    }
    if (ev.ctrl && ev.key == 'Y') {
        redo(instance);
        return repaint();
    }
    EditorReaction r;
    // Only a key the type-in did not use is handed back, so the system's own shortcuts keep
    // working.
    if (finishTypeIn(instance, typeInKey(e.typeIn, ev.key, ev.tickMs))) r.repaint = true;
    else r.passToSystem = true;
    return r;
}

} // namespace

EditorReaction toggleCompact(EditorState& e)
{
    e.compact = !e.compact;
    e.editorScale = e.compact ? kCompactScale : 1.0f;
    // Height goes in before width: the rect's third field is the bottom edge and its fourth the
    // right one.
    e.editorRect = {0, 0, int16_t(editorPixelHeight(e.editorScale)), int16_t(editorPixelWidth(e.editorScale))};
    EditorReaction r;
    r.resized = true;
    r.repaint = true;
    return r;
}

bool shieldPress(PluginInstance& instance, int x, int y)
{
    if (x < 540 || x > 700 || y < 370 || y > 402) return false;
    resumeProcessing(instance);
    return true;
}

namespace {

EditorReaction dispatchEvent(PluginInstance& instance, const EditorEvent& event)
{
    switch (event.kind) {
    case EditorEventKind::Press: return press(instance, event);
    case EditorEventKind::Release: return release(instance);
    case EditorEventKind::DoubleClick: return doubleClick(instance, event);
    case EditorEventKind::RightPress: return rightPress(instance, event);
    case EditorEventKind::Move: return move(instance, event);
    case EditorEventKind::Wheel: return wheel(instance, event);
    case EditorEventKind::KeyDown: return keyDown(instance, event);
    case EditorEventKind::Leave: return leave(instance.editor);
    case EditorEventKind::Character: break;
    }
    EditorReaction r;
    r.passToSystem = true; // characters reach the type-in through their keys
    return r;
}

// A type-in whose knob no longer shows its parameter, or whose band is no
// longer the selected one, is over: typed digits never go to a hidden target.
void keepTypeInOnScreen(EditorState& e, int bandBefore, EditorReaction& r)
{
    // Both conditions are needed. SCALE shows the same parameter for each band, so the knob test
    // alone would keep its type-in open after another band is selected.
    if (e.typeIn.target < 0 || (e.selectedBand == bandBefore && typeInKnobShown(e))) return;
    closeTypeIn(e.typeIn);
    r.repaint = true;
}

} // namespace

// Brackets one event: an old burst ends, a gesture opens, the event is dispatched, and the gesture
// closes unless a drag or burst still holds it open. A press that starts a drag therefore leaves
// it open, and the release, which clears the drag fields, lets it close.
EditorReaction handleEditorEvent(PluginInstance& instance, const EditorEvent& event)
{
    EditorState& e = instance.editor;
    // Taken before dispatch, since the handlers may select another band.
    const int bandBefore = e.selectedBand;
    // A wheel burst lasts while notches follow on its parameter; any other
    // input but a move ends it.
    if (event.kind != EditorEventKind::Wheel && event.kind != EditorEventKind::Move) endWheelBurst(instance);
    // Does nothing during a drag or a burst, so their moves join the gesture already open. The
    // wheel is left out because continueWheelBurst must decide between the running burst and a new
    // one.
    if (event.kind != EditorEventKind::Wheel) openGesture(instance);
    EditorReaction r = dispatchEvent(instance, event);
    if (!gestureContinues(e)) closeGesture(instance);
    keepTypeInOnScreen(e, bandBefore, r);
    return r;
}

// Gives a key from the host the same gesture bracket as a window event. Without a type-in target
// it returns false before touching anything, so a running wheel burst goes on and the key is left
// to the host.
bool editorHostKey(PluginInstance& instance, int character, int hostKeyCode, uint64_t nowMs)
{
    TypeInState& t = instance.editor.typeIn;
    if (t.target < 0) return false;
    endWheelBurst(instance);
    openGesture(instance);
    const bool used = finishTypeIn(instance, typeInHostKey(t, character, hostKeyCode, nowMs));
    if (!gestureContinues(instance.editor)) closeGesture(instance);
    return used;
}

void endEditorWindowInput(PluginInstance& instance)
{
    EditorState& e = instance.editor;
    e.pendingCreate = false;
    // The drag fields are cleared along with the gesture; left set, they would make
    // gestureContinues hold the next gesture open with no button down.
    e.dragNode = e.dragKnob = -1;
    closeGesture(instance);
    closeTypeIn(e.typeIn);
    leave(e);
}

} // namespace orvane
