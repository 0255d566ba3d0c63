// The vault browser's press and program stepping.
#include "editor/edit_commits.h"
#include "editor/editor_gestures.h"
#include "editor/editor_layout.h"
#include "plugin/factory_presets.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

EditorReaction repaint()
{
    EditorReaction r;
    r.repaint = true;
    return r;
}

// The right and bottom edges are excluded, so a point on an edge shared by two boxes hits only
// one.
bool inside(RectF r, int x, int y)
{
    return float(x) >= r.x && float(x) < r.x + r.w && float(y) >= r.y && float(y) < r.y + r.h;
}

} // namespace

// The tests run from the close area through categories and cards to the outside, and the first hit
// wins. Choosing a program leaves the vault open.
EditorReaction vaultPress(PluginInstance& instance, int x, int y)
{
    EditorState& e = instance.editor;
    if (x >= 1020 && x <= 1100 && y >= 74 && y <= 114) { // reaches a little past the drawn button
        e.vaultOpen = false;
        return repaint();
    }
    for (int i = 0; i < kCategoryCount; ++i) {
        if (!contains(vaultCategoryRow(i), x, y)) continue;
        e.vaultCategory.store(i, std::memory_order_relaxed);
        return repaint();
    }
    const int category = e.vaultCategory.load(std::memory_order_relaxed);
    int slot = 0;
    // The slot advances only for programs of the shown category, so the third match is tested
    // against slot 2, whatever its program number.
    for (int program = 0; program < kPresetCount && slot < kVaultCardSlots; ++program) {
        if (kFactoryPresets[program].category != category) continue;
        if (inside(vaultCardSlot(slot++), x, y)) {
            chooseProgram(instance, program);
            return repaint();
        }
    }
    if (x < 140 || x > 1100 || y < 74 || y > 526) {
        e.vaultOpen = false;
        return repaint();
    }
    return {};
}

EditorReaction vaultStep(PluginInstance& instance, int delta)
{
    if (delta == 0) return {};
    const int current = instance.currentProgram.load(std::memory_order_relaxed);
    // A positive delta selects the preceding program. Adding kPresetCount - 1 instead of
    // subtracting 1 keeps the remainder from going negative, so program 0 wraps to the last.
    chooseProgram(instance, delta > 0 ? (current + kPresetCount - 1) % kPresetCount : (current + 1) % kPresetCount);
    return repaint();
}

} // namespace orvane
