// The editor's drawing primitives: rounded rectangle, raised panel with its
// screws, push button in three looks, round header icon, rotary knob with a
// cached body, and the type-in bubble. Window thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "draw/canvas.h"
#include "editor/editor_layout.h"

namespace orvane {

struct TypeInState;
struct EditorState;

constexpr const char* kUiFamily = "Segoe UI";
constexpr const char* kMonoFamily = "Consolas";

inline Font uiFont(float size, bool bold) { return Font{kUiFamily, size, bold, false}; }

// Fills and/or outlines a rounded rectangle; null skips that part.
void roundedRect(Canvas& g, RectF r, float radius, const Paint* fill, const Pen* outline);

void drawPanel(Canvas& g, RectF r, std::string_view title);
// The panel in two parts: its body (shadow, face, lines, screws) and its title.
void drawPanelBody(Canvas& g, RectF r);
void drawPanelTitle(Canvas& g, RectF r, std::string_view title);
void drawScrew(Canvas& g, float cx, float cy);
void drawButton(Canvas& g, RectF r, std::string_view label, bool hover, bool active, Argb accent,
                float fontSize);
void drawIconDot(Canvas& g, float cx, float cy, float r, Argb colour, bool dim, bool hover);

// Knob bodies by size key; owned by the editor state, emptied when the
// window goes away.
using KnobCache = std::map<unsigned, CanvasBitmap*>;
void releaseKnobCache(KnobCache& cache);

// Every bitmap the editor keeps between frames (knob bodies, the static
// layer), and the halt of a window that faulted; the window calls it when it
// goes away.
void releaseEditorDrawing(EditorState& editor);

// The knob body for size key s: (2s + 12) pixels square, drawn at four
// times that size and scaled down.
CanvasBitmap* renderKnobBody(unsigned s);

struct KnobLook {
    float value = 0.0f;           // normalised, clamped to 0..1
    std::string_view valueText;   // the parameter's display text
    bool hover = false;
    bool typeInTarget = false;
    bool dragging = false;
    Argb accent = 0;
};
// A knob in two parts: what never changes (bezel, scale, body, track) and
// what follows the value and the pointer (arc, ring, pointer, label, value).
void drawKnobBase(Canvas& g, const KnobSpec& spec, KnobCache& cache);
void drawKnobFace(Canvas& g, const KnobSpec& spec, const KnobLook& look);

// "KEY: " + the typed text + "_" above (or below) the knob, in a bubble as
// wide as the text needs.
void drawEntryBubble(Canvas& g, float cx, float cy, float radius, const std::string& typedText);

// Size key of a knob radius: round(r) within 10..72.
unsigned knobSizeKey(float radius);

} // namespace orvane
