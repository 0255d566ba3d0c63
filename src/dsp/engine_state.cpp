/*
 * Brings the audio thread's coefficients and filter states in line with the newest published
 * record. adoptInputs drives the rest: a new rate or a new reset serial clears the state, then the
 * bands are redesigned from the record's settings.
 */
#include "dsp/engine_state.h"

#include <cmath>

namespace orvane {

// The band coefficients still belong to the old rate afterwards, so recomputeBands has to follow.
void applySampleRate(EngineAudio& audio, EngineReadouts& readouts, double fs)
{
    audio.fs = fs;
    audio.autoGainCoeffs = designAutoGain(fs);
    audio.timing = designDynamicsTiming(fs);
    resetAudioState(audio, readouts);
}

void resetAudioState(EngineAudio& audio, EngineReadouts& readouts)
{
    for (BandRuntime& band : audio.bands) clearBandState(band);
    discardBlockPlan(audio.plan); // its runs hold states in their lanes
    audio.wetUp = audio.dryUp = StereoUpsampler{};
    audio.wetDown = audio.dryDown = StereoDownsampler{};
    audio.character = CharacterState{};
    resetAutoGain(audio.autoGain);
    audio.sampleCounter = 0;

    readouts.peakInL.store(0.0f, std::memory_order_relaxed);
    readouts.peakInR.store(0.0f, std::memory_order_relaxed);
    readouts.peakOutL.store(0.0f, std::memory_order_relaxed);
    readouts.peakOutR.store(0.0f, std::memory_order_relaxed);
    readouts.autoGainDb.store(0.0f, std::memory_order_relaxed);
    for (auto& gain : readouts.dynGainDb) gain.store(0.0f, std::memory_order_relaxed);
}

void recomputeBands(EngineAudio& audio, const EngineSettings& settings)
{
    // With natPhase on, a 48 kHz host gets bands designed for 96 kHz, while their detector and
    // solo filters stay at the host rate.
    const double designRate = settings.natPhase ? 2.0 * audio.fs : audio.fs;
    audio.soloActive = false;
    for (int b = 0; b < kBandCount; ++b) {
        const BandSettings& s = settings.bands[b];
        BandRuntime& band = audio.bands[b];
        band.design = prepareBandDesign(s, designRate);
        // Designs with the band's present dynamic offset, so new settings alone don't drop it.
        redesignBand(band, s, settings.scale, band.dynOffsetDb, settings.tight != 0);
        band.detector = designDetectorBandPass(s, audio.fs);
        band.solo = designSoloBandPass(s, audio.fs);
        if (s.on && s.solo) audio.soloActive = true;
    }
}

const EngineSettings& adoptInputs(EqEngine& engine)
{
    if (adoptLatest(engine.mailbox)) {
        const EngineInputs& in = adopted(engine.mailbox);
        EngineAudio& audio = *engine.audio;
        // A rate change already clears everything, hence the else. Several resets between two
        // blocks, say serial 3 to 5, clear once.
        if (in.sampleRate != audio.fs) applySampleRate(audio, engine.readouts, in.sampleRate);
        else if (in.resetSerial != audio.resetSerial) resetAudioState(audio, engine.readouts);
        audio.resetSerial = in.resetSerial;
        recomputeBands(audio, in.settings);
        audio.plan.stale = true;
    }
    return adopted(engine.mailbox).settings;
}

} // namespace orvane
