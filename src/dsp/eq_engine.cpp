#include "dsp/eq_engine.h"

#include <algorithm>
#include <cmath>

#include "dsp/engine_state.h"

namespace orvane {

EqEngine::EqEngine()
{
    clearAnalyzerRings(rings);
    initSpectrumAnalyzer(spectrum);
    applySampleRate(audio, readouts, control.sampleRate);
    recomputeBands(audio, control.settings);
}

void setSampleRate(EqEngine& engine, double hz)
{
    engine.control.sampleRate =
        std::isfinite(hz) ? std::clamp(hz, kMinSampleRate, kMaxSampleRate) : 48000.0;
    ++engine.control.resetSerial; // a rate announcement clears the audio state even at the same rate
    publish(engine.mailbox, engine.control);
}

void reset(EqEngine& engine)
{
    ++engine.control.resetSerial;
    publish(engine.mailbox, engine.control);
}

void setEngineSettings(EqEngine& engine, const EngineSettings& settings)
{
    engine.control.settings = settings;
    publish(engine.mailbox, engine.control);
}

double engineSampleRate(const EqEngine& engine) { return engine.control.sampleRate; }

void computeSpectrum(EqEngine& engine, float* pre, float* post, float* mid, float* side)
{
    computeSpectrum(engine.rings, engine.spectrum, engine.control.sampleRate, pre, post, mid, side);
}

} // namespace orvane
