// Case-insensitive prefix test for ASCII text such as an address's scheme.
// Only A..Z are folded, whatever locale the host has set. Pure, any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// True when `text` starts with `prefix`, which is written in lower case.
inline bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace orvane
