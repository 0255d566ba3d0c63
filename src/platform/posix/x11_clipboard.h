// The CLIPBOARD selection as its owner serves it (ICCCM): the text offered
// as UTF8_STRING, STRING, TEXT and text/plain, and the TARGETS list.
// Threads: the thread that owns the display connection.
#pragma once

#include <string>

#include <X11/Xlib.h>

namespace orvane {

// Answers one request for a selection that `text` holds; an unknown target
// or a text too long for one property is refused.
void answerSelectionRequest(Display* display, const XSelectionRequestEvent& request, const std::string& text);

} // namespace orvane
