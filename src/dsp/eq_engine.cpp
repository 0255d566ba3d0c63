/*
 * Collects changes in the writer-side control record and hands it over whole through the mailbox;
 * the direct setters stage and publish at once, so they also carry along whatever was staged
 * before.
 */
#include "dsp/eq_engine.h"

#include <algorithm>
#include <cmath>

#include "dsp/engine_audio.h"
#include "dsp/engine_state.h"

namespace orvane {

EqEngine::EqEngine() : audio(std::make_unique<EngineAudio>())
{
    clearAnalyzerRings(rings);
    initSpectrumAnalyzer(spectrum);
    // Starting from the control defaults gives the audio thread designed bands before the first
    // publish.
    applySampleRate(*audio, readouts, control.sampleRate);
    recomputeBands(*audio, control.settings);
}

EqEngine::~EqEngine() = default;

void stageSampleRate(EqEngine& engine, double hz)
{
    // NaN has to be caught before the clamp, which would pass it through; 4000 becomes 8000.
    engine.control.sampleRate =
        std::isfinite(hz) ? std::clamp(hz, kMinSampleRate, kMaxSampleRate) : 48000.0;
    ++engine.control.resetSerial; // a rate announcement clears the audio state even at the same rate
}

// Being a count, the request survives when a newer record overtakes one not yet adopted.
void stageReset(EqEngine& engine) { ++engine.control.resetSerial; }

void stageSettings(EqEngine& engine, const EngineSettings& settings)
{
    engine.control.settings = settings;
}

void publishControl(EqEngine& engine) { publish(engine.mailbox, engine.control); }

void setSampleRate(EqEngine& engine, double hz)
{
    stageSampleRate(engine, hz);
    publishControl(engine);
}

void reset(EqEngine& engine)
{
    stageReset(engine);
    publishControl(engine);
}

void setEngineSettings(EqEngine& engine, const EngineSettings& settings)
{
    stageSettings(engine, settings);
    publishControl(engine);
}

double engineSampleRate(const EqEngine& engine) { return engine.control.sampleRate; }

void computeSpectrum(EqEngine& engine, float* pre, float* post, float* mid, float* side)
{
    computeSpectrum(engine.rings, engine.spectrum, engine.control.sampleRate, pre, post, mid, side);
}

} // namespace orvane
