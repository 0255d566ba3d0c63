// X11 key presses in the editor's terms: the Windows virtual-key code the
// editor's key handling expects, and the typed character. Window thread.
#pragma once

#include <cstdint>

typedef union _XEvent XEvent;

namespace orvane {

struct TranslatedKey {
    int32_t virtualKey = 0; // 0: no key the editor knows
    uint32_t character = 0; // Unicode code point of the typed text; 0: none
};

// Keys that name a position (digits, letters, the punctuation keys) are
// mapped as Windows maps them, whatever Shift does to the symbol; keys of
// the numeric pad follow Num Lock, as on Windows.
TranslatedKey translateKeyPress(XEvent& keyPress);

} // namespace orvane
