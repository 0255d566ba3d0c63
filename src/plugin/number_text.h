// Locale-proof number formatting and parsing: the host process may have set
// any C locale, and our texts (chunks, displays, JSON) must not follow it.
#pragma once

#include <cstddef>
#include <string>

namespace orvane {

// printf "%.<precision>g": general notation, trailing zeros removed.
std::string formatGeneral(double value, int precision);

// printf "%.<decimals>f"; with `plusSign` a non-negative value gets a "+".
std::string formatFixed(double value, int decimals, bool plusSign = false);

// Reads one number at [first, last): an optional "-", digits with an optional
// fraction and exponent, or the words for infinity and not-a-number. No plus
// sign and no blanks. Answers the end of the number, or nullptr when none.
// A number beyond double range reads as infinity (too large) or zero (too
// small), judged by the place of its first significant digit.
const char* parseNumber(const char* first, const char* last, double& value);

// The plain decimal form that stored texts use: "-"? digit+ ("." digit+)?
// (("e" | "E") ("+" | "-")? digit+)?. A point needs digits on both sides, so
// ".5" and "0." are not numbers here. Answers the end of the number that
// starts at `first`, or nullptr when none does.
const char* scanPlainNumber(const char* first, const char* last);

} // namespace orvane
