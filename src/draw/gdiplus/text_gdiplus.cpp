// Text on the GDI+ backend: fonts by family name in pixel units (scaled by
// the world transform), string formats for alignment, wrapping and
// trimming, and GDI+'s own layout, which insets text by a sixth of its em
// height on the aligned side and clips it to its box.
#include <cstdio>

#include "draw/gdiplus/gdiplus_internal.h"
#include "shield/fault_injection.h"

namespace orvane {

namespace {

using Gdiplus::GpFont;
using Gdiplus::GpFontFamily;
using Gdiplus::GpStringFormat;

GpFontFamily* genericFamily(bool monospace)
{
    GpFontFamily* family = nullptr;
    // A failed or unavailable monospace family falls through to the sans serif one, so the result
    // is null when neither generic family can be had.
    if (monospace && gdip::GdipGetGenericFontFamilyMonospace(&family) == Gdiplus::Ok) return family;
    if (gdip::GdipGetGenericFontFamilySansSerif(&family) == Gdiplus::Ok) return family;
    return nullptr;
}

// The family asked for when it is installed, else the generic one.
GpFontFamily* familyFor(TextResources& text, const Font& font)
{
    const std::string asked = font.family ? font.family : "";
    // The kind is part of the key because a missing family falls back by kind: the same unknown
    // name leads to a monospace family under "|mono" and a sans serif one under "|sans".
    const std::string key = asked + (font.monospace ? "|mono" : "|sans");
    auto found = text.families.find(key);
    // A cached null is returned as it is, so a lookup that failed is not tried again until
    // releaseTextResources empties the map.
    if (found != text.families.end()) return found->second;
    GpFontFamily* family = nullptr;
    const int n = MultiByteToWideChar(CP_UTF8, 0, asked.c_str(), -1, nullptr, 0);
    // With length -1 the count includes the terminator: an empty name gives 1 and a failed
    // conversion 0, and both go straight to the generic family.
    if (n > 1) {
        std::wstring name(size_t(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, asked.c_str(), -1, &name[0], n);
        if (gdip::GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family) != Gdiplus::Ok) family = nullptr;
    }
    if (!family) family = genericFamily(font.monospace);
    text.families[key] = family;
    return family;
}

GpFont* createFont(GpFontFamily* family, const Font& font)
{
    GpFont* made = nullptr;
    const INT style = font.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    if (!family || gdip::GdipCreateFont(family, font.size, style, Gdiplus::UnitPixel, &made) != Gdiplus::Ok)
        return nullptr;
    return made;
}

GpFont* fontFor(TextResources& text, const Font& font)
{
    char key[200];
    // The size enters the key with four significant digits, so 12.001 and 12.004 both become "12"
    // and share whichever font was made first.
    std::snprintf(key, sizeof key, "%s|%.4g|%d|%d", font.family ? font.family : "", double(font.size),
                  font.bold ? 1 : 0, font.monospace ? 1 : 0);
    auto found = text.fonts.find(key);
    if (found != text.fonts.end()) return found->second;
    GpFont* made = createFont(familyFor(text, font), font);
    if (!made) {
        // The family exists but gives no font of this style: the generic one does.
        Font generic = font;
        // An empty name makes familyFor skip the lookup by name, while the copied monospace flag
        // still picks the kind of generic family. Size and weight come from the original font.
        generic.family = "";
        made = createFont(familyFor(text, generic), font);
    }
    // Stored under the key first asked for, null included, so the fallback runs once per key and
    // not on every draw.
    text.fonts[key] = made;
    return made;
}

Gdiplus::StringAlignment alignmentOf(Align a)
{
    return a == Align::Centre ? Gdiplus::StringAlignmentCenter
         : a == Align::Far    ? Gdiplus::StringAlignmentFar
                              : Gdiplus::StringAlignmentNear;
}

Gdiplus::StringTrimming trimmingOf(Trim t)
{
    return t == Trim::EllipsisCharacter ? Gdiplus::StringTrimmingEllipsisCharacter
         : t == Trim::EllipsisWord      ? Gdiplus::StringTrimmingEllipsisWord
                                        : Gdiplus::StringTrimmingNone;
}

GpStringFormat* formatFor(TextResources& text, const TextStyle& style)
{
    // The style is read as a number with mixed digits, so that each combination gets its own slot.
    // Horizontal 1, vertical 2, wrapping on and trim 1 give ((1 * 3 + 2) * 2 + 1) * 3 + 1 = 34;
    // with digits up to 2 the highest index is 53.
    const int index = ((int(style.horizontal) * 3 + int(style.vertical)) * 2 + (style.wrap ? 1 : 0)) * 3
                    + int(style.trim);
    if (index < 0 || index >= int(sizeof text.formats / sizeof text.formats[0])) return nullptr;
    // A reference to the slot, so the create call below writes into the cache itself. On failure
    // the slot is set back to null and the next call tries again, unlike the font cache.
    GpStringFormat*& format = text.formats[index];
    if (format) return format;
    if (gdip::GdipCreateStringFormat(style.wrap ? 0 : Gdiplus::StringFormatFlagsNoWrap, LANG_NEUTRAL, &format)
        != Gdiplus::Ok)
        return format = nullptr;
    gdip::GdipSetStringFormatAlign(format, alignmentOf(style.horizontal));
    gdip::GdipSetStringFormatLineAlign(format, alignmentOf(style.vertical));
    gdip::GdipSetStringFormatTrimming(format, trimmingOf(style.trim));
    return format;
}

bool widen(TextResources& text, std::string_view utf8)
{
    // The upper bound keeps the byte count well inside the int that MultiByteToWideChar takes.
    if (utf8.empty() || utf8.size() > 0x7FFFFFF) return false;
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return false;
    // The buffer is shared by all draws on these resources, so its contents last until the next
    // call. The length is passed explicitly, so unlike in familyFor no terminator is counted.
    text.wide.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &text.wide[0], n);
    return true;
}

// A zero-sized layout box is GDI+'s text at a point: Near starts there,
// Centre centres on it, Far ends there.
void drawString(Canvas& canvas, std::string_view utf8, const Gdiplus::RectF& box, const TextStyle& style)
{
    TextResources& text = canvas.text;
    if (!widen(text, utf8)) return;
    GpFont* font = fontFor(text, style.font);
    GpStringFormat* format = formatFor(text, style);
    if (!font || !format) return;
    Gdiplus::GpSolidFill* brush = nullptr;
    // The brush belongs to this call and is deleted after drawing; font and format stay owned by
    // the caches and must not be deleted here.
    if (gdip::GdipCreateSolidFill(style.colour, &brush) != Gdiplus::Ok) return;
    gdip::GdipDrawString(canvas.graphics, text.wide.c_str(), INT(text.wide.size()), font, &box, format, brush);
    gdip::GdipDeleteBrush(brush);
}

} // namespace

// Empties all three caches, skipping the nulls left by failed creations. Fonts go before the
// families they were made from, and the cleared slots let later draws fill the caches again.
void releaseTextResources(TextResources& text)
{
    for (auto& entry : text.fonts)
        if (entry.second) gdip::GdipDeleteFont(entry.second);
    text.fonts.clear();
    for (auto& entry : text.families)
        if (entry.second) gdip::GdipDeleteFontFamily(entry.second);
    text.families.clear();
    for (GpStringFormat*& format : text.formats) {
        if (format) gdip::GdipDeleteStringFormat(format);
        format = nullptr;
    }
}

void drawText(Canvas& canvas, std::string_view text, RectF box, const TextStyle& style)
{
    probeDrawingCall();
    // An empty box must stop here: passed on with zero size, GDI+ would take it for text at a
    // point and draw without clipping.
    if (box.w <= 0.0f || box.h <= 0.0f) return;
    drawString(canvas, text, Gdiplus::RectF{box.x, box.y, box.w, box.h}, style);
}

void drawTextAt(Canvas& canvas, std::string_view text, PointF at, const TextStyle& style)
{
    probeDrawingCall();
    drawString(canvas, text, Gdiplus::RectF{at.x, at.y, 0.0f, 0.0f}, style);
}

} // namespace orvane
