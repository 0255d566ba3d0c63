// The audio entry of the engine: adopt the newest settings, rebuild the plan
// when they changed, run the block through the kernels of this engine's
// level (block_driver.h) and update the readouts.
#include <algorithm>

#include "dsp/chunk_peaks.h"
#include "dsp/engine_state.h"
#include "dsp/eq_engine.h"

namespace orvane {

namespace {

constexpr float kMeterDecay = 0.84f; // per block, not per unit of time

void updateMeter(std::atomic<float>& meter, float blockPeak)
{
    const float decayed = meter.load(std::memory_order_relaxed) * kMeterDecay;
    meter.store(std::max(decayed, blockPeak), std::memory_order_relaxed);
}

} // namespace

float processBlock(EqEngine& engine, const float* inL, const float* inR, float* outL, float* outR,
                   int frames)
{
    if (frames <= 0 || !inL || !inR || !outL || !outR) return 0.0f;
    const EngineSettings& s = adoptInputs(engine);
    EngineAudio& audio = *engine.audio;
    BlockPlan& plan = audio.plan;
    if (plan.stale) buildBlockPlan(plan, audio, engine.readouts, s, audio.kernels->runWidth, audio.kernels->width);

    ChunkPeaks peaks;
    audio.kernels->processFrames(engine, inL, inR, outL, outR, frames, peaks);

    engine.readouts.autoGainDb.store(plan.match ? autoGainReadoutDb(audio.autoGain) : 0.0f,
                                     std::memory_order_relaxed);
    updateMeter(engine.readouts.peakInL, peaks.inL);
    updateMeter(engine.readouts.peakInR, peaks.inR);
    updateMeter(engine.readouts.peakOutL, peaks.outL);
    updateMeter(engine.readouts.peakOutR, peaks.outR);
    return peaks.hostIn;
}

void useKernelLevel(EqEngine& engine, KernelLevel level)
{
    engine.audio->kernels = &engineKernels(level);
    engine.audio->plan.stale = true;
}

} // namespace orvane
