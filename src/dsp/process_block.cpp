// The block driver. Each block is taken in chunks, and each chunk through
// passes: sanitise the input, upsample (NAT 2X), the bands in chain order,
// then per frame downsample, character, MATCH, the phase-matched dry/wet
// blend and output gain, and finally output, analyzer capture and meters.
//
// Bands only feed forward, so running band by band over a chunk computes
// exactly what running each sample through all bands computes; it lets the
// stereo sections of static bands run as wavefronts (stereo_wavefront.h).
#include <algorithm>
#include <cmath>

#include "dsp/band_chain.h"
#include "dsp/engine_state.h"
#include "dsp/eq_engine.h"

namespace orvane {

namespace {

constexpr float kMeterDecay = 0.84f; // per block, not per unit of time

// The band's live sections on one pair, with the route known at compile time.
template <int Route>
ORVANE_HOT Double2 runRoutedSections(BandRuntime& band, Double2 x)
{
    if (Route != kRouteStereo || __builtin_expect(band.anyBypassed, 0))
        return runBandSections(band, Route, x);
    return runStereoSections(band, x);
}

// One band over the chunk, sample by sample. In NAT 2X the signal holds two
// sub-samples per frame; the detector runs on the first of each frame only.
template <bool Nat2x, int Route>
ORVANE_HOT void runBandStage(const BlockPlan& plan, const ChainStage& stage, Double2* signal,
                             int frames, uint32_t counter)
{
    BandRuntime& band = *stage.band;
    constexpr int kSub = Nat2x ? 2 : 1;
    const bool dynamic = stage.dynamic;
    for (int f = 0; f < frames; ++f) {
        Double2* x = signal + kSub * f;
        if (dynamic) {
            followDetector(band, *plan.timing, detectorInput<Route>(x[0]));
            if (((counter + static_cast<uint32_t>(f)) & plan.phaseMask) == 0)
                updateDynamicOffset(band, *stage.settings, plan.design, *stage.display);
        }
        x[0] = runRoutedSections<Route>(band, x[0]);
        if (Nat2x) x[1] = runRoutedSections<Route>(band, x[1]);
    }
}

template <bool Nat2x>
ORVANE_HOT void runBandStage(const BlockPlan& plan, const ChainStage& stage, Double2* signal,
                             int frames, uint32_t counter)
{
    switch (stage.route) {
    case kRouteMid: runBandStage<Nat2x, kRouteMid>(plan, stage, signal, frames, counter); break;
    case kRouteSide: runBandStage<Nat2x, kRouteSide>(plan, stage, signal, frames, counter); break;
    case kRouteLeft: runBandStage<Nat2x, kRouteLeft>(plan, stage, signal, frames, counter); break;
    case kRouteRight: runBandStage<Nat2x, kRouteRight>(plan, stage, signal, frames, counter); break;
    default: runBandStage<Nat2x, kRouteStereo>(plan, stage, signal, frames, counter); break;
    }
}

template <bool Nat2x>
ORVANE_HOT void runChain(EngineAudio& audio, int frames, uint32_t counter)
{
    ChunkScratch& scratch = audio.scratch;
    const BlockPlan& plan = audio.plan;
    const int length = Nat2x ? 2 * frames : frames;
    for (int k = 0; k < plan.stageCount; ++k) {
        const ChainStage& stage = plan.stages[k];
        if (stage.run) runWavefront(*stage.run, scratch.signal, length, scratch.backup);
        else runBandStage<Nat2x>(plan, stage, scratch.signal, frames, counter);
    }
}

inline float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

struct Peaks {
    float inL = 0.0f, inR = 0.0f, outL = 0.0f, outR = 0.0f;
};

// Non-finite input becomes 0; input peaks.
void readInput(ChunkScratch& scratch, const float* inL, const float* inR, int frames, Peaks& peaks)
{
    for (int i = 0; i < frames; ++i) {
        const float l = finiteOrZero(inL[i]);
        const float r = finiteOrZero(inR[i]);
        scratch.inL[i] = l;
        scratch.inR[i] = r;
        peaks.inL = std::max(peaks.inL, std::fabs(l));
        peaks.inR = std::max(peaks.inR, std::fabs(r));
    }
}

// Character, MATCH, blend against `dry` and output gain, for one frame; a
// non-finite result becomes 0.
ORVANE_HOT void outputStage(EngineAudio& audio, int i, Double2 wet, float dryL, float dryR)
{
    const BlockPlan& plan = audio.plan;
    ChunkScratch& scratch = audio.scratch;
    float wetL = static_cast<float>(wet[0]);
    float wetR = static_cast<float>(wet[1]);
    const int character = plan.settings->character;
    if (character != kCharacterClean) characterStage(character, audio.character, wetL, wetR);
    if (plan.match)
        autoGainStep(audio.autoGainCoeffs, audio.autoGain, scratch.inL[i], scratch.inR[i], wetL, wetR);
    scratch.outL[i] = finiteOrZero(((wetL - dryL) * plan.mix + dryL) * plan.gOut);
    scratch.outR[i] = finiteOrZero(((wetR - dryR) * plan.mix + dryR) * plan.gOut);
}

// Output, analyzer capture and output peaks.
void writeOutput(EqEngine& engine, float* outL, float* outR, int frames, Peaks& peaks)
{
    ChunkScratch& scratch = engine.audio.scratch;
    for (int i = 0; i < frames; ++i) {
        outL[i] = scratch.outL[i];
        outR[i] = scratch.outR[i];
        peaks.outL = std::max(peaks.outL, std::fabs(scratch.outL[i]));
        peaks.outR = std::max(peaks.outR, std::fabs(scratch.outR[i]));
    }
    captureAnalyzerSamples(engine.rings, scratch.inL, scratch.inR, scratch.outL, scratch.outR, frames);
}

// True when the wet and the dry upsampler hold the same state: fed the same
// input they then give the same sub-samples, so one computation serves both.
// They differ only after a solo fed the dry side alone, until a reset.
inline bool upsamplersAgree(const StereoUpsampler& a, const StereoUpsampler& b)
{
    for (int k = 0; k < 3; ++k) {
        const Mask2 same = (a.p0.x1[k] == b.p0.x1[k]) & (a.p0.y1[k] == b.p0.y1[k])
            & (a.p1.x1[k] == b.p1.x1[k]) & (a.p1.y1[k] == b.p1.y1[k]);
        if (!(same[0] & same[1])) return false;
    }
    return true;
}

// NAT 2X: the input to sub-samples for the chain, and through the dry path.
ORVANE_HOT void upsampleChunk(EngineAudio& audio, int frames)
{
    ChunkScratch& scratch = audio.scratch;
    const bool shared = upsamplersAgree(audio.wetUp, audio.dryUp);
    for (int i = 0; i < frames; ++i) {
        const Double2 x = {scratch.inL[i], scratch.inR[i]};
        Double2 sub0, sub1;
        upsample(audio.halfband, audio.wetUp, x, sub0, sub1);
        scratch.signal[2 * i] = sub0;
        scratch.signal[2 * i + 1] = sub1;
        if (!shared) upsample(audio.halfband, audio.dryUp, x, sub0, sub1);
        scratch.dry[i] = downsample(audio.halfband, audio.dryDown, sub0, sub1);
    }
    if (shared) audio.dryUp = audio.wetUp;
}

template <bool Nat2x>
ORVANE_HOT void processChunk(EngineAudio& audio, int frames)
{
    ChunkScratch& scratch = audio.scratch;
    if (Nat2x) {
        upsampleChunk(audio, frames);
    } else {
        for (int i = 0; i < frames; ++i) scratch.signal[i] = Double2{scratch.inL[i], scratch.inR[i]};
    }
    const uint32_t counter = audio.sampleCounter;
    audio.sampleCounter += static_cast<uint32_t>(frames);
    runChain<Nat2x>(audio, frames, counter);

    for (int i = 0; i < frames; ++i) {
        if (Nat2x) {
            const Double2 wet =
                downsample(audio.halfband, audio.wetDown, scratch.signal[2 * i], scratch.signal[2 * i + 1]);
            outputStage(audio, i, wet, static_cast<float>(scratch.dry[i][0]), static_cast<float>(scratch.dry[i][1]));
        } else {
            outputStage(audio, i, scratch.signal[i], scratch.inL[i], scratch.inR[i]);
        }
    }
}

void processBandsBaseline(EngineAudio& audio, int frames)
{
    if (audio.plan.nat2x) processChunk<true>(audio, frames);
    else processChunk<false>(audio, frames);
}

// The same passes with VEX encoding where the processor has it (simd.h).
ORVANE_AVX void processBandsAvx(EngineAudio& audio, int frames)
{
    if (audio.plan.nat2x) processChunk<true>(audio, frames);
    else processChunk<false>(audio, frames);
}

void processBands(EngineAudio& audio, int frames)
{
    if (cpuHasAvx()) processBandsAvx(audio, frames);
    else processBandsBaseline(audio, frames);
}

// While a band is soloed: the listen pair replaces the chain and the
// oversampler; the dry path's upsamplers keep running for a partial mix.
void processSoloChunk(EngineAudio& audio, int frames)
{
    ChunkScratch& scratch = audio.scratch;
    audio.sampleCounter += static_cast<uint32_t>(frames);
    for (int i = 0; i < frames; ++i) {
        const Double2 x = {scratch.inL[i], scratch.inR[i]};
        const Double2 wet = soloListen(audio.bands, *audio.plan.settings, x);
        if (audio.plan.mix < 0.999f) {
            Double2 unused0, unused1;
            upsample(audio.halfband, audio.dryUp, x, unused0, unused1);
        }
        outputStage(audio, i, wet, scratch.inL[i], scratch.inR[i]);
    }
}

// Bypass: the input as it came; meters and analyzer keep running.
void processBypassChunk(ChunkScratch& scratch, int frames)
{
    std::copy(scratch.inL, scratch.inL + frames, scratch.outL);
    std::copy(scratch.inR, scratch.inR + frames, scratch.outR);
}

void updateMeter(std::atomic<float>& meter, float blockPeak)
{
    const float decayed = meter.load(std::memory_order_relaxed) * kMeterDecay;
    meter.store(std::max(decayed, blockPeak), std::memory_order_relaxed);
}

} // namespace

void processBlock(EqEngine& engine, const float* inL, const float* inR, float* outL, float* outR,
                  int frames)
{
    if (frames <= 0 || !inL || !inR || !outL || !outR) return;
    const EngineSettings& s = adoptInputs(engine);
    EngineAudio& audio = engine.audio;
    BlockPlan& plan = audio.plan;
    if (plan.stale) buildBlockPlan(plan, audio, engine.readouts, s);

    Peaks peaks;
    for (int at = 0; at < frames; at += kChunkFrames) {
        const int n = std::min(kChunkFrames, frames - at);
        readInput(audio.scratch, inL + at, inR + at, n, peaks);
        if (plan.bypass) processBypassChunk(audio.scratch, n);
        else if (plan.solo) processSoloChunk(audio, n);
        else processBands(audio, n);
        writeOutput(engine, outL + at, outR + at, n, peaks);
    }

    engine.readouts.autoGainDb.store(plan.match ? autoGainReadoutDb(audio.autoGain) : 0.0f,
                                     std::memory_order_relaxed);
    updateMeter(engine.readouts.peakInL, peaks.inL);
    updateMeter(engine.readouts.peakInR, peaks.inR);
    updateMeter(engine.readouts.peakOutL, peaks.outL);
    updateMeter(engine.readouts.peakOutR, peaks.outR);
}

} // namespace orvane
