// The two overlays: the vault browser over the graph and lower panels, and
// the shield overlay over everything.
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "plugin/factory_presets.h"

namespace orvane {

// Paints the vault from the panel outwards: frame, title, categories, then the cards of the chosen
// category, with the current program highlighted.
void paintVault(const FramePaint& p)
{
    Canvas& g = p.g;
    const EditorState& e = p.editor;
    const Paint panel = solid(0xF6101113);
    const Pen panelPen = pen(0xEBDA8E3A, 1.4f);
    roundedRect(g, kVaultPanel, 7.0f, &panel, &panelPen);
    TextStyle title;
    title.font = uiFont(12.0f, true);
    title.colour = 0xFFE8EBF0;
    drawTextAt(g, "ORVANE EQ VAULT  //  64 STUDIO & M/S CURVES", kVaultTitleAt, title);
    // Passes a fixed false for hover, so the close button looks the same under the pointer.
    drawButton(g, kVaultCloseButton, "ESC CLOSE", false, false, 0xFFE0E3E8, 8.0f);

    // Read once, so the lit category button and the cards below agree even if the value changes
    // during the paint.
    const int category = e.vaultCategory.load(std::memory_order_relaxed);
    for (int i = 0; i < kCategoryCount; ++i) {
        const DesignRect row = vaultCategoryRow(i);
        drawButton(g, toRectF(row), presetCategoryLabel(i), pointerIn(e, row), i == category, 0xFFDA8E3A, 8.8f);
    }

    // Counts only presets of the chosen category, so the cards close up without gaps. If programs
    // 3 and 7 are the first matches, they take slots 0 and 1. The loop ends when the slots run
    // out.
    int slot = 0;
    for (int program = 0; program < kPresetCount && slot < kVaultCardSlots; ++program) {
        const FactoryPreset& preset = kFactoryPresets[program];
        if (preset.category != category) continue;
        const RectF card = vaultCardSlot(slot++);
        const bool current = program == p.frame.program;
        const Paint fill = solid(current ? 0xFF24262B : 0xFF141518);
        const Pen outline = current ? pen(0xFFDA8E3A, 1.4f) : pen(0xA534363C, 1.0f);
        roundedRect(g, card, 5.0f, &fill, &outline);
        TextStyle name;
        name.font = uiFont(10.5f, true);
        name.colour = current ? 0xFFEEAE5C : 0xFFE2E4E8;
        name.vertical = Align::Centre;
        drawText(g, preset.name, {card.x + 12.0f, card.y + 8.0f, 314.0f, 20.0f}, name);
        TextStyle description;
        description.font = uiFont(10.0f, false);
        description.colour = 0xFF94989E;
        description.wrap = true;
        description.trim = Trim::EllipsisWord;
        drawText(g, preset.description, {card.x + 12.0f, card.y + 32.0f, 314.0f, 44.0f}, description);
    }
}

void paintShieldOverlay(const FramePaint& p)
{
    // A veil about three quarters opaque, drawn first so that the panel and its button stay clear
    // on top of it.
    fillRect(p.g, {0, 0, 1240, 760}, solid(0xC306080C));
    drawPanel(p.g, kShieldPanel, "ORVANE HOST SHIELD ACTIVE");
    drawButton(p.g, kShieldResumeButton, "RESUME EQ", false, true, 0xFFE0E3E8, 9.0f);
}

} // namespace orvane
