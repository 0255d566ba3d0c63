// Program changes: the host's 64 programs are the factory presets.
#pragma once

#include <string>

#include "plugin/plugin_instance.h"

namespace orvane {

// Loads factory preset n (clamped to 0..63) over the default settings, clears
// the engine's audio state and applies the result. The host is not notified.
void setProgram(PluginInstance& instance, int n);

// Renames the current program to the first 23 characters of `name`; a missing
// or empty name changes nothing.
void setProgramName(PluginInstance& instance, const char* name);

// The name reported to the host: the program name, or the preset's own name
// when the program name is empty.
std::string currentProgramName(PluginInstance& instance);

// The settings a program change builds from preset n.
EngineSettings presetSettings(int n);

} // namespace orvane
