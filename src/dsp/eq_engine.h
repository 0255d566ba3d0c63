// The DSP engine of one instance.
//
//   writer threads ──publish(EngineInputs)──▶ mailbox ──adopt at block start──▶ audio thread
//   (control, automation, editor; serialised by the instance)   (owns every coefficient and state)
//   audio thread ──relaxed atomics──▶ readouts, analyzer rings ──▶ editor thread
//
// The writer side keeps `control`, the newest record it published; the audio
// thread adopts the newest record at the start of each block and designs all
// coefficients itself, so coefficients have exactly one owner.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/analyzer.h"
#include "dsp/engine_readouts.h"
#include "dsp/engine_settings.h"
#include "dsp/kernel_level.h"
#include "dsp/latest_mailbox.h"

namespace orvane {

// The audio thread's coefficients and filter states, seen only by the engine's
// own files (dsp/engine_audio.h).
struct EngineAudio;

constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 384000.0;

// Everything the writer side hands to the audio thread, as one record.
struct EngineInputs {
    EngineSettings settings;
    double sampleRate = 48000.0;  // clamped to 8000..384000
    uint32_t resetSerial = 0;     // a change asks the audio thread to clear its state
};

struct EqEngine {
    EqEngine();  // allocates the audio thread's state, once
    ~EqEngine();
    EqEngine(const EqEngine&) = delete;
    EqEngine& operator=(const EqEngine&) = delete;

    EngineInputs control;                // writer side
    LatestMailbox<EngineInputs> mailbox; // writer -> audio
    std::unique_ptr<EngineAudio> audio;  // audio thread only
    EngineReadouts readouts;             // audio -> editor
    AnalyzerRings rings;                 // audio -> editor
    SpectrumAnalyzer spectrum;           // editor thread only
};

// Writer side (control, automation and editor threads, serialised).
// The audio thread applies each of these at the start of its next block.
void setSampleRate(EqEngine& engine, double hz);
void reset(EqEngine& engine);
void setEngineSettings(EqEngine& engine, const EngineSettings& settings);
double engineSampleRate(const EqEngine& engine);

// Writer side, staged: each changes only the record that the next
// publishControl hands over, so that several changes (a program change with
// its reset and all its values) reach the audio thread as one record.
void stageSampleRate(EqEngine& engine, double hz);
void stageReset(EqEngine& engine);
void stageSettings(EqEngine& engine, const EngineSettings& settings);
void publishControl(EqEngine& engine);

// Audio thread: processes `frames` samples; reads sample i of both inputs
// before writing sample i of the outputs, so in-place buffers are safe.
// Answers the largest |x| of the input over both channels (a NaN passed
// over, an infinity counted), 0 when nothing was processed.
float processBlock(EqEngine& engine, const float* inL, const float* inR, float* outL, float* outR,
                   int frames);

// Audio thread (or before audio starts): runs the engine's blocks through the
// kernels of a supported `level` instead of the best one. For tests and
// benchmarks; every level gives the same output.
void useKernelLevel(EqEngine& engine, KernelLevel level);

// Editor thread (holding the instance's writer lock, so that the settings it
// reads are not being written): responses designed from the writer-side
// settings into scratch sections, never from the audio thread's coefficients.
double bandResponseDb(const EqEngine& engine, int band, double hz, bool includeDynamic);
double compositeResponseDb(const EqEngine& engine, double hz, int routeFilter, bool includeDynamic);

// Editor thread: the four smoothed spectra (pre, post, mid, side).
void computeSpectrum(EqEngine& engine, float* pre, float* post, float* mid, float* side);

} // namespace orvane
