// What the audio thread shows the editor, written and read with relaxed
// atomics.
#pragma once

#include <atomic>

#include "dsp/engine_settings.h"

namespace orvane {

// A stale view only affects the display.
struct EngineReadouts {
    std::atomic<float> peakInL{0.0f};
    std::atomic<float> peakInR{0.0f};
    std::atomic<float> peakOutL{0.0f};
    std::atomic<float> peakOutR{0.0f};
    std::atomic<float> dynGainDb[kBandCount] = {};
    std::atomic<float> autoGainDb{0.0f};
};

} // namespace orvane
