#include "plugin/number_text.h"

#include <algorithm>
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

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* p, const char* last)
{
    while (p < last && isDigit(*p)) ++p;
    return p;
}

// The decimal exponent of the first significant digit of a number's text
// (`first` .. `last` hold "-"? digits "."? digits exponent?): 2 for "123",
// -3 for "0.001", 398 for "0" followed by 399 nines.
long long decimalMagnitude(const char* first, const char* last)
{
    const char* p = first < last && *first == '-' ? first + 1 : first;
    long long integerDigits = 0; // from the first significant one on
    long long fractionZeros = 0; // zeros after the point before the first significant digit
    bool significant = false;
    for (; p < last && isDigit(*p); ++p) {
        significant = significant || *p != '0';
        if (significant) ++integerDigits;
    }
    if (p < last && *p == '.')
        for (++p; p < last && isDigit(*p) && !significant; ++p) {
            significant = *p != '0';
            if (!significant) ++fractionZeros;
        }
    p = skipDigits(p, last);
    long long exponent = 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < last && *p == '-';
        if (p < last && (*p == '-' || *p == '+')) ++p;
        for (; p < last && isDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    return (integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1)) + exponent;
}

} // namespace

const char* parseNumber(const char* first, const char* last, double& value)
{
    // from_chars already refuses a leading "+" and blanks, and never looks at the locale.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return nullptr;
    if (result.ec == std::errc::result_out_of_range) {
        // Still a number, only beyond double range: by the magnitude of its
        // first significant digit it underflowed to zero or overflowed.
        const bool negative = *first == '-';
        const bool tiny = decimalMagnitude(first, result.ptr) < 0;
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return result.ptr;
}

const char* scanPlainNumber(const char* first, const char* last)
{
    const char* p = first < last && *first == '-' ? first + 1 : first;
    const char* digits = p;
    p = skipDigits(p, last);
    if (p == digits) return nullptr; // ".5", "-", or a word
    if (p < last && *p == '.') {
        const char* fraction = p + 1;
        p = skipDigits(fraction, last);
        if (p == fraction) return nullptr; // "0.": a point needs digits after it
    }
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '-' || *q == '+')) ++q;
        const char* exponent = q;
        q = skipDigits(q, last);
        if (q == exponent) return nullptr;
        p = q;
    }
    return p;
}

} // namespace orvane
