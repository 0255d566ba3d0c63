// The render tool's reading of typed parameter values ("B2Freq=2.4k",
// "Output=-3dB", "Char=tube") on any text. Beyond not crashing: a value read
// is finite, and one inside its parameter's range maps to a normalised value
// 0..1.
//
// Input layout: byte 0 picks the parameter, byte 1 the display text a choice
// word is matched against, the rest is the typed text.
#include <cmath>
#include <cstdint>
#include <string>

#include "plugin/params.h"
#include "render/param_assign.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int id = data[0] % kParamCount;
    static const char* const kLabels[] = {"Hz", "dB", "%", ""};
    static const char* const kDisplays[] = {"48 dB", "NAT 2X", "ON", "OFF", "TUBE", "SIDE", "24 dB", ""};
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (const char* label : kLabels) {
        double value = 0.0;
        if (!parseTypedValue(text, label, value)) continue;
        if (!std::isfinite(value)) __builtin_trap();
        float low = 0.0f, high = 0.0f, normalized = 0.0f;
        const float typed = static_cast<float>(value);
        if (typedRange(id, low, high) && typed >= low && typed <= high
            && normalizedFromTyped(id, typed, normalized) && !(normalized >= 0.0f && normalized <= 1.0f))
            __builtin_trap();
    }
    choiceWordMatches(text, kDisplays[data[1] % 8], data[1] & 8, data[1] >> 4 & 1);
    return 0;
}
