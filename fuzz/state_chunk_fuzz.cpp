// The state-chunk reader on any bytes a host or a session file may hand it.
// Beyond not crashing: an accepted chunk has a program 0..63 and finite
// values 0..1, and those values written back in the chunk's own number form
// read back bit for bit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "plugin/number_text.h"
#include "plugin/state_chunk.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParsedChunk parsed;
    if (!parseStateChunk(reinterpret_cast<const char*>(data), size, parsed)) return 0;
    if (parsed.program < 0 || parsed.program > 63) __builtin_trap();
    std::string text = "OEQ1:" + std::to_string(parsed.program) + ":";
    for (float v : parsed.values) {
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f) __builtin_trap();
        text += formatGeneral(v, 9) + ",";
    }
    ParsedChunk again;
    if (!parseStateChunk(text.data(), text.size(), again)) __builtin_trap();
    if (again.program != parsed.program
        || std::memcmp(again.values, parsed.values, sizeof parsed.values) != 0)
        __builtin_trap();
    return 0;
}
