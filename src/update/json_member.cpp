/*
 * Finds one member of a JSON object by scanning the text, without building a tree. The scan takes
 * the top-level members in order, steps over nested values by counting brackets, and cuts the
 * wanted value out as text. A missing name or a value of another kind gives an empty string, just
 * as an empty string value does.
 */
#include "update/json_member.h"

namespace orvane::OrvaneUpdateShield {

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t skipSpace(std::string_view t, size_t i)
{
    while (i < t.size() && isJsonSpace(t[i])) ++i;
    return i;
}

// Only the outer characters decide the kind. A string loses its quotes but keeps its escapes as
// written, backslashes included.
std::string valueOfKind(std::string_view value, JsonKind kind)
{
    while (!value.empty() && isJsonSpace(value.back())) value.remove_suffix(1);
    switch (kind) {
    case JsonKind::String:
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            return std::string(value.substr(1, value.size() - 2));
        return {};
    case JsonKind::Object:
        if (value.size() >= 2 && value.front() == '{' && value.back() == '}') return std::string(value);
        return {};
    case JsonKind::Raw: return std::string(value);
    }
    return {};
}

} // namespace

std::string findJsonMember(std::string_view t, std::string_view name, JsonKind kind)
{
    size_t i = skipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return {};
    ++i;
    for (;;) {
        // The member's name: everything up to the next quote.
        i = skipSpace(t, i);
        if (i >= t.size() || t[i] != '"') return {};
        const size_t nameEnd = t.find('"', i + 1);
        if (nameEnd == std::string_view::npos) return {};
        const std::string_view memberName = t.substr(i + 1, nameEnd - i - 1);
        i = skipSpace(t, nameEnd + 1);
        if (i >= t.size() || t[i] != ':') return {};
        i = skipSpace(t, i + 1);

        // The value runs to the first "," or "}" outside strings at depth 0.
        const size_t valueStart = i;
        bool inString = false;
        int depth = 0;
        // In {"a":{"b":1},"c":2} the inner "{" raises depth to 1, its "}" brings it back to 0, and
        // the comma after it ends the value.
        for (; i < t.size(); ++i) {
            const char c = t[i];
            if (inString) {
                if (c == '\\') ++i; // the escaped character is skipped
                else if (c == '"') inString = false;
                continue;
            }
            if (c == '"') inString = true;
            else if (c == '[' || c == '{') ++depth;
            else if ((c == ',' || c == '}') && depth == 0) break;
            else if (c == ']' || c == '}') {
                if (--depth < 0) return {};
            }
        }
        if (i >= t.size() || i == valueStart) return {};
        // The first of duplicate names wins, and the text after its value is not examined.
        if (memberName == name) return valueOfKind(t.substr(valueStart, i - valueStart), kind);
        if (t[i] == '}') return {};
        ++i; // past the ","
    }
}

} // namespace orvane::OrvaneUpdateShield
