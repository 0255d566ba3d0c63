// Our own declaration of the VST 2.4 plug-in interface: the record a host
// keeps per instance, the host callback, and the opcodes we answer or send.
// This is the only file that knows the binary layout of the host boundary.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

struct VstEffectRecord;

using VstHostCallback = intptr_t (*)(VstEffectRecord* effect, int32_t opcode, int32_t index,
                                     intptr_t value, void* ptr, float opt);
using VstDispatcherProc = intptr_t (*)(VstEffectRecord* effect, int32_t opcode, int32_t index,
                                       intptr_t value, void* ptr, float opt);
using VstProcessProc = void (*)(VstEffectRecord* effect, float** inputs, float** outputs,
                                int32_t frames);
using VstProcessDoubleProc = void (*)(VstEffectRecord* effect, double** inputs, double** outputs,
                                      int32_t frames);
using VstSetParameterProc = void (*)(VstEffectRecord* effect, int32_t index, float value);
using VstGetParameterProc = float (*)(VstEffectRecord* effect, int32_t index);

// Field order and widths follow the published 2.4 layout (192 bytes on 64-bit).
struct VstEffectRecord {
    int32_t magic;
    VstDispatcherProc dispatcher;
    VstProcessProc process; // accumulating process in the 2.4 layout; we store processReplacing
    VstSetParameterProc setParameter;
    VstGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    VstProcessProc processReplacing;
    VstProcessDoubleProc processDoubleReplacing;
    char future[56];
};

static_assert(sizeof(void*) != 8 || sizeof(VstEffectRecord) == 192, "record layout");
static_assert(sizeof(void*) != 8 || offsetof(VstEffectRecord, object) == 96, "record layout");
static_assert(sizeof(void*) != 8 || offsetof(VstEffectRecord, processReplacing) == 120,
              "record layout");

constexpr int32_t fourCharCode(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24)
                                | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16)
                                | (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8)
                                | static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr int32_t kVstMagic = fourCharCode('V', 's', 't', 'P');

// Record flags.
constexpr int32_t kVstFlagHasEditor = 1;
constexpr int32_t kVstFlagCanReplace = 16;
constexpr int32_t kVstFlagProgramChunks = 32;

// Requests the host sends to the plug-in's dispatcher.
enum VstPluginOpcode : int32_t {
    kVstOpen = 0,
    kVstClose = 1,
    kVstSetProgram = 2,
    kVstGetProgram = 3,
    kVstSetProgramName = 4,
    kVstGetProgramName = 5,
    kVstGetParamLabel = 6,
    kVstGetParamDisplay = 7,
    kVstGetParamName = 8,
    kVstSetSampleRate = 10,
    kVstSetBlockSize = 11,
    kVstMainsChanged = 12,
    kVstEditGetRect = 13,
    kVstEditOpen = 14,
    kVstEditClose = 15,
    kVstEditIdle = 19,
    kVstGetChunk = 23,
    kVstSetChunk = 24,
    kVstCanBeAutomated = 26,
    kVstGetProgramNameIndexed = 29,
    kVstGetPlugCategory = 35,
    kVstSetBypass = 44,
    kVstGetEffectName = 45,
    kVstGetVendorString = 47,
    kVstGetProductString = 48,
    kVstGetVendorVersion = 49,
    kVstCanDo = 51,
    kVstGetVstVersion = 58,
    kVstEditKeyDown = 59,
};

// Requests the plug-in sends through the host callback.
enum VstHostOpcode : int32_t {
    kVstHostAutomate = 0,
    kVstHostSizeWindow = 15,
    kVstHostUpdateDisplay = 42,
    kVstHostBeginEdit = 43,
    kVstHostEndEdit = 44,
};

constexpr intptr_t kVstCategoryEffect = 1;

// The editor rectangle handed to the host.
struct VstRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

} // namespace orvane
