/*
 * Turns a release and an update state into the painted panel, and logical points into hover
 * indexes and press results. panelDataFor prepares the data once, with the notes already cut and
 * encoded, and paintUpdatePanel only reads it. Painting and hit tests share one table of button
 * rectangles, so a press lands where the button was drawn. The scale functions work apart from
 * this: they turn a work area and a DPI into the window's size in pixels.
 */
#include "update/update_panel.h"

#include <algorithm>
#include <cmath>

namespace orvane::OrvaneUpdateShield {

namespace {

constexpr Argb kBackground = 0xff080a0f;
constexpr Argb kOuterBorder = 0xff2a3444;
constexpr Argb kHeaderBand = 0xff10141b;
constexpr Argb kHeaderRule = 0xff202834;
constexpr Argb kTitleText = 0xffecf0f5;
constexpr Argb kCloseHover = 0xff3c191e;
constexpr Argb kCloseFace = 0xff161b24;
constexpr Argb kSoftText = 0xffb0bcca;
constexpr Argb kCardFill = 0xff0d1118;
constexpr Argb kCardBorder = 0xff222b3a;
constexpr Argb kCardLabel = 0xff7e8a98;
constexpr Argb kNotesFill = 0xff06080c;
constexpr Argb kUpdateColour = 0xffeab308;
constexpr Argb kCurrentColour = 0xff2db987;

constexpr const char* kDefaultNotes =
    "Your installed binary matches the latest release manifest. Launch OrvaneUpdater.exe anytime to verify and "
    "synchronize all 15 Orvane Audio Suite plugins.";

struct ButtonLook {
    Argb fill, fillHover, border, borderHover;
};
constexpr ButtonLook kPrimary{0xff102c24, 0xff163e34, 0xff2db987, 0xff44dca0};
constexpr ButtonLook kSecondary{0xff12171f, 0xff1c2430, 0xff2a3444, 0xff44c6f8};

// The three buttons' rectangles, which are also their hit areas.
constexpr RectF kButtons[3] = {{20, 270, 212, 36}, {244, 270, 136, 36}, {392, 270, 88, 36}};
// Runs parallel to kButtons: the index buttonAt finds picks both the rectangle and the result, so
// the two arrays must keep the same order.
constexpr int kButtonResults[3] = {kPanelRunUpdater, kPanelOpenPortal, kPanelClose};

// Fonts: family, size in pixels, bold.
const Font kFontTitle{"Segoe UI", 12.5f, true, false};
const Font kFontHeadline{"Segoe UI", 15.0f, true, false};
const Font kFontLabel{"Segoe UI", 9.5f, true, false};
const Font kFontValue{"Consolas", 12.5f, true, true};
const Font kFontNotes{"Segoe UI", 11.5f, false, false};
const Font kFontButton{"Segoe UI", 11.0f, true, false};

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
// Reaches two units past the drawn box (464 to 488) on the left and right, and one unit past it
// (11 to 33) above and below.
bool inCloseArea(int x, int y) { return inRange(x, 462, 490) && inRange(y, 10, 34); }

// The button whose column holds x in the button row, or -1.
int buttonAt(int x, int y)
{
    if (!inRange(y, 270, 306)) return -1;
    for (int i = 0; i < 3; ++i)
        if (inRange(x, int(kButtons[i].x), int(kButtons[i].x + kButtons[i].w))) return i;
    return -1;
}

TextStyle textStyle(const Font& font, Argb colour, Align horizontal, Align vertical)
{
    TextStyle s;
    s.font = font;
    s.colour = colour;
    s.horizontal = horizontal;
    s.vertical = vertical;
    return s;
}

void strokeRect(Canvas& g, RectF r, const Pen& p)
{
    Path path;
    addRectangle(path, r);
    strokePath(g, path, p);
}

void card(Canvas& g, RectF r, const char* label, const std::string& value, Argb valueColour)
{
    fillRect(g, r, solid(kCardFill));
    strokeRect(g, r, pen(kCardBorder, 1.0f));
    drawText(g, label, {r.x + 10, r.y + 6, 200, 14}, textStyle(kFontLabel, kCardLabel, Align::Near, Align::Centre));
    drawText(g, value, {r.x + 10, r.y + 22, 204, 20}, textStyle(kFontValue, valueColour, Align::Near, Align::Centre));
}

void button(Canvas& g, int index, const char* label, const ButtonLook& look, bool hover)
{
    const RectF r = kButtons[index];
    fillRect(g, r, solid(hover ? look.fillHover : look.fill));
    strokeRect(g, r, pen(hover ? look.borderHover : look.border, 1.2f));
    drawText(g, label, r, textStyle(kFontButton, kTitleText, Align::Centre, Align::Centre));
}

std::string releaseText(const std::string& version, uint32_t build)
{
    return "v" + version + "  (" + std::to_string(build) + ")";
}

} // namespace

float panelScaleFor(int workWidth, int workHeight, int dpi)
{
    // A work area below 640 x 480 is measured as that size, so even a zero or negative one gives a
    // usable scale.
    const double w = workWidth <= 640 ? 640.0 : double(workWidth);
    const double h = workHeight <= 480 ? 480.0 : double(workHeight);
    // The tighter direction decides: 1920 x 1080 gives 3.61 by width and 2.98 by height, and the
    // clamp brings 2.98 down to 2.25.
    const double fit = std::clamp(std::min(w * 0.94 / kPanelWidth, h * 0.9 / kPanelHeight), 0.65, 2.25);
    if (dpi < 72 || dpi > 480) dpi = 96;
    double g = dpi / 96.0;
    // A wide work area lifts a low DPI scale: at 96 DPI and 1920 wide, 1.0 becomes 1.15, which is
    // 23 steps of 0.05 and wins over a fit of 2.25.
    if (w >= 1600.0 && g < 1.15) g = 1.15;
    const double d = std::max(1.0, std::round(g * 20.0) * 0.05);
    return float(std::min(fit, d));
}

// Both sizes round to the nearest pixel: at scale 1.15 the height of 374.9 becomes 375.
int panelPixelWidth(float scale) { return int(kPanelWidth * scale + 0.5f); }
int panelPixelHeight(float scale) { return int(kPanelHeight * scale + 0.5f); }

int panelHoverAt(int x, int y)
{
    if (inCloseArea(x, y)) return kHoverCloseBox;
    const int b = buttonAt(x, y);
    return b >= 0 ? b : kHoverNone;
}

int panelPressAt(int x, int y)
{
    // Must come before the header test below: the close box lies inside the band y < 44 and would
    // otherwise start a drag.
    if (inCloseArea(x, y)) return kPanelClose;
    const int b = buttonAt(x, y);
    if (b >= 0) return kButtonResults[b];
    return y < 44 ? kPanelPressDrag : kPanelPressNothing;
}

std::string displayTextOf(const std::string& bytes)
{
    std::string utf8;
    utf8.reserve(bytes.size());
    // Unsigned matters: as a signed char, a byte of 0x80 or more would be negative and pass as
    // ASCII. Byte 0xE9 becomes the UTF-8 pair 0xC3 0xA9, the code point of the same value.
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8.push_back(char(c));
        } else {
            utf8.push_back(char(0xC0 | (c >> 6)));
            utf8.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

std::string panelNotesText(const std::string& releaseNotes)
{
    if (releaseNotes.empty()) return kDefaultNotes;
    std::string kept;
    size_t lines = 1;
    bool cut = false;
    for (size_t i = 0; i < releaseNotes.size(); ++i) {
        // Tested before the next character is taken, so notes of exactly 480 characters end the
        // loop uncut. A kept line break counts as one character.
        if (kept.size() == kPanelNotesCharacters) {
            cut = true;
            break;
        }
        const char c = releaseNotes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < releaseNotes.size() && releaseNotes[i + 1] == '\n') ++i;
            if (lines == kPanelNotesLines) {
                // The break that ends the sixth line is dropped, and it counts as a cut only when
                // something follows it: a closing line break brings no ellipsis.
                cut = i + 1 < releaseNotes.size();
                break;
            }
            ++lines;
            kept.push_back('\n');
            continue;
        }
        kept.push_back(c);
    }
    // Converts after cutting, so the limit counts source bytes. The ellipsis comes last because it
    // is already encoded, and displayTextOf would turn each of its bytes into a character.
    std::string text = displayTextOf(kept);
    if (cut) text += "\u2026";
    return text;
}

UpdatePanelData panelDataFor(const ReleaseInfo& release, UpdateState state)
{
    UpdatePanelData p;
    p.release = release;
    p.notesText = panelNotesText(release.releaseNotes);
    p.state = state;
    return p;
}

void paintUpdatePanel(Canvas& g, const UpdatePanelData& p)
{
    const ReleaseInfo& r = p.release;
    const bool update = p.state == UpdateState::UpdateAvailable;
    const Argb status = update ? kUpdateColour : kCurrentColour;

    fillRect(g, {0, 0, kPanelWidth, kPanelHeight}, solid(kBackground));
    // The 1.5-wide pen straddles its path, so the inset of 0.75 puts the border's outer edge
    // exactly on the canvas edge.
    strokeRect(g, {0.75f, 0.75f, 498.5f, 324.5f}, pen(kOuterBorder, 1.5f));
    fillRect(g, {1, 1, 498, 44}, solid(kHeaderBand));
    strokeLine(g, {1, 45}, {499, 45}, pen(kHeaderRule, 1.0f));
    fillEllipse(g, {18, 17, 10, 10}, solid(status));
    drawText(g, "ORVANE AUDIO SUITE // UPDATE CONTROL", {36, 10, 410, 26},
             textStyle(kFontTitle, kTitleText, Align::Near, Align::Centre));
    fillRect(g, {464, 11, 24, 22}, solid(p.hover == kHoverCloseBox ? kCloseHover : kCloseFace));
    drawText(g, "\u2715", {464, 11, 24, 22}, textStyle(kFontButton, kSoftText, Align::Centre, Align::Centre));

    const std::string headline = displayTextOf(r.productName) + (update ? "  \u2022  New Update Ready" : "  \u2022  Up to Date");
    drawText(g, headline, {20, 56, 460, 24}, textStyle(kFontHeadline, status, Align::Near, Align::Centre));

    card(g, {20, 88, 224, 48}, "INSTALLED BUILD", displayTextOf(releaseText(r.installedVersion, r.installedBuild)),
         kTitleText);
    // Version and build fall back to the installed ones separately, so the card still has a value
    // when the release carries no latest version or a build of 0.
    const std::string& latest = r.latestVersion.empty() ? r.installedVersion : r.latestVersion;
    const uint32_t latestBuild = r.latestBuild == 0 ? r.installedBuild : r.latestBuild;
    card(g, {256, 88, 224, 48}, "LIVE MANIFEST", displayTextOf(releaseText(latest, latestBuild)), status);

    fillRect(g, {20, 148, 460, 108}, solid(kNotesFill));
    strokeRect(g, {20, 148, 460, 108}, pen(kCardBorder, 1.0f));
    TextStyle notes = textStyle(kFontNotes, kSoftText, Align::Near, Align::Near);
    notes.wrap = true;
    drawText(g, p.notesText, {30, 156, 440, 92}, notes);

    button(g, 0, update ? "SYNC & UPDATE ALL 15" : "VERIFY ALL 15 PLUGINS", kPrimary, p.hover == 0);
    button(g, 1, "RELEASE PORTAL", kSecondary, p.hover == 1);
    button(g, 2, "CLOSE", kSecondary, p.hover == 2);
}

} // namespace orvane::OrvaneUpdateShield
