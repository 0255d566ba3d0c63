// Requests a host makes of a plug-in instance, through its record only.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/vst2_abi.h"

namespace orvane {

intptr_t dispatchRecord(VstEffectRecord* effect, int32_t opcode, int32_t index = 0,
                        intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

// A text request answered into a buffer of `size` bytes; `answer` receives
// the dispatcher's result when given.
std::string requestText(VstEffectRecord* effect, int32_t opcode, int32_t index = 0,
                        size_t size = 256, intptr_t* answer = nullptr);

std::string paramNameOf(VstEffectRecord* effect, int index);
std::string paramDisplayOf(VstEffectRecord* effect, int index);

// The get-chunk answer as text; empty when the plug-in gives none.
std::string getChunkText(VstEffectRecord* effect);
bool setChunkText(VstEffectRecord* effect, const std::string& text);

} // namespace orvane
