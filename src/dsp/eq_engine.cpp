#include "dsp/eq_engine.h"

#include <algorithm>
#include <cmath>

namespace orvane {

void setSampleRate(EqEngine& engine, double hz)
{
    engine.control.sampleRate =
        std::isfinite(hz) ? std::clamp(hz, kMinSampleRate, kMaxSampleRate) : 48000.0;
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

void processBlock(EqEngine& engine, const float* inL, const float* inR, float* outL, float* outR,
                  int frames)
{
    if (frames <= 0 || !inL || !inR || !outL || !outR) return;
    if (adoptLatest(engine.mailbox)) engine.audio.current = adopted(engine.mailbox);
    for (int i = 0; i < frames; ++i) {
        float l = inL[i];
        float r = inR[i];
        outL[i] = std::isfinite(l) ? l : 0.0f;
        outR[i] = std::isfinite(r) ? r : 0.0f;
    }
}

} // namespace orvane
