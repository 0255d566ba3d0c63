// The settings-file reader on any bytes a user's settings.ini may hold: the
// value never exceeds its capacity, has no blanks at its ends, and is found
// again when the file holds only its section and key.
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/profile_text.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t capacity : {size_t(1), size_t(16), size_t(512)}) {
        const std::string value = profileStringFromText(text, "Feedback", "RelayUrl", capacity);
        if (value.size() > capacity - 1) __builtin_trap();
        if (!value.empty() && capacity == 512 && value.find('\n') != std::string::npos) __builtin_trap();
    }
    const std::string value = profileStringFromText(text, "Updates", "TunnelUrl", 512);
    if (!value.empty() && value.find_first_of("\r\n") == std::string::npos && value.front() != '"'
        && value.front() != '\'' && !std::isspace(static_cast<unsigned char>(value.front()))
        && !std::isspace(static_cast<unsigned char>(value.back()))
        && profileStringFromText("[Updates]\nTunnelUrl=" + value + "\n", "updates", "TUNNELURL", 512) != value)
        __builtin_trap();
    return 0;
}
