// Reading a state chunk: the grammar and the earlier form, without touching
// any instance. Pure, any thread.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugin/factory_presets.h"
#include "plugin/number_text.h"
#include "plugin/state_chunk.h"

namespace orvane {

namespace {

constexpr size_t kMagicLength = 5; // "OEQ1:"

// "-"? digit+ within 0..63; anything else, including overflow, is refused.
bool parseProgramField(const char* first, const char* last, int& program)
{
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    if (p == last) return false;
    long long value = 0;
    for (; p < last; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        if (value > 2147483648LL) return false; // beyond any 32-bit integer
    }
    if (negative) value = -value;
    if (value > 2147483647LL || value < 0 || value > kPresetCount - 1) return false;
    program = static_cast<int>(value);
    return true;
}

// The earlier form normalised Slope over four codes (value = code / 3) and
// mapped Q as 0.15 * 160^x.
void convertEarlierValues(float* values)
{
    values[kParamNatPhase] = 0.0f;
    values[kParamTight] = 0.0f;
    for (int b = 0; b < kBandCount; ++b) {
        float& slope = values[bandParamId(b, kKindSlope)];
        const int code = std::clamp(static_cast<int>(std::round(3.0f * slope)), 0, 3);
        slope = static_cast<float>(code) / 5.0f;
        float& q = values[bandParamId(b, kKindQ)];
        const float x = std::clamp(q, 0.0f, 1.0f);
        normalizedFromTyped(bandParamId(b, kKindQ), 0.15f * std::pow(160.0f, x), q);
    }
}

} // namespace

bool parseStateChunk(const char* bytes, size_t length, ParsedChunk& out)
{
    if (!bytes || length < kChunkMinBytes || length > kChunkMaxBytes) return false;
    if (std::memcmp(bytes, kChunkMagic, kMagicLength) != 0) return false;
    const char* end = bytes + length;
    const char* field = bytes + kMagicLength;
    const char* colon = static_cast<const char*>(std::memchr(field, ':', end - field));
    if (!colon) return false;
    ParsedChunk parsed;
    if (!parseProgramField(field, colon, parsed.program)) return false;

    int count = 0;
    const char* p = colon + 1;
    while (p < end && count < kParamCount) {
        // The words for infinity and not-a-number are not finite, so only the
        // plain form can pass; a number beyond double range reads as infinite.
        double value = 0.0;
        const char* after = scanPlainNumber(p, end);
        if (!after || parseNumber(p, after, value) != after) return false;
        if (!std::isfinite(value) || value < 0.0 || value > 1.0) return false;
        if (after < end && *after != ',') return false;
        parsed.values[count++] = static_cast<float>(value);
        p = after < end ? after + 1 : after;
    }
    if (p < end) return false;
    if (count == kEarlierChunkValues) convertEarlierValues(parsed.values);
    else if (count != kParamCount) return false;
    out = parsed;
    return true;
}

} // namespace orvane
