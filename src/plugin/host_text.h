// Texts handed to the host: 8-bit, cut to the buffer's capacity (which
// includes the terminating zero) and always terminated.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace orvane {

inline void copyHostText(void* destination, const char* text, size_t capacity)
{
    if (!destination || capacity == 0) return;
    char* out = static_cast<char*>(destination);
    const size_t length = text ? strnlen(text, capacity - 1) : 0;
    if (length > 0) std::memcpy(out, text, length);
    out[length] = '\0';
}

inline void copyHostText(void* destination, const std::string& text, size_t capacity)
{
    copyHostText(destination, text.c_str(), capacity);
}

// Host buffer capacities, terminator included.
constexpr size_t kProgramNameCapacity = 24;
constexpr size_t kParamLabelCapacity = 8;
constexpr size_t kParamDisplayCapacity = 24;
constexpr size_t kParamNameCapacity = 16;
constexpr size_t kEffectNameCapacity = 32;
constexpr size_t kVendorStringCapacity = 64;
constexpr size_t kProductStringCapacity = 64;

} // namespace orvane
