// The window background and the header's program and utility buttons and
// three round icons.
#include <string>

#include "editor/chrome.h"
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "plugin/factory_presets.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

constexpr Argb kWhiteAccent = 0xFFE0E3E8;
constexpr Argb kAmber = 0xFFDA8E3A;

// The table below is indexed by header button number, so its rows must keep the order of
// kHeaderButtons. A null label is filled in by paintHeaderControls for the preset, A/B and update
// buttons.
struct HeaderButtonLook {
    const char* label; // null: computed
    float fontSize;
    Argb accent;
};

//                                                  label      size   accent
const HeaderButtonLook kHeaderLooks[kHeaderButtonCount] = {
    /* previous */ {"<", 9.0f, kWhiteAccent},
    /* preset   */ {nullptr, 9.5f, kWhiteAccent},
    /* next     */ {">", 9.0f, kWhiteAccent},
    /* A/B      */ {nullptr, 9.0f, kAmber},
    /* copy     */ {"A>B", 9.0f, kWhiteAccent},
    /* undo     */ {"UNDO", 9.0f, kAmber},
    /* vault    */ {"VAULT", 9.0f, kWhiteAccent},
    /* recover  */ {"RECOVER", 8.5f, kAmber},
    /* update   */ {nullptr, 8.5f, kAmber},
    /* feedback */ {"FEEDBK", 8.5f, kWhiteAccent},
};

// Starting from a std::string makes the following + signs join text; two plain character pointers
// could not be added.
std::string presetFieldText(int program)
{
    const FactoryPreset& preset = factoryPreset(program);
    return std::string(presetCategoryLabel(preset.category)) + "  //  " + preset.name;
}

} // namespace

void paintBackground(Canvas& g)
{
    fillRect(g, {0, 0, 1240, 760}, vertical(0.0f, 0xFF131416, 760.0f, 0xFF0B0C0E));
    Path scanLines;
    // Lines at y 2, 5, 8 and so on, gathered in one path and stroked once at a very low alpha.
    for (int y = 2; y < kDesignHeight; y += 3) {
        moveTo(scanLines, {0.0f, float(y)});
        lineTo(scanLines, {1240.0f, float(y)});
    }
    strokePath(g, scanLines, pen(0x06FFFFFF, 1.0f));
    // A radial glow centred at x 620, the middle of the window, fading to nothing at its rim. The
    // header band is painted next and covers the part behind it.
    fillEllipseRadial(g, {148.8f, -190.0f, 942.4f, 494.0f}, 0x0ED6DAE0, 0x00000000);

    fillRect(g, kHeaderBand, vertical(0.0f, 0xFF1E1F23, 50.0f, 0xFF141518));
    strokeLine(g, {1, 1}, {1238, 1}, pen(0x2AE8EBF0, 1.0f));
    strokeLine(g, {0, 50}, {1240, 50}, pen(0xD2383A3F, 1.0f));
    Path outline;
    // Inset by half a unit so that the stroke of width 1 falls wholly inside the window edge.
    addRectangle(outline, {0.5f, 0.5f, 1239.0f, 759.0f});
    strokePath(g, outline, pen(0xAF3E4148, 1.0f));
}

void paintHeaderControls(const ChromePaint& p)
{
    Canvas& g = p.g;
    // Both names refer to the same inputs; everything painted here comes from them and not from
    // the live instance.
    const ChromeInputs& editor = p.c;
    const ChromeInputs& frame = p.c;

    // `lit` and `hover` are filled by position in button order. An open vault lights both the
    // preset field and the vault button.
    const bool lit[kHeaderButtonCount] = {
        false, editor.vaultOpen, false, frame.abShowsB, false, frame.undoAvailable, editor.vaultOpen,
        frame.snapshotAvailable, frame.updateAvailable, false,
    };
    // The preset field and the vault button share one hover flag, so pointing at either highlights
    // both.
    const bool hover[kHeaderButtonCount] = {
        pointerIn(editor, kHeaderButtons[kHeaderPrevious]), editor.hoverPresetField,
        pointerIn(editor, kHeaderButtons[kHeaderNext]), pointerIn(editor, kHeaderButtons[kHeaderAB]),
        pointerIn(editor, kHeaderButtons[kHeaderCopy]), pointerIn(editor, kHeaderButtons[kHeaderUndo]),
        editor.hoverPresetField, editor.hoverRecover, editor.hoverUpdate, editor.hoverFeedback,
    };
    const std::string preset = presetFieldText(frame.program);
    for (int b = 0; b < kHeaderButtonCount; ++b) {
        const HeaderButtonLook& look = kHeaderLooks[b];
        // The null check matters, since a std::string must not be built from a null pointer. The
        // three computed labels replace the empty text right after.
        std::string label = look.label ? look.label : "";
        if (b == kHeaderPreset) label = preset;
        else if (b == kHeaderAB) label = frame.abShowsB ? "B" : "A";
        else if (b == kHeaderUpdate) label = frame.updateAvailable ? "UPD!" : std::string("v") + kPluginVersion;
        drawButton(g, toRectF(kHeaderButtons[b]), label, hover[b], lit[b], look.accent, look.fontSize);
    }

    const Argb iconColours[kHeaderIconCount] = {0xFF6CA678, 0xFFD6963E, 0xFFC44E44};
    // Only the first icon can be lit, and it shows bypass.
    for (int i = 0; i < kHeaderIconCount; ++i)
        drawIconDot(g, kHeaderIconX[i], kHeaderIconY, kHeaderIconRadius, iconColours[i],
                    i == 0 && frame.settings.bypass, editor.hoverIcon == i);
}

} // namespace orvane
