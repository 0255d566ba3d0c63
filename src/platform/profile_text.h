// Reading one value from the text of an INI file by the rules of the
// system's profile-string functions: the first section of the name, the
// first key of the name in it, both compared without case; blanks around
// names and values trimmed; one pair of matching quotes around a value
// removed; the value cut to capacity - 1 bytes. Pure, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

std::string profileStringFromText(std::string_view text, std::string_view section, std::string_view key,
                                  size_t capacity);

} // namespace orvane
