// The DSP engine of one instance.
//
//   writer threads ──publish(EngineInputs)──▶ mailbox ──adopt at block start──▶ audio thread
//   (control, automation, editor; serialised by the instance)      (owns every coefficient and state)
//
// The writer side keeps `control`, the newest record it published; the audio
// thread adopts the newest record at the start of each block and designs its
// coefficients itself, so coefficients have exactly one owner.
#pragma once

#include <cstdint>

#include "dsp/engine_settings.h"
#include "dsp/latest_mailbox.h"

namespace orvane {

constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 384000.0;

// Everything the writer side hands to the audio thread, as one record.
struct EngineInputs {
    EngineSettings settings;
    double sampleRate = 48000.0;  // clamped to 8000..384000
    uint32_t resetSerial = 0;     // a change asks the audio thread to clear its state
};

// Audio-thread state.
struct EngineAudio {
    EngineInputs current;  // the record the audio thread runs on
};

struct EqEngine {
    EngineInputs control;                // writer side
    LatestMailbox<EngineInputs> mailbox; // writer -> audio
    EngineAudio audio;                   // audio thread only
};

// Writer side (control, automation and editor threads, serialised).
void setSampleRate(EqEngine& engine, double hz);
void reset(EqEngine& engine);
void setEngineSettings(EqEngine& engine, const EngineSettings& settings);
double engineSampleRate(const EqEngine& engine);

// Audio thread: processes `frames` samples; reads sample i of both inputs
// before writing sample i of the outputs, so in-place buffers are safe.
void processBlock(EqEngine& engine, const float* inL, const float* inR, float* outL, float* outR,
                  int frames);

} // namespace orvane
