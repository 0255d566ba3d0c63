// The Linux message box: a modal window with the text's lines and YES and
// NO (or OK) buttons. Enter answers the focused button (YES first), Left,
// Right and Tab move the focus, Escape and the close button answer NO.
// Window thread.
#pragma once

#include <string>

namespace orvane {

struct MessageBoxRequest {
    std::string title;
    std::string text;         // UTF-8 lines separated by line feeds
    bool yesNo = true;        // false: OK alone
    unsigned long transientFor = 0;
    void (*idle)(void* context) = nullptr; // the owner's duties while the box is open
    void* idleContext = nullptr;
};

// Shows the box until it is answered; false when it could not be shown
// (no display), else true with `yes` set to the answer.
bool runX11MessageBox(const MessageBoxRequest& request, bool& yes);

} // namespace orvane
