/*
 * Sends host requests through the record's dispatcher function and turns the answers into C++
 * strings. Every helper ends in dispatchRecord, which needs a non-null record with its dispatcher
 * set.
 */
#include "plugin_host/record_session.h"

#include <cstring>
#include <vector>

namespace orvane {

intptr_t dispatchRecord(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value,
                        void* ptr, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string requestText(VstEffectRecord* effect, int32_t opcode, int32_t index, size_t size,
                        intptr_t* answer)
{
    // Pre-filled with 0x7F, so that a text written past its capacity shows.
    std::vector<char> buffer(size, 0x7F);
    const intptr_t a = dispatchRecord(effect, opcode, index, 0, buffer.data());
    if (answer) *answer = a;
    // strnlen stops at `size`, so an answer without a terminator gives the full buffer. If the
    // plug-in writes nothing, that is `size` characters of 0x7F.
    return std::string(buffer.data(), strnlen(buffer.data(), size));
}

std::string paramNameOf(VstEffectRecord* effect, int index)
{
    return requestText(effect, kVstGetParamName, index);
}

std::string paramDisplayOf(VstEffectRecord* effect, int index)
{
    return requestText(effect, kVstGetParamDisplay, index);
}

std::string getChunkText(VstEffectRecord* effect)
{
    void* data = nullptr;
    const intptr_t length = dispatchRecord(effect, kVstGetChunk, 0, 0, &data);
    // The plug-in sets `data` to its own memory; the bytes are copied by length, so embedded zeros
    // survive.
    if (!data || length <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

bool setChunkText(VstEffectRecord* effect, const std::string& text)
{
    return dispatchRecord(effect, kVstSetChunk, 0, static_cast<intptr_t>(text.size()),
                          const_cast<char*>(text.data())) == 1;
}

} // namespace orvane
