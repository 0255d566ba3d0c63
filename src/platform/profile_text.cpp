/*
 * Finds one INI value in a single forward pass over the text, working on views into it until the
 * result is copied out; a missing section or key gives the same empty string as an empty value.
 */
#include "platform/profile_text.h"

#include <cctype>

namespace orvane {

namespace {

// Also drops the carriage return that a CRLF line keeps after the split at the newline.
std::string_view trimmed(std::string_view s)
{
    size_t first = 0, last = s.size();
    while (first < last && std::isspace(static_cast<unsigned char>(s[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(s[last - 1]))) --last;
    return s.substr(first, last - first);
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string profileStringFromText(std::string_view text, std::string_view section, std::string_view key,
                                  size_t capacity)
{
    // Zero would wrap capacity - 1 below to the largest size_t and leave the value uncut.
    if (capacity == 0) return {};
    bool inSection = false, sectionSeen = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        // After a last line without a newline this is size + 1, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            const std::string_view name = trimmed(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            if (inSection) break; // only the first section of the name counts
            inSection = !sectionSeen && sameName(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || !sameName(trimmed(line.substr(0, equals)), key)) continue;
        std::string_view value = trimmed(line.substr(equals + 1));
        // Trimming came first, so blanks inside the quotes stay; the size check keeps a lone quote
        // from counting as a pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // Capacity 4 cuts hello to hel.
        return std::string(value.substr(0, capacity - 1));
    }
    return {};
}

} // namespace orvane
