/*
 * Draws panels, buttons, dots, knobs and the type-in bubble by layering simple shapes from back to
 * front, so the order of calls within each function decides what stays visible. A knob takes two
 * passes: drawKnobBase paints the parts that do not depend on the value and must come first, then
 * drawKnobFace adds the arc, pointer and texts. The costly knob body is rendered once per rounded
 * size and kept in the caller's KnobCache, whose bitmaps must be given back through
 * releaseKnobCache or releaseEditorDrawing.
 */
#include "editor/widgets.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_state.h"

namespace orvane {

namespace {

constexpr float kRadians = float(kPi) / 180.0f;

RectF circleBox(float cx, float cy, float r) { return RectF{cx - r, cy - r, 2.0f * r, 2.0f * r}; }

// A gradient across a circle from its top-left to its bottom-right.
Paint diagonal(float cx, float cy, float r, Argb from, Argb to)
{
    return linear({cx - r, cy - r}, from, {cx + r, cy + r}, to);
}

// With y growing downwards, angles run clockwise from the right: 90 degrees points down and 270
// points up. The knob scale, arc and pointer all rely on this.
PointF polar(float cx, float cy, float radius, float radians)
{
    return PointF{cx + radius * std::cos(radians), cy + radius * std::sin(radians)};
}

// The colours and line width of one button state, so that drawButton chooses the state once and
// then draws from a single set.
struct ButtonLook {
    Argb faceTop, faceBottom, outline;
    float outlineWidth;
    Argb label;
};

} // namespace

// The fill goes first so that the inner half of the outline is not covered by it.
void roundedRect(Canvas& g, RectF r, float radius, const Paint* fill, const Pen* outline)
{
    Path path;
    addRoundedRect(path, r, radius);
    if (fill) fillPath(g, path, *fill);
    if (outline) strokePath(g, path, *outline);
}

void drawScrew(Canvas& g, float cx, float cy)
{
    fillEllipse(g, circleBox(cx, cy, 4.2f), solid(0xEB040506));
    fillEllipse(g, circleBox(cx, cy, 3.0f), linear({cx - 3.0f, cy - 3.0f}, 0xFF484B52, {cx + 3.0f, cy + 3.0f}, 0xFF18191C));
    strokeEllipse(g, circleBox(cx, cy, 3.0f), pen(0xA55C6068, 0.7f));
    strokeLine(g, {cx - 1.7f, cy - 1.2f}, {cx + 1.7f, cy + 1.2f}, pen(0xD70A0B0D, 1.0f));
}

void drawPanel(Canvas& g, RectF r, std::string_view title)
{
    drawPanelBody(g, r);
    drawPanelTitle(g, r, title);
}

void drawPanelBody(Canvas& g, RectF r)
{
    const Paint shadow = solid(0xEB050607);
    // The shadow reaches 1.5 units past the panel on each side, and its radius of 8.5 is the
    // panel's 7 plus that margin, which keeps the two corners concentric.
    roundedRect(g, {r.x - 1.5f, r.y - 1.5f, r.w + 3.0f, r.h + 3.0f}, 8.5f, &shadow, nullptr);
    const Paint body = vertical(r.y, 0xFF1B1C1F, r.y + r.h, 0xFF131417);
    const Pen outline = pen(0xD234363B, 1.0f);
    roundedRect(g, r, 7.0f, &body, &outline);
    // The light line at the top and the dark one at the bottom give the raised look; the inset of
    // 8 keeps both clear of the rounded corners of radius 7.
    strokeLine(g, {r.x + 8.0f, r.y + 1.0f}, {r.x + r.w - 8.0f, r.y + 1.0f}, pen(0x34E2E4E8, 1.0f));
    strokeLine(g, {r.x + 8.0f, r.y + r.h - 1.0f}, {r.x + r.w - 8.0f, r.y + r.h - 1.0f}, pen(0xA5040506, 1.0f));
    drawScrew(g, r.x + 10.0f, r.y + r.h - 10.0f);
    drawScrew(g, r.x + r.w - 10.0f, r.y + r.h - 10.0f);
}

void drawPanelTitle(Canvas& g, RectF r, std::string_view title)
{
    // Leaving here also skips the accent bar, so an untitled panel shows no mark.
    if (title.empty()) return;
    fillRect(g, {r.x + 11.0f, r.y + 10.0f, 2.5f, 10.0f}, solid(0xFFDA8E3A));
    TextStyle style;
    style.font = uiFont(9.5f, true);
    style.colour = 0xFFD4D8DE;
    drawTextAt(g, title, {r.x + 18.0f, r.y + 8.5f}, style);
}

void drawButton(Canvas& g, RectF r, std::string_view label, bool hover, bool active, Argb accent,
                float fontSize)
{
    // Active wins over hover, so an active button looks the same under the pointer.
    const ButtonLook look = active ? ButtonLook{0xFF27292E, 0xFF1A1C20, withAlpha(accent, 0xE1), 1.2f, accent}
                          : hover  ? ButtonLook{0xFF24262A, 0xFF1B1D21, 0xB9767A82, 1.0f, 0xFFE8EAEE}
                                   : ButtonLook{0xFF18191D, 0xFF111215, 0xC8383B40, 1.0f, 0xFF989CA4};
    const Paint face = vertical(r.y, look.faceTop, r.y + r.h, look.faceBottom);
    const Pen outline = pen(look.outline, look.outlineWidth);
    roundedRect(g, r, 3.8f, &face, &outline);
    // The accent strip is inset by 4 on each side but never narrower than 4: a button 10 wide
    // would leave 2, and gets 4.
    if (active)
        fillRect(g, {r.x + 4.0f, r.y + 1.5f, std::max(r.w - 8.0f, 4.0f), 1.8f}, solid(accent));
    else
        strokeLine(g, {r.x + 3.0f, r.y + 1.0f}, {r.x + r.w - 3.0f, r.y + 1.0f}, pen(0x20E8EBF0, 1.0f));
    if (label.empty()) return;
    TextStyle style;
    style.font = uiFont(fontSize, active);
    style.colour = look.label;
    style.horizontal = Align::Centre;
    style.vertical = Align::Centre;
    style.trim = Trim::EllipsisCharacter;
    drawText(g, label, {r.x + 2.0f, r.y + (active ? 1.0f : 0.0f), r.w - 4.0f, r.h}, style);
}

void drawIconDot(Canvas& g, float cx, float cy, float r, Argb colour, bool dim, bool hover)
{
    // The halo is painted before the disc, so only its outer 3 units show around an opaque dot.
    if (hover) fillEllipse(g, circleBox(cx, cy, r + 3.0f), solid(withAlpha(colour, 0x3C)));
    fillEllipse(g, circleBox(cx, cy, r), solid(dim ? withAlpha(colour, 0x64) : colour));
    strokeEllipse(g, circleBox(cx, cy, r - 0.5f), pen(0x6EFFFFFF, 0.7f));
}

// Radii that round to the same whole number share one cached body: 19.6 and 20.3 both give 20,
// while 80 is held at 72.
unsigned knobSizeKey(float radius)
{
    return unsigned(std::clamp(std::lround(radius), 10L, 72L));
}

// The map is emptied after the bitmaps are destroyed, so that a later lookup cannot find a dead
// pointer.
void releaseKnobCache(KnobCache& cache)
{
    for (auto& entry : cache) destroyBitmap(entry.second);
    cache.clear();
}

void releaseEditorDrawing(EditorState& editor)
{
    releaseKnobCache(editor.knobCache);
    destroyBitmap(editor.staticLayer);
    destroyBitmap(editor.plotOverlay);
    destroyBitmap(editor.chromeLayer);
    // The pointers and the chrome key are cleared along with the bitmaps, so nothing left in the
    // state refers to a destroyed layer.
    editor.staticLayer = editor.plotOverlay = editor.chromeLayer = nullptr;
    editor.chromeKey.reset();
    for (Backdrop& b : editor.backdrops) {
        destroyBitmap(b.bitmap);
        b = Backdrop{};
    }
    editor.lastGlowLevel = -1;
    editor.windowHalted = false; // the halted window is gone with its drawing
}

// Returns a bitmap that the caller owns, or null when creation fails. For s = 20 the result is 52
// pixels square, drawn at 208 with its centre at 104 and R = 80, which leaves a margin of 6 final
// pixels around the nominal radius.
CanvasBitmap* renderKnobBody(unsigned s)
{
    const int n = int(2 * s + 12);
    CanvasBitmap* big = createBitmap(4 * n, 4 * n);
    if (!big) return nullptr;
    Canvas* g = openBitmapCanvas(*big);
    const float c = 2.0f * float(n);
    const float R = 4.0f * float(s);

    // Runs from the largest disc to the smallest, each nearer the centre, so the faint layers add
    // up to a shadow that falls to the lower right and fades outwards.
    for (int k = 5; k >= 1; --k)
        fillEllipse(*g, circleBox(c + 2.2f * k, c + 4.6f * k, 0.9f * R + 3.4f * k), solid(0x26000000));

    fillEllipse(*g, circleBox(c, c, 1.03f * R), solid(0xFF08090A));
    strokeEllipse(*g, circleBox(c, c, 1.03f * R),
                  Pen{diagonal(c, c, 1.03f * R, 0xEB030405, 0xC84A4D53), 5.4f});

    fillEllipse(*g, circleBox(c, c, 0.88f * R), diagonal(c, c, 0.88f * R, 0xFF383B40, 0xFF101114));
    // There are 24 grooves, 15 degrees apart, each a dark line with a light one turned 0.045
    // radians further for an edge highlight. They start at 0.704 R, just inside the cap of 0.72 R
    // drawn later, which hides their inner ends.
    for (int k = 0; k < 24; ++k) {
        const float a = float(k) * 15.0f * kRadians;
        strokeLine(*g, polar(c, c, 0.704f * R, a), polar(c, c, 0.8668f * R, a), pen(0xB9040506, 5.8f));
        const float b = a + 0.045f;
        strokeLine(*g, polar(c, c, 0.704f * R, b), polar(c, c, 0.8668f * R, b), pen(0x73C6CAD2, 4.2f));
    }
    strokeEllipse(*g, circleBox(c, c, 0.88f * R), pen(0xB460646C, 4.0f));

    fillEllipse(*g, circleBox(c, c, 0.72f * R), diagonal(c, c, 0.72f * R, 0xFF44474D, 0xFF131417));
    strokeEllipse(*g, circleBox(c, c, 0.72f * R),
                  Pen{diagonal(c, c, 0.72f * R, 0xEBE0E4EA, 0x4B2A2C30), 5.4f});
    // The ring radii are 0.82, 0.68 and 0.54 of the cap's. With R = 80 they are about 47, 39 and
    // 31, so the smallest still clears the centre disc of 27.
    for (int i = 0; i < 3; ++i) {
        const float w = (0.82f - 0.14f * float(i)) * 0.72f * R;
        strokeEllipse(*g, circleBox(c, c, w), pen(0x3708090B, 3.6f));
        strokeEllipse(*g, circleBox(c, c, w - 2.8f), pen(0x2ACED2D8, 2.8f));
    }
    const float centre = 0.34f * R;
    fillEllipse(*g, circleBox(c, c, centre), vertical(c - centre, 0xFF1C1E22, c + centre, 0xFF0D0E11));
    strokeEllipse(*g, circleBox(c, c, centre), pen(0x734E5259, 3.4f));
    closeBitmapCanvas(g);

    CanvasBitmap* body = resampledBitmap(*big, n, n);
    destroyBitmap(big);
    return body;
}

void drawKnobBase(Canvas& g, const KnobSpec& spec, KnobCache& cache)
{
    const float x = spec.cx, y = spec.cy, r = spec.radius, h = r + 6.0f;

    fillEllipse(g, circleBox(x, y, h + 1.0f), linear({x - h, y - h}, 0xFF050607, {x + h, y + h}, 0xFF34373C));
    fillEllipse(g, circleBox(x, y, h), solid(0xFF0B0C0E));

    // Eleven marks, 27 degrees apart, cover the 270 degree travel from 135 to 405. The longer ones
    // at 0, 5 and 10 mark both ends and the top.
    for (int i = 0; i <= 10; ++i) {
        const float a = (135.0f + 27.0f * float(i)) * kRadians;
        const bool major = i == 0 || i == 5 || i == 10;
        strokeLine(g, polar(x, y, r + 2.3f, a), polar(x, y, r + (major ? 5.3f : 3.9f), a),
                   major ? pen(0xAFA6AAB2, 1.2f) : pen(0x5F6C7076, 0.9f));
    }

    const unsigned key = knobSizeKey(r);
    auto found = cache.find(key);
    CanvasBitmap* body = found != cache.end() ? found->second : nullptr;
    // A failed rendering is not stored, so the next draw tries again; this time the knob appears
    // without its body.
    if (!body && (body = renderKnobBody(key))) cache[key] = body;
    if (body) {
        // The size comes from the key rather than the radius, so it matches the cached bitmap's
        // own size and a fractional radius does not stretch it.
        const float n = float(2 * key + 12);
        drawBitmap(g, *body, {x - 0.5f * n, y - 0.5f * n, n, n});
    }

    strokeArc(g, circleBox(x, y, r - 0.5f), 135.0f, 270.0f, roundPen(0xFF1E2024, 2.2f));
}

void drawKnobFace(Canvas& g, const KnobSpec& spec, const KnobLook& look)
{
    const float x = spec.cx, y = spec.cy, r = spec.radius, h = r + 6.0f;
    const float v = std::clamp(look.value, 0.0f, 1.0f);
    const RectF track = circleBox(x, y, r - 0.5f);

    // A two-sided knob fills from the top towards either side: v = 0.25 sweeps -67.5 degrees from
    // 270. A one-sided knob sweeps +67.5 from 135. Both arcs end at the pointer's angle.
    const float sweep = spec.twoSided ? 270.0f * (v - 0.5f) : 270.0f * v;
    const float start = spec.twoSided ? 270.0f : 135.0f;
    // Below one degree the round pen ends would still leave a visible dot, so nothing is drawn at
    // rest.
    if (std::fabs(sweep) > 1.0f) {
        strokeArc(g, track, start, sweep, roundPen(withAlpha(look.accent, look.dragging ? 0x36 : 0x18), 4.0f));
        strokeArc(g, track, start, sweep, roundPen(look.accent, 2.2f));
    }
    if (look.typeInTarget) strokeEllipse(g, circleBox(x, y, h + 1.5f), pen(0xB9E0E4E8, 1.25f));

    const float a = (135.0f + 270.0f * v) * kRadians;
    // The wider dark stroke lies under the light one and shows as its edge.
    strokeLine(g, polar(x, y, 0.22f * r, a), polar(x, y, 0.66f * r, a), roundPen(0xDC040506, 3.4f));
    strokeLine(g, polar(x, y, 0.22f * r, a), polar(x, y, 0.66f * r, a), roundPen(0xFFE8EBF0, 1.75f));

    TextStyle label;
    label.font = uiFont(8.6f, true);
    label.colour = look.hover ? 0xFFEEF0F4 : 0xFF94989E;
    label.horizontal = Align::Centre;
    label.vertical = Align::Centre;
    drawTextAt(g, spec.label, {x, y - h - 8.5f}, label);

    if (look.valueText.empty()) return;
    const RectF box{x - 28.0f, y + h + 3.5f, 56.0f, 15.5f};
    const Paint boxFill = solid(0xFF08090B);
    const Pen boxPen = pen(look.typeInTarget ? 0xB9E0E4E8 : 0xAF2A2C31, 1.0f);
    roundedRect(g, box, 3.0f, &boxFill, &boxPen);
    TextStyle value;
    value.font = Font{kMonoFamily, 9.0f, false, true};
    value.colour = look.hover || look.dragging ? look.accent : 0xFFDADEE4;
    value.horizontal = Align::Centre;
    value.vertical = Align::Centre;
    drawText(g, look.valueText, box, value);
}

namespace {

// An upper bound of a text's advance in ems, in the bold faces that stand in
// for the editor's family on either platform (Segoe UI, Tahoma, DejaVu Sans
// Bold): the bubble made that wide never cuts a character.
float boldAdvanceBound(std::string_view text)
{
    // Ten digits after "KEY: " and before "_" add up to 3.2 + 7.2 + 0.72 = 11.12 ems, so the
    // bubble becomes 127.2 wide at size 10 with its padding.
    float em = 0.0f;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') em += 0.80f;
        else if (c == '+') em += 0.86f;
        else if (c == ' ') em += 0.36f;
        else if (c == ':' || c == '.' || c == '-') em += 0.44f;
        else em += 0.72f; // digits, '_'
    }
    return em;
}

} // namespace

void drawEntryBubble(Canvas& g, float cx, float cy, float radius, const std::string& typedText)
{
    constexpr float kTextSize = 10.0f, kPadding = 8.0f;
    float top = cy - radius - 30.0f;
    // Too close to the top edge, the bubble moves below the knob: cy = 50 with radius 20 gives a
    // top of 0, which becomes 92.
    if (top < 4.0f) top = cy + radius + 22.0f;
    const std::string text = "KEY: " + typedText + "_";
    // As wide as its text needs (ten digits included), at least 88, inside the window.
    const float width = std::max(88.0f, boldAdvanceBound(text) * kTextSize + 2.0f * kPadding);
    // Centred on the knob, then pushed in to stay 4 units from either side. The clamp needs a
    // width of at most kDesignWidth - 8, or its bounds would cross.
    const float left = std::clamp(cx - 0.5f * width, 4.0f, float(kDesignWidth) - 4.0f - width);
    const RectF box{left, top, width, 21.0f};
    const Paint fill = solid(0xF60C0D0F);
    const Pen outline = pen(0xFFEEAE5C, 1.35f);
    roundedRect(g, box, 4.0f, &fill, &outline);
    TextStyle style;
    style.font = uiFont(kTextSize, true);
    style.colour = 0xFFEEAE5C;
    style.horizontal = Align::Centre;
    style.vertical = Align::Centre;
    drawText(g, text, box, style);
}

} // namespace orvane
