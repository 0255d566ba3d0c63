// Text on the Cairo backend, laid out with Pango. Layouts are shaped once in
// world units with unhinted metrics, so they scale with the world transform,
// and kept in a bounded cache: the same labels are drawn in every frame.
//
// Like GDI+'s default string format, text in a box is inset by a sixth of
// its em height on the aligned side, and it is clipped to its box.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "draw/cairo/cairo_canvas_internal.h"
#include "shield/fault_injection.h"

namespace orvane {

namespace {

constexpr size_t kCacheLimit = 2048;
constexpr char kEllipsis[] = "\xE2\x80\xA6"; // U+2026

struct CachedLayout {
    PangoLayout* layout = nullptr;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0; // logical extents, world units
    bool wrapped = false;
};

// The process's text state. Editor and picture threads only; one lock
// serialises them, as Pango objects may not be shared between threads.
struct TextSystem {
    std::mutex mutex;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::unordered_map<std::string, std::string> families; // asked for -> installed or generic
    std::unordered_map<std::string, CachedLayout> layouts;

    ~TextSystem()
    {
        clearLayouts();
        if (context) g_object_unref(context);
        if (fontMap) g_object_unref(fontMap);
    }
    void clearLayouts()
    {
        for (auto& entry : layouts) g_object_unref(entry.second.layout);
        layouts.clear();
    }
    void start()
    {
        if (context) return;
        fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    // The family to ask Pango for: the named one when installed, else the
    // generic sans-serif (or monospace) family.
    const std::string& family(const Font& font)
    {
        const std::string asked = font.family ? font.family : "";
        auto found = families.find(asked);
        if (found != families.end()) return found->second;
        PangoFontFamily** list = nullptr;
        int count = 0;
        pango_font_map_list_families(fontMap, &list, &count);
        bool installed = false;
        for (int i = 0; i < count && !installed; ++i)
            installed = g_ascii_strcasecmp(pango_font_family_get_name(list[i]), asked.c_str()) == 0;
        g_free(list);
        return families[asked] = installed ? asked : (font.monospace ? "Monospace" : "Sans");
    }
};

TextSystem& textSystem()
{
    static TextSystem system;
    return system;
}

double insetOf(const Font& font) { return font.size / 6.0; }

void measure(CachedLayout& entry)
{
    PangoRectangle logical;
    pango_layout_get_extents(entry.layout, nullptr, &logical);
    entry.x = double(logical.x) / PANGO_SCALE;
    entry.y = double(logical.y) / PANGO_SCALE;
    entry.w = double(logical.width) / PANGO_SCALE;
    entry.h = double(logical.height) / PANGO_SCALE;
}

// Word trimming: the most whole words that fit the box's height with an
// ellipsis after them.
void trimToWholeWords(PangoLayout* layout, const std::string& text, double height)
{
    auto fits = [&](const std::string& candidate) {
        pango_layout_set_text(layout, candidate.data(), int(candidate.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return double(logical.height) / PANGO_SCALE <= height + 0.01;
    };
    if (fits(text)) return;
    size_t end = text.size();
    while (end > 0) {
        const size_t space = text.rfind(' ', end - 1);
        if (space == std::string::npos || space == 0) break;
        end = space;
        while (end > 0 && text[end - 1] == ' ') --end;
        if (fits(text.substr(0, end) + kEllipsis)) return;
    }
    fits(kEllipsis);
}

const CachedLayout& layoutFor(TextSystem& system, std::string_view text, const TextStyle& style,
                              double boxWidth, double boxHeight)
{
    char key[160];
    std::snprintf(key, sizeof key, "%s|%g|%d|%g|%g|%d|%d|%d|", style.font.family ? style.font.family : "",
                  double(style.font.size), style.font.bold ? 1 : 0, boxWidth, boxHeight, style.wrap ? 1 : 0,
                  int(style.trim), int(style.horizontal));
    std::string fullKey = key;
    fullKey.append(text.data(), text.size());
    auto found = system.layouts.find(fullKey);
    if (found != system.layouts.end()) return found->second;
    if (system.layouts.size() >= kCacheLimit) system.clearLayouts();

    CachedLayout entry;
    entry.layout = pango_layout_new(system.context);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, system.family(style.font).c_str());
    pango_font_description_set_weight(description, style.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description, style.font.size * PANGO_SCALE);
    pango_layout_set_font_description(entry.layout, description);
    pango_font_description_free(description);

    const std::string owned(text);
    // Wrapped text is aligned line by line by Pango inside the box; a single
    // line is measured and placed by the caller.
    entry.wrapped = style.wrap && boxWidth > 0.0;
    if (entry.wrapped) {
        pango_layout_set_width(entry.layout, int(boxWidth * PANGO_SCALE));
        pango_layout_set_wrap(entry.layout, PANGO_WRAP_WORD);
        pango_layout_set_alignment(entry.layout, style.horizontal == Align::Centre ? PANGO_ALIGN_CENTER
                                                 : style.horizontal == Align::Far  ? PANGO_ALIGN_RIGHT
                                                                                   : PANGO_ALIGN_LEFT);
    } else if (style.trim != Trim::None && boxWidth > 0.0) {
        pango_layout_set_width(entry.layout, int(boxWidth * PANGO_SCALE));
        pango_layout_set_ellipsize(entry.layout, PANGO_ELLIPSIZE_END);
    }
    if (style.trim == Trim::EllipsisWord && style.wrap && boxHeight > 0.0)
        trimToWholeWords(entry.layout, owned, boxHeight);
    else
        pango_layout_set_text(entry.layout, owned.data(), int(owned.size()));
    measure(entry);
    return system.layouts.emplace(std::move(fullKey), entry).first->second;
}

void setColour(cairo_t* cr, Argb c)
{
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

void show(Canvas& canvas, const CachedLayout& entry, double x, double y, Argb colour)
{
    cairo_t* cr = canvas.cr;
    cairo_move_to(cr, entry.wrapped ? x : x - entry.x, y - entry.y);
    setColour(cr, colour);
    pango_cairo_show_layout(cr, entry.layout);
}

} // namespace

void drawText(Canvas& canvas, std::string_view text, RectF box, const TextStyle& style)
{
    probeDrawingCall();
    if (text.empty() || box.w <= 0.0f || box.h <= 0.0f) return;
    TextSystem& system = textSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    system.start();
    const double inset = insetOf(style.font);
    const double innerWidth = std::max(double(box.w) - 2.0 * inset, 1.0);
    const CachedLayout& entry = layoutFor(system, text, style, innerWidth, box.h);
    double x = box.x + inset;
    if (!entry.wrapped) {
        if (style.horizontal == Align::Centre) x += 0.5 * (innerWidth - entry.w);
        else if (style.horizontal == Align::Far) x += innerWidth - entry.w;
    }
    double y = box.y;
    if (style.vertical == Align::Centre) y += 0.5 * (box.h - entry.h);
    else if (style.vertical == Align::Far) y += box.h - entry.h;
    const bool overflows = entry.h > box.h + 0.01 || entry.w > innerWidth + 0.01;
    if (overflows) pushClip(canvas, box);
    show(canvas, entry, x, y, style.colour);
    if (overflows) popClip(canvas);
}

void drawTextAt(Canvas& canvas, std::string_view text, PointF at, const TextStyle& style)
{
    probeDrawingCall();
    if (text.empty()) return;
    TextSystem& system = textSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    system.start();
    const CachedLayout& entry = layoutFor(system, text, style, 0.0, 0.0);
    const double inset = insetOf(style.font);
    double x = at.x, y = at.y;
    if (style.horizontal == Align::Near) x += inset;
    else if (style.horizontal == Align::Centre) x -= 0.5 * entry.w;
    else x -= entry.w + inset;
    if (style.vertical == Align::Centre) y -= 0.5 * entry.h;
    else if (style.vertical == Align::Far) y -= entry.h;
    show(canvas, entry, x, y, style.colour);
}

} // namespace orvane
