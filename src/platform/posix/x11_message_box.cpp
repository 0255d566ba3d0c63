/*
 * Asks a question in a modal window and reports the button chosen. runX11MessageBox splits the
 * text into lines, derives the height from their number and lends one MessageBox to the callbacks
 * as their context. The window's loop calls them one at a time: true from the key or press
 * callback ends the loop, while true from the move callback asks for a repaint. The answer is read
 * from the box after the loop.
 */
#include "platform/posix/x11_message_box.h"

#include <algorithm>
#include <vector>

#include "draw/canvas.h"
#include "platform/posix/x11_modal_window.h"

#include <X11/keysym.h>

namespace orvane {

namespace {

constexpr int kWidth = 720;
constexpr int kMargin = 22;
constexpr int kLineHeight = 19;
constexpr int kButtonWidth = 96, kButtonHeight = 30, kButtonGap = 10;
constexpr Argb kBackground = 0xFF15171C;
constexpr Argb kText = 0xFFE0E3E8;
constexpr Argb kButton = 0xFF262A33;
constexpr Argb kButtonHover = 0xFF313641;
constexpr Argb kBorder = 0xFF3A3F4B;
constexpr Argb kFocus = 0xFF4FC3F7;

// Lives on the stack of runX11MessageBox, so the window must not use it after that call returns.
struct MessageBox {
    std::vector<std::string> lines;
    int buttons = 2;  // YES and NO, or OK alone
    int focus = 0;    // the button Enter presses
    int hover = -1;
    int height = 0;
    bool yes = false;
};

// Buttons are laid out from the right margin leftwards. With two, button 1 ends at 720 - 22 = 698
// and button 0 at 698 - 106 = 592; a lone OK takes the rightmost place.
RectF buttonRect(const MessageBox& box, int i)
{
    const int right = kWidth - kMargin - (box.buttons - 1 - i) * (kButtonWidth + kButtonGap);
    return RectF{float(right - kButtonWidth), float(box.height - kMargin - kButtonHeight), float(kButtonWidth),
                 float(kButtonHeight)};
}

// Uses the rectangles that are painted, so a change to the layout moves the hit areas too. The
// right and bottom edges are outside.
int buttonAt(const MessageBox& box, int x, int y)
{
    for (int i = 0; i < box.buttons; ++i) {
        const RectF r = buttonRect(box, i);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
    }
    return -1;
}

void paintBox(void* context, Canvas& g, int width, int height)
{
    const auto& box = *static_cast<MessageBox*>(context);
    fillRect(g, RectF{0, 0, float(width), float(height)}, solid(kBackground));
    Path frame; // the box's edge, so that it stands apart from a dark window below it
    // The half-pixel inset puts the one-pixel stroke on whole pixels, so it stays sharp and inside
    // the window.
    addRectangle(frame, RectF{0.5f, 0.5f, float(width) - 1.0f, float(height) - 1.0f});
    strokePath(g, frame, pen(kBorder, 1.0f));
    TextStyle text;
    text.font = Font{"Segoe UI", 12.0f, false, false};
    text.colour = kText;
    text.trim = Trim::EllipsisCharacter;
    for (size_t i = 0; i < box.lines.size(); ++i) {
        text.font.bold = i == 0;
        drawText(g, box.lines[i], RectF{float(kMargin), float(kMargin + int(i) * kLineHeight),
                                        float(width - 2 * kMargin), float(kLineHeight)}, text);
    }
    // The row is the number of buttons less one, the column the button's index.
    const char* labels[2][2] = {{"OK", ""}, {"YES", "NO"}};
    TextStyle label = text;
    label.font.bold = true;
    label.horizontal = Align::Centre;
    label.vertical = Align::Centre;
    for (int i = 0; i < box.buttons; ++i) {
        const RectF r = buttonRect(box, i);
        Path outline;
        addRoundedRect(outline, r, 4.0f);
        fillPath(g, outline, solid(i == box.hover ? kButtonHover : kButton));
        strokePath(g, outline, pen(i == box.focus ? kFocus : kBorder, i == box.focus ? 2.0f : 1.0f));
        drawText(g, labels[box.buttons - 1][i], r, label);
    }
}

// Button 0 is YES or the lone OK, so OK also answers true.
void answer(MessageBox& box, int button) { box.yes = button == 0; }

bool onKey(void* context, unsigned long sym)
{
    auto& box = *static_cast<MessageBox*>(context);
    switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
    case XK_space: answer(box, box.focus); return true;
    case XK_Escape: box.yes = false; return true;
    case XK_y:
    case XK_Y: box.yes = true; return true;
    case XK_n:
    // With OK alone there is no NO to choose, so the key leaves the box open.
    case XK_N: box.yes = false; return box.buttons == 2;
    case XK_Left:
    case XK_Right:
    case XK_Tab:
    case XK_ISO_Left_Tab: box.focus = (box.focus + 1) % box.buttons; return false;
    default: return false;
    }
}

bool onPress(void* context, int x, int y)
{
    auto& box = *static_cast<MessageBox*>(context);
    const int hit = buttonAt(box, x, y);
    if (hit < 0) return false;
    answer(box, hit);
    return true;
}

bool onMove(void* context, int x, int y)
{
    auto& box = *static_cast<MessageBox*>(context);
    const int hover = buttonAt(box, x, y);
    // Most pointer movement stays on one button or beside them, and only a change of button needs
    // a new frame.
    if (hover == box.hover) return false;
    box.hover = hover;
    return true;
}

void onClosed(void* context) { static_cast<MessageBox*>(context)->yes = false; }

} // namespace

bool runX11MessageBox(const MessageBoxRequest& request, bool& yes)
{
    MessageBox box;
    size_t at = 0;
    // The <= lets the text after the last line feed count as a line, even when empty: "a\n" gives
    // "a" and "", and an empty text gives one empty line.
    while (at <= request.text.size()) {
        const size_t end = std::min(request.text.find('\n', at), request.text.size());
        box.lines.push_back(request.text.substr(at, end - at));
        at = end + 1;
    }
    box.buttons = request.yesNo ? 2 : 1;
    // Two lines give 44 + 38 + 16 + 30 = 128 pixels, the 16 being the gap between text and
    // buttons.
    box.height = 2 * kMargin + int(box.lines.size()) * kLineHeight + 16 + kButtonHeight;
    X11ModalWindow* window = openModalWindow(request.title.c_str(), kWidth, box.height, request.transientFor);
    // Nothing was shown, so `yes` keeps the caller's value.
    if (!window) return false;
    ModalWindowHandlers handlers;
    handlers.context = &box;
    handlers.paint = paintBox;
    handlers.key = onKey;
    handlers.press = onPress;
    handlers.move = onMove;
    handlers.closed = onClosed;
    handlers.idle = request.idle;
    handlers.idleContext = request.idleContext;
    runModalWindow(*window, handlers);
    closeModalWindow(window);
    yes = box.yes;
    return true;
}

} // namespace orvane
