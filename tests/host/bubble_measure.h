// Measures the type-in bubble in a captured editor frame, for the editor
// tests on both platforms.
#pragma once

// The bubble in the rows of its outline's straight edges: the clear columns
// between the outline and the text on either side, and the text's width; -1
// where nothing was found.
struct BubbleText {
    int leftMargin = -1, rightMargin = -1, width = -1;
};

// `orange(x)` tells whether column x of those rows holds the bubble's orange
// (its outline or its text); columns x0 to x1 - 1 are searched.
template <class OrangeColumn>
BubbleText measureBubble(OrangeColumn orange, int x0, int x1)
{
    BubbleText t;
    int x = x0;
    while (x < x1 && !orange(x)) ++x;
    while (x < x1 && orange(x)) ++x; // the outline's left edge
    const int leftEdge = x;
    while (x < x1 && !orange(x)) ++x;
    const int textLeft = x;
    x = x1 - 1;
    while (x > x0 && !orange(x)) --x;
    while (x > x0 && orange(x)) --x; // its right edge
    const int rightEdge = x;
    while (x > x0 && !orange(x)) --x;
    if (textLeft >= x1 || x <= x0 || x < textLeft) return t;
    t.leftMargin = textLeft - leftEdge;
    t.rightMargin = rightEdge - x;
    t.width = x - textLeft + 1;
    return t;
}
