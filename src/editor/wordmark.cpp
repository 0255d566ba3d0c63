// The wordmark: letters 13 units tall and 19.5 wide on a 23.4 advance, made
// of straight strokes and quarter arcs, stroked rather than set in a font.
#include "editor/editor_paint.h"

namespace orvane {

namespace {

constexpr float kHeight = 13.0f;
constexpr float kWidth = 19.5f;
// Leaves a gap of 3.9 between neighbouring letter boxes.
constexpr float kAdvance = 23.4f;
constexpr float kRound = 3.51f; // outer corners
constexpr float kBowl = 3.12f;  // the inner corners of R

// A quarter arc of radius r around (cx, cy), clockwise unless `sweep` is -90.
void quarter(Path& p, float cx, float cy, float r, float start, float sweep = 90.0f)
{
    arcTo(p, {cx - r, cy - r, 2.0f * r, 2.0f * r}, start, sweep);
}

void letterO(Path& p, float x, float y)
{
    addRoundedRect(p, {x, y, kWidth, kHeight}, kRound);
}

// One stroke runs up the stem, around the bowl and back to the stem at half height; the leg is a
// separate stroke starting from the bar.
void letterR(Path& p, float x, float y)
{
    const float mid = y + 6.5f;
    moveTo(p, {x, y + kHeight});
    lineTo(p, {x, y});
    lineTo(p, {x + kWidth - kBowl, y});
    quarter(p, x + kWidth - kBowl, y + kBowl, kBowl, 270.0f);
    // Two radii of 3.12 take up 6.24 of the bowl's 6.5 height, so this straight piece is only 0.26
    // long.
    lineTo(p, {x + kWidth, mid - kBowl});
    quarter(p, x + kWidth - kBowl, mid - kBowl, kBowl, 0.0f);
    lineTo(p, {x, mid});
    moveTo(p, {x + 11.5f, mid});
    lineTo(p, {x + kWidth, y + kHeight});
}

void letterV(Path& p, float x, float y)
{
    moveTo(p, {x, y});
    lineTo(p, {x + 0.5f * kWidth, y + kHeight});
    lineTo(p, {x + kWidth, y});
}

void letterA(Path& p, float x, float y)
{
    moveTo(p, {x, y + kHeight});
    lineTo(p, {x, y + kRound});
    quarter(p, x + kRound, y + kRound, kRound, 180.0f);
    lineTo(p, {x + kWidth - kRound, y});
    quarter(p, x + kWidth - kRound, y + kRound, kRound, 270.0f);
    lineTo(p, {x + kWidth, y + kHeight});
    moveTo(p, {x, y + 7.5f});
    lineTo(p, {x + kWidth, y + 7.5f});
}

void letterN(Path& p, float x, float y)
{
    moveTo(p, {x, y + kHeight});
    lineTo(p, {x, y});
    lineTo(p, {x + kWidth, y + kHeight});
    lineTo(p, {x + kWidth, y});
}

// Drawn from the upper right anticlockwise, hence the negative sweeps: 270 to 180 turns the top
// corner, 180 to 90 the bottom one. Each arc must start where the preceding line ends.
void letterE(Path& p, float x, float y)
{
    moveTo(p, {x + kWidth, y});
    lineTo(p, {x + kRound, y});
    quarter(p, x + kRound, y + kRound, kRound, 270.0f, -90.0f);
    lineTo(p, {x, y + kHeight - kRound});
    quarter(p, x + kRound, y + kHeight - kRound, kRound, 180.0f, -90.0f);
    lineTo(p, {x + kWidth, y + kHeight});
    moveTo(p, {x, y + 6.5f});
    lineTo(p, {x + 15.0f, y + 6.5f});
}

// The tail ends 1.5 units beyond the box on the right and below, so the mark needs that much extra
// room.
void letterQ(Path& p, float x, float y)
{
    addRoundedRect(p, {x, y, kWidth, kHeight}, kRound);
    moveTo(p, {x + 12.5f, y + 8.5f});
    lineTo(p, {x + kWidth + 1.5f, y + kHeight + 1.5f});
}

} // namespace

// The origin is the top left corner of the first letter's box.
void paintWordmark(Canvas& g, PointF origin)
{
    Path orvane;
    void (*const letters[])(Path&, float, float) = {letterO, letterR, letterV, letterA, letterN, letterE};
    float x = origin.x;
    for (auto letter : letters) {
        letter(orvane, x, origin.y);
        x += kAdvance;
    }
    // The same path is stroked twice, the wide faint pen first, so that it remains as a soft rim
    // around the narrow bright one.
    strokePath(g, orvane, roundPen(0x18D6DAE0, 3.0f));
    strokePath(g, orvane, roundPen(0xF8E8EBF0, 1.52f));

    // A separate path, because these two letters take another colour. The loop has left x six
    // advances on, at 140.4 from the origin, and the last letter starts at 163.8.
    Path eq;
    letterE(eq, x, origin.y);
    letterQ(eq, x + kAdvance, origin.y);
    strokePath(g, eq, roundPen(0xEBDA8E3A, 1.25f));
}

} // namespace orvane
