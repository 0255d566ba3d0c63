// What the LV2 plug-in and its UI agree on: the URIs, the port numbering and
// how the UI reaches the plug-in instance it shows. Both halves live in the
// one binary of the "OrvaneEQ.lv2" bundle.
#pragma once

#include <cstdint>

#include "plugin/params.h"

namespace orvane::lv2 {

constexpr const char* kPluginUri = "https://orvane.audio/plugins/OrvaneEQ";
constexpr const char* kUiUri = "https://orvane.audio/plugins/OrvaneEQ#ui";
// A factory program's preset is kPresetUriPrefix followed by its number, 1 to 64.
constexpr const char* kPresetUriPrefix = "https://orvane.audio/plugins/OrvaneEQ/presets/";
constexpr const char* kStateChunkUri = "https://orvane.audio/plugins/OrvaneEQ#chunk";
constexpr const char* kBundleName = "OrvaneEQ.lv2";
constexpr const char* kBinaryName = "OrvaneEQ.so";

// Ports: the parameters first, at their own ids, so port index == parameter
// id; their values are the parameters' plain values (Hz, dB, Q, choice
// indices, 0 or 1 for switches), never the host's normalised ones.
constexpr uint32_t kFirstParamPort = 0;
constexpr uint32_t kAudioInLeft = kParamCount;      // 90
constexpr uint32_t kAudioInRight = kParamCount + 1;  // 91
constexpr uint32_t kAudioOutLeft = kParamCount + 2;  // 92
constexpr uint32_t kAudioOutRight = kParamCount + 3; // 93
// Control outputs after the audio ports: output peaks (linear), the
// auto-gain read-out (dB), then each band's dynamic gain (dB).
constexpr uint32_t kPeakOutLeft = kParamCount + 4;
constexpr uint32_t kPeakOutRight = kParamCount + 5;
constexpr uint32_t kAutoGainDb = kParamCount + 6;
constexpr uint32_t kFirstDynamicGainPort = kParamCount + 7; // 8 ports
// The latency the plug-in reports (lv2:reportsLatency): always 0 frames.
constexpr uint32_t kLatencyPort = kFirstDynamicGainPort + 8;
constexpr uint32_t kPortCount = kLatencyPort + 1;

} // namespace orvane::lv2

namespace orvane {

struct PluginInstance;

namespace lv2 {

// The instance behind an LV2 plug-in handle of this binary (what the host
// hands the UI through instance access), or null. Any thread; the instance
// lives until the host's cleanup.
PluginInstance* pluginInstanceOf(void* handle);

} // namespace lv2
} // namespace orvane
