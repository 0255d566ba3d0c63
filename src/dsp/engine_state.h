// The audio thread's life-cycle operations on its own state.
#pragma once

#include "dsp/engine_audio.h"
#include "dsp/eq_engine.h"

namespace orvane {

// Stores the rate, recomputes the rate-dependent constants (auto-gain
// weighting and smoothing, detector timing) and clears all audio state.
void applySampleRate(EngineAudio& audio, EngineReadouts& readouts, double fs);

// Clears every filter, envelope, offset, oversampler and output-stage state,
// the sample counter, the meters and the readouts. Coefficients survive.
void resetAudioState(EngineAudio& audio, EngineReadouts& readouts);

// Redesigns all eight bands, their detector and solo band-passes, and the
// solo flag, from `settings`; filter state is never touched.
void recomputeBands(EngineAudio& audio, const EngineSettings& settings);

// At the start of a block: adopts the newest published record, applying a new
// rate or a reset request first. Answers the settings to run the block on.
const EngineSettings& adoptInputs(EqEngine& engine);

} // namespace orvane
