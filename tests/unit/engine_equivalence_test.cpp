// The block driver against the plain per-sample model of reference_engine.h:
// random settings, rates, resets and block sizes, with every path (dynamic
// bands, routes, solo, NAT 2X, bypass, character, MATCH) — bit for bit, for
// the kernels of every instruction set (a set this processor lacks is
// skipped and says so).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "engine_harness.h"
#include "reference_engine.h"

using namespace orvane;

namespace {

// Puts the settings into one line for failure messages. Only bands that are on are listed, and
// frequency, gain, Q, slope, threshold, scale and output gain are left out, so the seed in the
// message is what reproduces a case in full.
std::string describe(const EngineSettings& s)
{
    std::string d = "nat " + std::to_string(s.natPhase) + " tight " + std::to_string(s.tight) + " char "
        + std::to_string(s.character) + " match " + std::to_string(s.autoGain) + " bypass "
        + std::to_string(s.bypass) + " mix " + std::to_string(s.mix) + " bands:";
    for (const BandSettings& b : s.bands)
        if (b.on)
            d += " [shape " + std::to_string(b.shape) + " route " + std::to_string(b.route) + " solo "
                + std::to_string(b.solo) + " dyn " + std::to_string(b.dyn) + "]";
    return d;
}

// One seeded generator supplies the settings, the audio and the driver's own choices, so a seed
// fixes the whole run. Adding, removing or reordering a single draw changes everything drawn after
// it, and old seeds then stand for other cases.
struct Scenario {
    std::mt19937 rng;
    // Mostly dynamic bells and shelves, on every route, runs of which the
    // wide kernels put side by side in vector lanes.
    bool laneGroups = false;
    Scenario(unsigned seed, bool lanes) : rng(seed), laneGroups(lanes) {}
    // The standard fixes the output of mt19937 but not that of the distribution, so the same seed
    // may give other values with another standard library.
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    // Gives 0 to n - 1, so n must be at least 1: pick(7) covers the values 0 to 6.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(float p) { return uniform(0.0f, 1.0f) < p; }

    EngineSettings settings()
    {
        EngineSettings s;
        for (BandSettings& b : s.bands) {
            b.on = chance(0.7f);
            b.solo = chance(0.06f);
            b.shape = pick(7);
            b.route = chance(0.5f) ? kRouteStereo : pick(5);
            b.slope = pick(6);
            // Spread evenly over the logarithm of the frequency, from 20 Hz to 20 kHz: a draw of
            // 0.5 gives 20 * sqrt(1000), about 632 Hz. A linear draw would leave the low octaves
            // almost untested.
            b.freq = 20.0f * std::pow(1000.0f, uniform(0.0f, 1.0f));
            b.gain = uniform(-18.0f, 18.0f);
            // Logarithmic as well: the exponent stops at 0.8, so Q runs from 0.15 to about 12,
            // with 1.34 at the middle draw of 0.4.
            b.q = 0.15f * std::pow(240.0f, uniform(0.0f, 0.8f));
            b.dyn = chance(0.4f) ? uniform(-12.0f, 12.0f) : 0.0f;
            b.thresh = uniform(-48.0f, 0.0f);
            // Overwrites some of the fields drawn above instead of replacing those draws, so both
            // modes use the same generator steps up to this point in a band.
            if (laneGroups) {
                b.on = chance(0.9f);
                // Solo freezes the dynamic offsets, so it is kept rare here; otherwise many runs
                // would compare bands that stand still.
                b.solo = chance(0.01f);
                b.route = chance(0.6f) ? kRouteStereo : pick(5); // every route joins the lanes
                // Bell is listed twice to give it two draws in five. A notch does not move even
                // with a range set, so static bands still turn up among the dynamic ones.
                const int shapes[] = {kShapeBell, kShapeBell, kShapeLowShelf, kShapeHighShelf, kShapeNotch};
                b.shape = shapes[pick(5)];
                b.dyn = chance(0.85f) ? uniform(-12.0f, 12.0f) : 0.0f;
            }
        }
        s.scale = uniform(0.0f, 2.0f);
        // Exactly 1 in more than half of the cases, because a continuous draw would hardly ever
        // hit the fully wet setting.
        s.mix = chance(0.6f) ? 1.0f : uniform(0.0f, 1.0f);
        s.outputDb = uniform(-20.0f, 20.0f);
        s.character = pick(3);
        s.autoGain = chance(0.4f);
        s.bypass = chance(0.1f);
        s.natPhase = chance(0.5f);
        s.tight = chance(0.5f);
        return s;
    }

    // Both channels share 60 % of their noise, so the mid and the side signal both carry something
    // and the mid and side routes have work to do.
    void signal(std::vector<float>& l, std::vector<float>& r, int frames)
    {
        l.resize(frames);
        r.resize(frames);
        // One block in five is silent. Multiplying negative noise by 0 gives -0.0, so these blocks
        // also test that the sign of zero survives as in the model.
        const float level = chance(0.2f) ? 0.0f : uniform(0.001f, 1.2f);
        for (int i = 0; i < frames; ++i) {
            const float common = uniform(-1.0f, 1.0f);
            l[i] = level * (0.6f * common + 0.4f * uniform(-1.0f, 1.0f));
            r[i] = level * (0.6f * common + 0.4f * uniform(-1.0f, 1.0f));
        }
        // Written after the noise so that nothing overwrites it. The channels are drawn
        // separately, so usually only one of them holds a non-finite sample.
        if (chance(0.05f)) l[pick(frames)] = NAN;
        if (chance(0.05f)) r[pick(frames)] = INFINITY;
    }
};

// The analyzer rings end with the block: its sanitised input (a non-finite
// sample as 0) and its output, bit for bit.
void expectRingsHoldTheBlock(const EqEngine& engine, const std::vector<float>& l, const std::vector<float>& r,
                             const std::vector<float>& outL, const std::vector<float>& outR, int block)
{
    const AnalyzerRings& rings = engine.rings;
    const uint32_t end = rings.ringWrite.load();
    // A block longer than the ring has overwritten its own start, so only its last
    // kAnalyzerRingSize frames can be compared.
    for (int i = std::max(0, block - kAnalyzerRingSize); i < block; ++i) {
        // The write position is one past the newest frame, so frame i lies block - i behind it:
        // with end 100 and a block of 10, frame 9 is at 99. The unsigned subtraction may wrap
        // below zero; the mask still gives the right slot, provided that the ring size is a power
        // of two.
        const uint32_t j = (end - uint32_t(block - i)) & uint32_t(kAnalyzerRingSize - 1);
        const float in[2] = {std::isfinite(l[i]) ? l[i] : 0.0f, std::isfinite(r[i]) ? r[i] : 0.0f};
        const float pre[2] = {rings.preL[j].load(), rings.preR[j].load()};
        const float post[2] = {rings.postL[j].load(), rings.postR[j].load()};
        const float out[2] = {outL[i], outR[i]};
        ASSERT_EQ(std::memcmp(pre, in, sizeof pre), 0) << "pre ring, frame " << i << " of " << block;
        ASSERT_EQ(std::memcmp(post, out, sizeof post), 0) << "post ring, frame " << i << " of " << block;
    }
}

class EngineEquivalence : public ::testing::TestWithParam<KernelLevel> {};

// Engine and model receive the same calls in the same order and keep their state through all 40
// segments of a seed. A mismatch can therefore stem from an earlier segment, which is why the
// message carries the history.
void expectDriverMatchesModel(KernelLevel level, bool laneGroups)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Scenario sc(seed, laneGroups);
        auto engine = std::make_unique<EqEngine>();
        useKernelLevel(*engine, level);
        ReferenceEngine model;
        std::vector<float> l, r, outL, outR, refL, refR;
        long frames = 0;
        std::string history;
        for (int segment = 0; segment < 40; ++segment) {
            history += " |" + std::to_string(segment) + ":";
            // New settings do not always follow a rate change, so the engine also has to carry its
            // current settings over to the new rate by itself.
            if (sc.chance(0.1f)) {
                const double rate = sc.chance(0.5f) ? 44100.0 : 96000.0;
                setSampleRate(*engine, rate);
                model.setRate(rate);
                history += "rate ";
            }
            if (sc.chance(0.15f)) {
                reset(*engine);
                model.reset();
                history += "reset ";
            }
            // The first segment always sets both sides, so the comparison never rests on their
            // defaults being equal.
            if (segment == 0 || sc.chance(0.6f)) {
                const EngineSettings s = sc.settings();
                setEngineSettings(*engine, s);
                model.apply(s);
                history += "set" + std::string(model.soloActive ? "(solo)" : "") + (s.natPhase ? "(nat)" : "") + (s.bypass ? "(byp)" : "") + " ";
            }
            // Three segments in ten use blocks of 1 to 8 frames, the others 1 to 700, so that very
            // short blocks come up often.
            const int block = 1 + sc.pick(sc.chance(0.3f) ? 8 : 700);
            // The limit is drawn again before each pass: the first pass always runs, a second
            // follows in three cases of four, and there are at most four. These draws are part of
            // the seed's sequence too.
            for (int repeat = 0; repeat < 1 + sc.pick(4); ++repeat) {
                sc.signal(l, r, block);
                outL.assign(block, 0.0f);
                outR.assign(block, 0.0f);
                refL.assign(block, 0.0f);
                refR.assign(block, 0.0f);
                processBlock(*engine, l.data(), r.data(), outL.data(), outR.data(), block);
                model.process(l.data(), r.data(), refL.data(), refR.data(), block);
                for (int i = 0; i < block; ++i) {
                    // Compares bytes, not values: == would take -0.0 for +0.0 and would reject two
                    // identical NaNs.
                    ASSERT_EQ(std::memcmp(&outL[i], &refL[i], 4), 0)
                        << kernelLevelName(level) << " seed " << seed << " segment " << segment << " frame " << frames + i << ": "
                        << outL[i] << " vs " << refL[i] << "\n" << describe(model.s) << " history " << history;
                    ASSERT_EQ(std::memcmp(&outR[i], &refR[i], 4), 0)
                        << kernelLevelName(level) << " seed " << seed << " segment " << segment << " frame "
                        << frames + i;
                }
                // Must run before the next block, since the rings are read back from their current
                // write position.
                expectRingsHoldTheBlock(*engine, l, r, outL, outR, block);
                frames += block;
            }
        }
    }
}

TEST_P(EngineEquivalence, DriverMatchesThePerSampleModelBitForBit)
{
    const KernelLevel level = GetParam();
    if (!kernelLevelSupported(level))
        GTEST_SKIP() << "this processor has no " << kernelLevelName(level) << "; its kernels are not tested here";
    expectDriverMatchesModel(level, false);
}

TEST_P(EngineEquivalence, DynamicBandsSideBySideMatchThePerSampleModelBitForBit)
{
    const KernelLevel level = GetParam();
    if (!kernelLevelSupported(level))
        GTEST_SKIP() << "this processor has no " << kernelLevelName(level) << "; its kernels are not tested here";
    expectDriverMatchesModel(level, true);
}

// Near the largest float the K-weighting's f32 rounding overflows, the
// weighting's state becomes non-finite, and MATCH goes through the chunk
// again with the per-sample tests.
TEST_P(EngineEquivalence, MatchAfterAnOverflowingWeightingMatchesThePerSampleModel)
{
    const KernelLevel level = GetParam();
    if (!kernelLevelSupported(level))
        GTEST_SKIP() << "this processor has no " << kernelLevelName(level) << "; its kernels are not tested here";
    for (const int character : {kCharacterClean, kCharacterTube}) {
        Scenario sc(7u + static_cast<unsigned>(character), false);
        auto engine = std::make_unique<EqEngine>();
        useKernelLevel(*engine, level);
        ReferenceEngine model;
        EngineSettings s;
        s.autoGain = 1;
        s.character = character;
        s.natPhase = 0;
        setEngineSettings(*engine, s);
        model.apply(s);
        std::vector<float> l, r, outL(300), outR(300), refL(300), refR(300);
        for (int block = 0; block < 12; ++block) {
            sc.signal(l, r, 300);
            // Still a finite float, so it is not replaced by 0 at the input. It falls in blocks 1,
            // 4, 7 and 10, and the two ordinary blocks after each show whether both sides recover
            // alike.
            if (block % 3 == 1) l[sc.pick(300)] = 3.0e38f;
            processBlock(*engine, l.data(), r.data(), outL.data(), outR.data(), 300);
            model.process(l.data(), r.data(), refL.data(), refR.data(), 300);
            for (int i = 0; i < 300; ++i) {
                ASSERT_EQ(std::memcmp(&outL[i], &refL[i], 4), 0) << "character " << character << " block " << block << " frame " << i;
                ASSERT_EQ(std::memcmp(&outR[i], &refR[i], 4), 0) << "character " << character << " block " << block << " frame " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EngineEquivalence,
                         ::testing::Values(KernelLevel::Sse2, KernelLevel::Avx2, KernelLevel::Avx512),
                         [](const ::testing::TestParamInfo<KernelLevel>& info) {
                             // The returned text becomes the end of the test's name, and
                             // googletest wants these names unique. A further level needs its own
                             // case, or it would share the name Avx512.
                             switch (info.param) {
                             case KernelLevel::Sse2: return std::string("Sse2");
                             case KernelLevel::Avx2: return std::string("Avx2");
                             default: return std::string("Avx512");
                             }
                         });

} // namespace
