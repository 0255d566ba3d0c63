// The one write path of the parameters: the host's set-parameter, editor
// commits and state loads all end in setParamNormalized; whole-record changes
// (program change, undo, A/B) use applySettings. Writer threads only.
#pragma once

#include "plugin/plugin_instance.h"

namespace orvane {

// Stores x (non-finite becomes 0, then clamped to 0..1) as the parameter's
// normalised value, converts it into its one settings field and hands the
// whole settings to the engine. Invalid ids change nothing.
void setParamNormalized(PluginInstance& instance, int id, float x);

// Recomputes all 90 normalised values from `settings`; never touches settings.
void refreshParamValues(PluginInstance& instance);

// Replaces `settings` whole, refreshes the normalised values and hands the
// settings to the engine.
void applySettings(PluginInstance& instance, const EngineSettings& settings);

// Any thread: the normalised value of a parameter; 0 for invalid ids.
float paramValue(const PluginInstance& instance, int id);

} // namespace orvane
