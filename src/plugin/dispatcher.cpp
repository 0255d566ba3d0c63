/*
 * Turns each numeric host request into a call on one plug-in instance and an integer answer, with
 * 0 for opcodes it does not know. Short answers are given in the switch itself; text display,
 * sample rate, state, window rectangle and keys go through the helpers above it. Code here that
 * reads or changes settings, block size, sample rate or engine stages does so inside a
 * WriterScope, and an engine change is staged first and then announced with markEngineChanged.
 * Memory handed out by pointer, the state text and the window rectangle, lives in the instance,
 * because the host reads it after the call has returned.
 */
#include "plugin/dispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/editor_events.h"
#include "editor/editor_gestures.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "plugin/factory_presets.h"
#include "plugin/host_text.h"
#include "plugin/parameter_writes.h"
#include "plugin/programs.h"
#include "plugin/state_chunk.h"
#include "plugin/writer_scope.h"

namespace orvane {

namespace {

constexpr intptr_t kVendorVersion = 1000;
// The interface version this plug-in speaks; hosts ask for program names only
// from version 2 on.
constexpr intptr_t kVstVersion = 2400;
// Counts UTF-16 units in one buffer and bytes in the other, terminator included, so at most 47
// characters pass and each unit has its place in the narrow copy.
constexpr int kDisplayWideCapacity = 48;

const char* const kCanDoTexts[] = {"receiveVstEvents", "receiveVstTimeInfo",
                                   "conformsToWindowRules", "bypass", "sizeWindow"};

// Formats the value as UTF-16 and narrows it to ASCII for the host. A unit of 128 or more becomes
// one space, so the columns keep their places, and the final copy is bounded by the host's own
// capacity.
void copyParamDisplay(PluginInstance& instance, int index, void* ptr)
{
    char16_t wide[kDisplayWideCapacity];
    {
        // The scope ends before the narrowing, which touches only local buffers.
        WriterScope scope(instance);
        paramDisplay(instance.settings, index, wide, kDisplayWideCapacity);
    }
    char narrow[kDisplayWideCapacity];
    int n = 0;
    for (; n < kDisplayWideCapacity - 1 && wide[n] != 0; ++n)
        narrow[n] = wide[n] < 128 ? static_cast<char>(wide[n]) : ' ';
    narrow[n] = '\0';
    copyHostText(ptr, narrow, kParamDisplayCapacity);
}

// Stores the announced rate and resets the engine only when the rate it runs at really changes.
// Rates up to and including 8000 become 48000. With the engine at 44100, a second 44100 differs by
// 0 and stages nothing; 48000 differs by 3900 and does.
void announceSampleRate(PluginInstance& instance, float rate)
{
    if (!(rate > 8000.0f)) rate = 48000.0f; // also catches NaN
    // +infinity is a rate above any the engine runs at, like 1e9; the stored
    // rate stays finite, so the JSON snapshot stays valid JSON.
    if (std::isinf(rate)) rate = static_cast<float>(kMaxSampleRate);
    WriterScope scope(instance);
    instance.sampleRate = rate;
    // Compare with the rate the engine can actually run at, so that a repeated
    // announcement of an out-of-range rate does not reset it every time.
    const double runnable = std::fmin(static_cast<double>(rate), kMaxSampleRate);
    if (std::fabs(runnable - engineSampleRate(instance.engine)) > 1.0) {
        stageSampleRate(instance.engine, rate);
        markEngineChanged(instance);
    }
}

VstRect* editorRectangle(PluginInstance& instance)
{
    const float s = instance.editor.editorScale;
    // The order is top, left, bottom, right, so the height comes before the width.
    instance.editor.editorRect = {0, 0, static_cast<int16_t>(editorPixelHeight(s)),
                                  static_cast<int16_t>(editorPixelWidth(s))};
    return &instance.editor.editorRect;
}

// The returned pointer stays valid until the instance's state text is built again or the instance
// ends; the host does not free it. The size is returned even when ptr is null.
intptr_t getChunk(PluginInstance& instance, void* ptr)
{
    WriterScope scope(instance);
    instance.chunkText = buildStateChunk(instance);
    if (ptr) *static_cast<const char**>(ptr) = instance.chunkText.data();
    return static_cast<intptr_t>(instance.chunkText.size());
}

intptr_t setChunk(PluginInstance& instance, intptr_t length, const void* ptr)
{
    // A negative length would turn into a huge size_t in the cast below.
    if (length < 0) return 0;
    return loadStateChunk(instance, static_cast<const char*>(ptr), static_cast<size_t>(length))
        ? 1 : 0;
}

// An exact, case-sensitive match with the list; unknown or null text answers no.
bool canDo(const char* text)
{
    if (!text) return false;
    for (const char* known : kCanDoTexts)
        if (std::strcmp(text, known) == 0) return true;
    return false;
}

// Virtual keys that are never Escape, whatever character comes with them.
bool isNamedNonEscapeKey(intptr_t vk)
{
    return vk == 1 || vk == 2 || vk == 4 || vk == 6 || vk == 7 || (vk >= 11 && vk <= 14)
        || vk == 17 || (vk >= 19 && vk <= 29) || vk == 33 || vk == 34;
}

// Escape closes an open vault before the editor's own key handling sees it. Otherwise the editor
// decides, and 0 tells the host that the key was not used, so that it can handle it itself. A
// repaint is asked for only when the key was used.
intptr_t keyDown(PluginInstance& instance, int32_t character, intptr_t virtualKey)
{
    // Escape is known by virtual key 6, or by character 27 when the virtual key does not name
    // another key. The test for 6 comes first, because isNamedNonEscapeKey lists 6 as well.
    const bool escape = virtualKey == 6 || (!isNamedNonEscapeKey(virtualKey) && character == 27);
    if (escape && instance.editor.vaultOpen) {
        instance.editor.vaultOpen = false;
        invalidateEditorWindow(instance);
        return 1;
    }
    if (!editorHostKey(instance, character, static_cast<int>(virtualKey), millisecondTicks())) return 0;
    invalidateEditorWindow(instance);
    return 1;
}

} // namespace

intptr_t dispatch(PluginInstance& instance, int32_t opcode, int32_t index, intptr_t value,
                  void* ptr, float opt)
{
    switch (opcode) {
    case kVstOpen: return 1;
    case kVstClose: return 1;
    case kVstSetProgram:
        // Clamped at full width before the cast to int: -1 gives program 0 and 200 gives 63, while
        // 4294967296 cast first would have wrapped to 0.
        setProgram(instance, static_cast<int>(std::clamp<intptr_t>(value, 0, kPresetCount - 1)));
        return 1;
    // A single atomic number, read without a WriterScope.
    case kVstGetProgram: return instance.currentProgram.load(std::memory_order_relaxed);
    case kVstSetProgramName: setProgramName(instance, static_cast<const char*>(ptr)); return 1;
    case kVstGetProgramName:
        if (ptr) copyHostText(ptr, currentProgramName(instance), kProgramNameCapacity);
        return 1;
    // Hosts print the label after the display text, which already carries the
    // unit ("+1.5 dB"), so the label stays empty.
    case kVstGetParamLabel: copyHostText(ptr, "", kParamLabelCapacity); return 1;
    case kVstGetParamDisplay:
        if (ptr) copyParamDisplay(instance, index, ptr);
        return 1;
    case kVstGetParamName: copyHostText(ptr, paramName(index), kParamNameCapacity); return 1;
    case kVstSetSampleRate: announceSampleRate(instance, opt); return 1;
    case kVstSetBlockSize: {
        WriterScope scope(instance);
        // Kept within 16 to 16384, so 0 becomes 16. Unlike a new sample rate, this stages nothing
        // in the engine.
        instance.blockSize = static_cast<int32_t>(std::clamp<intptr_t>(value, 16, 16384));
        return 1;
    }
    case kVstMainsChanged:
        // Only switching off acts: it stages a reset, so the engine does not carry old signal into
        // the next start. Switching on just answers 1.
        if (value == 0) {
            WriterScope scope(instance);
            stageReset(instance.engine);
            markEngineChanged(instance);
        }
        return 1;
    case kVstEditGetRect:
        if (!ptr) return 0;
        *static_cast<VstRect**>(ptr) = editorRectangle(instance);
        return 1;
    case kVstEditOpen: return openEditorWindow(instance, ptr) ? 1 : 0;
    case kVstEditClose: closeEditorWindow(instance); return 1;
    case kVstEditIdle: idleEditorWindow(instance); return 1;
    case kVstGetChunk: return getChunk(instance, ptr);
    case kVstSetChunk: return setChunk(instance, value, ptr);
    case kVstCanBeAutomated: return isValidParamId(index) ? 1 : 0;
    case kVstGetProgramNameIndexed:
        // Index 64 is refused with an empty name and 0; factoryPreset would clamp it and repeat
        // the last name, and a host that lists names until a 0 would miss the end.
        if (index < 0 || index >= kPresetCount) {
            copyHostText(ptr, "", kProgramNameCapacity);
            return 0;
        }
        copyHostText(ptr, kFactoryPresets[index].name, kProgramNameCapacity);
        return 1;
    case kVstGetPlugCategory: return kVstCategoryEffect;
    case kVstGetEffectName: copyHostText(ptr, kPluginName, kEffectNameCapacity); return 1;
    case kVstGetVendorString: copyHostText(ptr, kVendorName, kVendorStringCapacity); return 1;
    case kVstGetProductString: copyHostText(ptr, kPluginName, kProductStringCapacity); return 1;
    case kVstGetVendorVersion: return kVendorVersion;
    case kVstCanDo: return canDo(static_cast<const char*>(ptr)) ? 1 : 0;
    case kVstGetVstVersion: return kVstVersion;
    case kVstEditKeyDown: return keyDown(instance, index, value);
    default: return 0;
    }
}

} // namespace orvane
