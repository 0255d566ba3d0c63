// The relay's cooldown: "feedback_cooldown.dat" holds the Unix time of the
// last allowed ping as decimal text and a line end.
#include <cctype>

#include "diagnostics/relay.h"
#include "diagnostics/user_folders.h"

namespace orvane {

namespace {

// The first token as a decimal 64-bit integer; 0 when there is none (or it
// does not fit).
int64_t firstInteger(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return 0;
    uint64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + uint64_t(text[at] - '0');
        if (value > uint64_t(INT64_MAX)) return 0;
    }
    return negative ? -int64_t(value) : int64_t(value);
}

} // namespace

bool checkRelayCooldownAt(int64_t now, int64_t& secondsLeft)
{
    secondsLeft = 0;
    const std::string vendor = vendorFolder();
    if (vendor.empty()) return true;
    createFolders(vendor.c_str());
    const std::string path = pathIn(vendor, "feedback_cooldown.dat");
    std::string text;
    const int64_t last = readFileHead(path, 64, text) ? firstInteger(text) : 0;
    if (last <= 0 || now < last || now - last >= kRelayCooldownSeconds) {
        replaceFileAtomically(path, std::to_string(now) + kTextNewline); // unwritable: every press is allowed
        return true;
    }
    secondsLeft = last + kRelayCooldownSeconds - now;
    return false;
}

bool checkRelayCooldown(int64_t& secondsLeft) { return checkRelayCooldownAt(unixTimeSeconds(), secondsLeft); }

} // namespace orvane
