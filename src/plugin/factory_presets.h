// The 64 factory presets ("VAULT"), which are also the host's 64 programs.
#pragma once

#include <cstdint>

namespace orvane {

constexpr int kPresetCount = 64;
constexpr int kCategoryCount = 10;

// One band of a preset; the codes and units are those of BandSettings.
// A band preset has no solo: every program change starts un-soloed.
struct BandPreset {
    int32_t on;
    int32_t shape;
    int32_t route;
    int32_t slope;
    float freq;   // Hz
    float gain;   // dB
    float q;
    float dyn;    // dB
    float thresh; // dB
};

struct FactoryPreset {
    const char* name;
    int32_t category;         // 0..9
    const char* description;  // one line, shown by the preset browser
    int32_t character;        // Character code
    float scale;              // 1.0 in every factory preset
    BandPreset bands[8];
};

// The constant table, in program order.
extern const FactoryPreset kFactoryPresets[kPresetCount];

// Browser label of a category ("01 // MASTER BUS"); "" outside 0..9.
const char* presetCategoryLabel(int category);

// The preset of a program number clamped to 0..63.
const FactoryPreset& factoryPreset(int program);

} // namespace orvane
