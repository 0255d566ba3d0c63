/*
 * Changes and names the current program inside a WriterScope, so a change of program reaches the
 * engine as one record.
 */
#include "plugin/programs.h"

#include <algorithm>
#include <cstring>

#include "plugin/factory_presets.h"
#include "plugin/parameter_writes.h"
#include "plugin/writer_scope.h"

namespace orvane {

constexpr size_t kProgramNameMax = 23;

void setProgram(PluginInstance& instance, int n)
{
    // Out-of-range numbers select the first or last preset.
    const int program = std::clamp(n, 0, kPresetCount - 1);
    WriterScope scope(instance);
    instance.currentProgram.store(program, std::memory_order_relaxed);
    instance.programName = factoryPreset(program).name;
    instance.editor.vaultCategory.store(factoryPreset(program).category, std::memory_order_relaxed);
    const EngineSettings settings = presetSettings(program);
    // Must stay in the same scope as applySettings, or the reset and the settings could be
    // published apart.
    stageReset(instance.engine); // published with the new settings, as one record
    applySettings(instance, settings);
}

void setProgramName(PluginInstance& instance, const char* name)
{
    if (!name || !*name) return;
    WriterScope scope(instance);
    // Keeps at most 23 bytes and reads no further into name.
    instance.programName.assign(name, strnlen(name, kProgramNameMax));
}

std::string currentProgramName(PluginInstance& instance)
{
    // Held until the returned string has been built, so no writer changes programName during the
    // copy.
    WriterScope scope(instance);
    if (!instance.programName.empty()) return instance.programName;
    return factoryPreset(instance.currentProgram.load(std::memory_order_relaxed)).name;
}

} // namespace orvane
