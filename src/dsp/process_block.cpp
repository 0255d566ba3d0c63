// The per-sample loop: band chain (or solo listen path), optional 2x
// oversampling, character, MATCH, the phase-matched dry/wet blend, output
// gain, analyzer capture and meters.
#include <algorithm>
#include <cmath>

#include "dsp/band_chain.h"
#include "dsp/engine_state.h"
#include "dsp/eq_engine.h"

namespace orvane {

namespace {

constexpr float kMeterDecay = 0.84f; // per block, not per unit of time

// What stays fixed for a block: the bands that are on, in chain order.
struct ChainPlan {
    int band[kBandCount];
    int route[kBandCount];
    bool dynamic[kBandCount];
    int count = 0;
    bool anyDynamic = false;
};

ChainPlan planChain(const EngineSettings& s)
{
    ChainPlan plan;
    for (int b = 0; b < kBandCount; ++b) {
        if (!s.bands[b].on) continue;
        const int i = plan.count++;
        plan.band[i] = b;
        plan.route[i] = s.bands[b].route;
        plan.dynamic[i] = isDynamicBand(s.bands[b]);
        plan.anyDynamic = plan.anyDynamic || plan.dynamic[i];
    }
    return plan;
}

// One sub-sample pair through the eight bands in series; the dynamic updates
// run on the first sub-sample of a base-rate sample only.
inline void runChain(EqEngine& engine, const EngineSettings& s, const ChainPlan& plan,
                     const DesignContext& context, const EnvelopeTiming& timing, bool firstSubSample,
                     bool redesignNow, double& l, double& r)
{
    EngineAudio& audio = engine.audio;
    for (int i = 0; i < plan.count; ++i) {
        const int b = plan.band[i];
        BandRuntime& band = audio.bands[b];
        if (plan.dynamic[i] && firstSubSample)
            dynamicUpdate(band, s.bands[b], timing, context, redesignNow, l, r,
                          engine.readouts.dynGainDb[b]);
        runBandSections(band, plan.route[i], l, r);
    }
}

inline float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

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

    const float gOut = std::pow(10.0f, std::clamp(s.outputDb, -18.0f, 18.0f) / 20.0f);
    const float mix = std::clamp(s.mix, 0.0f, 1.0f);
    const bool bypass = s.bypass != 0;
    const bool solo = audio.soloActive;
    const bool natPhase = s.natPhase != 0;
    const bool matchOn = s.autoGain != 0 && !solo;
    const uint32_t phaseMask = s.tight ? 7u : 15u;
    const DesignContext context{s.scale, s.tight != 0};
    const EnvelopeTiming& timing = s.tight ? audio.timing.tight : audio.timing.smooth;
    const ChainPlan plan = planChain(s);

    if (!bypass && !solo)
        for (int i = 0; i < plan.count; ++i)
            if (!plan.dynamic[i])
                settleStaticBand(audio.bands[plan.band[i]], s.bands[plan.band[i]], context,
                                 engine.readouts.dynGainDb[plan.band[i]]);
    if (!matchOn) engine.readouts.autoGainDb.store(0.0f, std::memory_order_relaxed);

    float pinL = 0.0f, pinR = 0.0f, poutL = 0.0f, poutR = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float l = finiteOrZero(inL[i]);
        const float r = finiteOrZero(inR[i]);
        pinL = std::max(pinL, std::fabs(l));
        pinR = std::max(pinR, std::fabs(r));

        float yl = l;
        float yr = r;
        if (!bypass) {
            const bool redesignNow = (audio.sampleCounter & phaseMask) == 0;
            ++audio.sampleCounter;

            double wl = l;
            double wr = r;
            if (solo) {
                soloListen(audio.bands, s, l, r, wl, wr);
                if (mix < 0.999f) {
                    double unused0, unused1;
                    upsample(audio.dryUpL, l, unused0, unused1);
                    upsample(audio.dryUpR, r, unused0, unused1);
                }
            } else if (natPhase) {
                double l0, l1, r0, r1;
                upsample(audio.upL, wl, l0, l1);
                upsample(audio.upR, wr, r0, r1);
                runChain(engine, s, plan, context, timing, true, redesignNow, l0, r0);
                runChain(engine, s, plan, context, timing, false, false, l1, r1);
                wl = downsample(audio.downL, l0, l1);
                wr = downsample(audio.downR, r0, r1);
            } else {
                runChain(engine, s, plan, context, timing, true, redesignNow, wl, wr);
            }

            float wetL = static_cast<float>(wl);
            float wetR = static_cast<float>(wr);
            characterStage(s.character, audio.character, wetL, wetR);
            if (matchOn) {
                const float db = autoGainStep(audio.autoGainCoeffs, audio.autoGain, l, r, wetL, wetR);
                engine.readouts.autoGainDb.store(db, std::memory_order_relaxed);
            }

            float dryL = l;
            float dryR = r;
            if (natPhase && !solo) {
                double d0, d1;
                upsample(audio.dryUpL, l, d0, d1);
                dryL = static_cast<float>(downsample(audio.dryDownL, d0, d1));
                upsample(audio.dryUpR, r, d0, d1);
                dryR = static_cast<float>(downsample(audio.dryDownR, d0, d1));
            }
            yl = ((wetL - dryL) * mix + dryL) * gOut;
            yr = ((wetR - dryR) * mix + dryR) * gOut;
        }
        yl = finiteOrZero(yl);
        yr = finiteOrZero(yr);
        outL[i] = yl;
        outR[i] = yr;
        captureAnalyzerSample(engine.rings, l, r, yl, yr);
        poutL = std::max(poutL, std::fabs(yl));
        poutR = std::max(poutR, std::fabs(yr));
    }

    updateMeter(engine.readouts.peakInL, pinL);
    updateMeter(engine.readouts.peakInR, pinR);
    updateMeter(engine.readouts.peakOutL, poutL);
    updateMeter(engine.readouts.peakOutR, poutR);
}

} // namespace orvane
