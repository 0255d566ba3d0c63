// The audio thread's state of the engine: every coefficient and every filter
// state. Nothing here is touched by any other thread.
#pragma once

#include <cstdint>

#include "dsp/auto_gain.h"
#include "dsp/band_runtime.h"
#include "dsp/dynamics.h"
#include "dsp/engine_settings.h"
#include "dsp/halfband.h"
#include "dsp/shaper.h"

namespace orvane {

struct EngineAudio {
    double fs = 48000.0;
    double designRate = 96000.0;  // fs, doubled in NAT 2X
    uint32_t resetSerial = 0;     // the last reset request applied
    uint32_t sampleCounter = 0;   // processed, non-bypassed samples
    bool soloActive = false;

    BandRuntime bands[kBandCount];
    DynamicsTiming timing;

    // NAT 2X: the wet path's half-band pair and the dry path's twin.
    HalfbandUpsampler upL, upR;
    HalfbandDownsampler downL, downR;
    HalfbandUpsampler dryUpL, dryUpR;
    HalfbandDownsampler dryDownL, dryDownR;

    CharacterState character;
    AutoGainCoeffs autoGainCoeffs;
    AutoGainState autoGain;
};

} // namespace orvane
