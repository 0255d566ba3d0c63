// The one write path of the parameters: the host's set-parameter, editor
// commits and state loads all end in setParamNormalized; whole-record changes
// (program change, undo, A/B) use applySettings. Writer threads only; the
// changes reach the audio thread when the outermost WriterScope ends.
#pragma once

#include "plugin/plugin_instance.h"

namespace orvane {

// x as a stored normalised value: non-finite becomes 0, then clamped to 0..1.
float sanitizedNormalized(float x);

// Stores x (sanitised) as the parameter's normalised value and converts it
// into its one settings field. Invalid ids change nothing.
void setParamNormalized(PluginInstance& instance, int id, float x);

// The same for the holder of the writer lock, with x already sanitised and id
// valid. A value handed over for id before this write is dropped: this write
// is newer.
void applyParameterLocked(PluginInstance& instance, int id, float x);

// For the holder of the writer lock, with id valid: stores a plain value
// (plugin/params.h) into the parameter's settings field and reports the
// normalised value that field now has; the write of a host that stores plain
// values. A non-finite value changes nothing. A value handed over for id
// before this write is dropped.
void applyPlainLocked(PluginInstance& instance, int id, float plain);

// Recomputes all 90 normalised values from `settings`; never touches settings.
void refreshParamValues(PluginInstance& instance);

// Replaces `settings` whole and refreshes the normalised values.
void applySettings(PluginInstance& instance, const EngineSettings& settings);

// Any thread: the normalised value of a parameter; 0 for invalid ids.
float paramValue(const PluginInstance& instance, int id);

} // namespace orvane
