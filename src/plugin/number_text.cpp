#include "plugin/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace orvane {

std::string formatGeneral(double value, int precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

std::string formatFixed(double value, int decimals, bool plusSign)
{
    char buffer[96];
    char* first = buffer;
    if (plusSign && !std::signbit(value) && !std::isnan(value)) *first++ = '+';
    const auto result = std::to_chars(first, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

const char* parseNumber(const char* first, const char* last, double& value)
{
    // from_chars already refuses a leading "+" and blanks, and never looks at the locale.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return nullptr;
    if (result.ec == std::errc::result_out_of_range) {
        // Still a number, only beyond double range: a negative exponent or a
        // zero integer part means it underflowed to zero, otherwise it overflowed.
        const bool negative = *first == '-';
        const char* p = negative ? first + 1 : first;
        bool tiny = *p == '0';
        for (const char* q = p; q < result.ptr; ++q)
            if ((*q == 'e' || *q == 'E') && q + 1 < result.ptr) tiny = q[1] == '-';
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return result.ptr;
}

} // namespace orvane
