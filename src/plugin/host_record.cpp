/*
 * Stands between the host and the plug-in. Each entry finds its instance from the record and
 * answers neutrally when there is none. The dispatcher, block and set-parameter work runs in the
 * fault guard; after a caught fault the writer lock is put back first, then the shield is tripped,
 * then the entry returns its fallback.
 */
#include "plugin/host_record.h"

#include "plugin/dispatcher.h"
#include "plugin/factory_presets.h"
#include "plugin/guarded_entry.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "plugin/process_entry.h"
#include "shield/fault_injection.h"
#include "shield/host_shield.h"

namespace orvane {

namespace {

constexpr int32_t kUniqueId = fourCharCode('O', 'r', 'E', 'Q');
constexpr int32_t kRecordVersion = 1110;

intptr_t recordDispatcher(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value,
                          void* ptr, float opt)
{
    // Close stays outside the guard, which goes back to the instance after a fault, while this
    // call destroys it.
    if (opcode == kVstClose) {
        if (effect) destroyPluginInstance(effect);
        return 1;
    }
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return 0;
    intptr_t result = 0;
    if (runInstanceGuarded(*instance, "VSTDispatcher", [&] {
            injectFaultIfArmed(GuardedEntry::Dispatcher, effect);
            result = dispatch(*instance, opcode, index, value, ptr, opt);
        }))
        return result;
    tripShield(*instance);
    return 0;
}

void recordProcess(VstEffectRecord* effect, float** inputs, float** outputs, int32_t frames)
{
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return;
    if (runInstanceGuarded(*instance, "ProcessReplacing", [&] {
            injectFaultIfArmed(GuardedEntry::ProcessReplacing, effect);
            processHostBlock(*instance, inputs, outputs, frames);
        }))
        return;
    tripShield(*instance);
    // The work may have stopped partway through the outputs, so the same buffers and frame count
    // are handed on for a fallback block.
    deliverFaultedBlock(inputs, outputs, frames);
}

void recordSetParameter(VstEffectRecord* effect, int32_t index, float value)
{
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return;
    if (runInstanceGuarded(*instance, "SetParameter", [&] {
            injectFaultIfArmed(GuardedEntry::SetParameter, effect);
            setParameterFromHost(*instance, index, value);
        }))
        return;
    tripShield(*instance);
}

// Needs neither guard nor lock: it loads one atomic, and paramValue answers 0 for an index out of
// range.
float recordGetParameter(VstEffectRecord* effect, int32_t index)
{
    PluginInstance* instance = instanceOf(effect);
    return instance ? paramValue(*instance, index) : 0.0f;
}

} // namespace

void fillEffectRecord(VstEffectRecord& record, PluginInstance* instance)
{
    record.magic = kVstMagic;
    record.dispatcher = recordDispatcher;
    record.process = recordProcess;
    record.processReplacing = recordProcess;
    // Null matches the flags below, which announce no double-precision processing.
    record.processDoubleReplacing = nullptr;
    record.setParameter = recordSetParameter;
    record.getParameter = recordGetParameter;
    record.numPrograms = kPresetCount;
    record.numParams = kParamCount;
    record.numInputs = 2;
    record.numOutputs = 2;
    // With program chunks announced, the host saves state as a block through the dispatcher
    // instead of parameter by parameter.
    record.flags = kVstFlagHasEditor | kVstFlagCanReplace | kVstFlagProgramChunks;
    record.initialDelay = 0;
    record.object = instance;
    record.user = instance;
    record.uniqueID = kUniqueId;
    record.version = kRecordVersion;
}

} // namespace orvane
