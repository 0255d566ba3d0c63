// The output stage and the block driver as the host hears them: flat and
// bypassed paths, the NAT 2X half-band pair, the phase-matched blend, output
// gain, MATCH, character, meters, non-finite input and the analyzer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "dsp/engine_audio.h"
#include "engine_harness.h"

using namespace orvane;

namespace {

// White noise, evenly spread within the amplitude; different seeds give the two channels unrelated
// signals.
std::vector<float> noise(size_t n, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> x(n);
    for (float& v : x) v = d(rng);
    return x;
}

// 4096 frames in blocks of 100 end with a partial block of 96, so the flat path is also checked on
// an uneven last block.
TEST(EngineFlat, FlatZeroModeAndBypassAreBitExact)
{
    const std::vector<float> a = noise(4096, 1), b = noise(4096, 2);
    std::vector<float> l, r;
    EngineHarness flat(48000.0);
    flat.run(a, b, l, r, 100);
    EXPECT_EQ(l, a);
    EXPECT_EQ(r, b);

    // Bypass: no band, gain or mix, even with everything else switched on.
    EngineHarness bypassed(44100.0);
    bypassed.band(0, kShapeBell, 1000, 12, 1.0);
    bypassed.settings.bypass = 1;
    bypassed.settings.natPhase = 1;
    bypassed.settings.character = kCharacterTube;
    bypassed.settings.outputDb = 6.0f;
    bypassed.settings.mix = 0.3f;
    bypassed.settings.autoGain = 1;
    bypassed.apply();
    bypassed.run(a, b, l, r, 64);
    EXPECT_EQ(l, a);
    EXPECT_EQ(r, b);
    // Bypass must not advance the engine's sample count, whatever else is switched on.
    EXPECT_EQ(bypassed.engine->audio->sampleCounter, 0u);
    EXPECT_GT(bypassed.engine->readouts.peakInL.load(), 0.4f); // meters keep running
}

TEST(EngineNat2x, FlatSettingsGiveTheHalfBandPair)
{
    EngineHarness h(48000.0);
    h.settings.natPhase = 1;
    h.apply();
    // With all bands off, the impulse response is that of the half-band pair alone, so the gain
    // and delay figures below belong to it.
    const std::vector<float> ir = h.runMono(impulse(8192));
    for (double hz : {100.0, 1000.0, 10000.0, 20000.0, 22000.0})
        EXPECT_NEAR(responseDbAt(ir, hz, 48000.0), 0.0, 0.01) << hz;
    EXPECT_NEAR(responseDbAt(ir, 23000.0, 48000.0), -0.36, 0.05);

    // Group delay from the phase slope.
    const auto delayAt = [&](double hz) {
        // The delay is the negative phase slope, taken between 1 Hz below and 1 Hz above the
        // frequency. A delay of 3.2 samples at 48 kHz turns the phase by -2 pi * 2 * 3.2 / 48000,
        // about -0.00084 rad, over those 2 Hz.
        const double d = 1.0;
        std::complex<double> a = 0.0, b = 0.0;
        for (size_t i = 0; i < ir.size(); ++i) {
            a += static_cast<double>(ir[i]) * std::polar(1.0, -2.0 * M_PI * (hz - d) * i / 48000.0);
            b += static_cast<double>(ir[i]) * std::polar(1.0, -2.0 * M_PI * (hz + d) * i / 48000.0);
        }
        // Each angle lies within one turn, so their difference can be off by a full turn near the
        // edge; the loops bring it back to the range of -pi to pi.
        double dphi = std::arg(b) - std::arg(a);
        while (dphi > M_PI) dphi -= 2 * M_PI;
        while (dphi < -M_PI) dphi += 2 * M_PI;
        return -dphi / (2 * M_PI * 2 * d) * 48000.0;
    };
    // The delay grows from about 3 samples at low frequencies to about 9 near the top, so a plain
    // fixed delay could not align the dry path with the wet one.
    EXPECT_NEAR(delayAt(200.0), 3.2, 0.15);
    EXPECT_NEAR(delayAt(20000.0), 9.0, 1.0);
}

TEST(EngineBlend, DryPathIsPhaseMatchedInNat2x)
{
    // With the bands flat the wet path is exactly the half-band pair, so a
    // phase-matched dry path makes every mix give the same output.
    const std::vector<float> a = noise(4096, 3);
    EngineHarness full(48000.0);
    full.settings.natPhase = 1;
    full.apply();
    EngineHarness half(48000.0);
    half.settings.natPhase = 1;
    half.settings.mix = 0.5f;
    half.apply();
    // Compared for exact equality: a dry path off by even a fraction of a sample would comb
    // against the wet one at half mix.
    EXPECT_EQ(full.runMono(a), half.runMono(a));
}

TEST(EngineBlend, MixZeroIsTheDrySignalTimesTheClampedOutputGain)
{
    const std::vector<float> a = noise(2048, 4);
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 1000, 12, 1.0);
    h.settings.mix = 0.0f;
    h.settings.character = kCharacterConsole;
    h.settings.outputDb = 24.0f; // acts as +18 dB
    h.apply();
    const std::vector<float> out = h.runMono(a);
    // 18 dB is a factor of about 7.94, whereas an unclamped 24 dB would give 15.85. The band's
    // boost and the CONSOLE curve must leave no trace.
    const float g = std::pow(10.0f, 18.0f / 20.0f);
    for (size_t i = 0; i < a.size(); ++i) ASSERT_FLOAT_EQ(out[i], a[i] * g) << i;
}

TEST(EngineBlend, HalfMixOfABoostLandsBetweenDryAndWet)
{
    // The levels are measured from frame 12000 on, which skips the filter's onset and leaves 250
    // whole periods of 48 samples.
    const std::vector<float> tone = sine(24000, 1000.0, 48000.0, 0.1);
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 1000, 12, 1.0);
    h.settings.mix = 0.5f;
    h.apply();
    const std::vector<float> out = h.runMono(tone);
    // Bell +12 dB at f0 is in phase with the input: (3.98 + 1) / 2 = 2.49.
    EXPECT_NEAR(rms(out, 12000) / rms(tone, 12000), (std::pow(10.0, 0.6) + 1.0) / 2.0, 0.01);
}

TEST(EngineCharacter, ConsoleAndTubeShapeTheWetSignal)
{
    std::vector<float> constant(64, 1.0f);
    EngineHarness console(48000.0);
    console.settings.character = kCharacterConsole;
    console.apply();
    const std::vector<float> c = console.runMono(constant);
    // Dividing by 0.42 keeps the gain for small signals at 1, while full scale comes out at 0.3969
    // / 0.42 = 0.9451. The fixed number below guards the constant itself.
    EXPECT_NEAR(c[5], std::tanh(0.42) / 0.42, 1e-5);
    EXPECT_NEAR(c[5], 0.9451, 1e-4);

    EngineHarness tube(48000.0);
    tube.settings.character = kCharacterTube;
    tube.apply();
    // Silence must come out as exact zeros, so the TUBE curve may leave no constant offset behind.
    const std::vector<float> silent = tube.runMono(std::vector<float>(2048, 0.0f));
    for (float v : silent) ASSERT_EQ(v, 0.0f);
}

TEST(EngineMatch, AutoGainCancelsABroadBoost)
{
    // A wide +6 dB bell on a 1 kHz tone: the wet signal is 6 dB louder, MATCH
    // brings the output back to the input's level.
    const std::vector<float> tone = sine(48000 * 3, 1000.0, 48000.0, 0.1);
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 1000, 6, 0.3);
    h.settings.autoGain = 1;
    h.apply();
    const std::vector<float> out = h.runMono(tone, 512);
    EXPECT_NEAR(h.engine->readouts.autoGainDb.load(), -6.0f, 0.1f);
    EXPECT_NEAR(20.0 * std::log10(rms(out, 48000 * 2) / rms(tone, 48000 * 2)), 0.0, 0.1);

    // With MATCH off the readout must be back at 0 after a single block of 64 frames, without a
    // slow return.
    h.settings.autoGain = 0;
    h.apply();
    h.runMono(std::vector<float>(64, 0.0f));
    EXPECT_EQ(h.engine->readouts.autoGainDb.load(), 0.0f);
}

TEST(EngineDriver, NonFiniteInputIsProcessedAsSilence)
{
    std::vector<float> a = noise(512, 5);
    a[100] = NAN;
    a[200] = INFINITY;
    a[300] = -INFINITY;
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 1000, 6, 1.0);
    h.settings.natPhase = 1;
    h.apply();
    const std::vector<float> out = h.runMono(a);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    // The same noise with plain zeros in the three places must give the same output, which shows
    // that the bad samples leave nothing in the filter state.
    std::vector<float> zeroed = a;
    zeroed[100] = zeroed[200] = zeroed[300] = 0.0f;
    EngineHarness reference(48000.0);
    reference.settings = h.settings;
    reference.apply();
    EXPECT_EQ(reference.runMono(zeroed), out);

    // The flat path has no filters to spread a bad sample, yet it must replace it too and leave
    // its neighbour untouched.
    EngineHarness flat(48000.0);
    const std::vector<float> passed = flat.runMono(a);
    EXPECT_EQ(passed[100], 0.0f);
    EXPECT_EQ(passed[101], a[101]);
}

TEST(EngineDriver, MetersDecayPerBlock)
{
    EngineHarness h(48000.0);
    std::vector<float> block(128, 0.0f);
    block[7] = -1.0f;
    h.runMono(block, 128);
    // Each block of silence multiplies the peak by 0.84: 1, 0.84, 0.7056, 0.592704. The step is
    // per block whatever its length, so each call here must be exactly one block.
    const float expected[] = {1.0f, 0.84f, 0.7056f, 0.592704f};
    EXPECT_EQ(h.engine->readouts.peakOutL.load(), expected[0]);
    for (int i = 1; i < 4; ++i) {
        h.runMono(std::vector<float>(128, 0.0f), 128);
        EXPECT_NEAR(h.engine->readouts.peakOutL.load(), expected[i], 1e-6f);
        EXPECT_NEAR(h.engine->readouts.peakInR.load(), expected[i], 1e-6f);
    }
    reset(*h.engine);
    // Without the reset, one more block would show about 0.498, so 0 proves that the meter was
    // cleared.
    h.runMono(std::vector<float>(1, 0.0f));
    EXPECT_EQ(h.engine->readouts.peakOutL.load(), 0.0f);
}

TEST(EngineDriver, BlockSizeDoesNotChangeTheResult)
{
    // Dynamic bands, NAT 2X, TUBE and MATCH: sample-exact whatever the blocks.
    const std::vector<float> a = noise(6000, 6, 0.8f);
    // Builds a new engine for every block size, so no state passes from one rendering to the next.
    const auto render = [&](int block) {
        EngineHarness h(48000.0);
        BandSettings& b = h.band(0, kShapeBell, 900, 3, 1.0);
        b.dyn = -6.0f;
        b.thresh = -30.0f;
        h.band(1, kShapeHighShelf, 6000, -4, 0.7).route = kRouteSide;
        h.band(2, kShapeHighPass, 40, 0, 0.707).slope = 5;
        h.settings.natPhase = 1;
        h.settings.character = kCharacterTube;
        h.settings.autoGain = 1;
        h.apply();
        return h.runMono(a, block);
    };
    const std::vector<float> reference = render(6000);
    // 7 and 999 do not divide 6000, leaving last blocks of 1 and 6 frames. Anything timed by the
    // block instead of by the sample, such as the dynamic offset's updates, would show up as a
    // difference.
    for (int block : {1, 7, 64, 999}) EXPECT_EQ(render(block), reference) << block;
}

TEST(EngineDriver, MainsOffClearsTheTail)
{
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 100, 12, 20.0); // rings for a long time
    h.apply();
    h.runMono(noise(4800, 7));
    const std::vector<float> tail = h.runMono(std::vector<float>(256, 0.0f));
    // Makes sure that there is a tail to clear; otherwise the zeros after the reset would prove
    // nothing.
    EXPECT_GT(rms(tail), 1e-4);
    reset(*h.engine);
    const std::vector<float> cleared = h.runMono(std::vector<float>(256, 0.0f));
    for (float v : cleared) ASSERT_EQ(v, 0.0f);
}

TEST(EngineAnalyzer, FullScaleSineReadsNearZeroDbAtItsPoint)
{
    EngineHarness h(48000.0);
    h.runMono(sine(4096, 1000.0, 48000.0, 1.0));
    float pre[128], post[128], mid[128], side[128];
    // The signal does not change between the calls, and only the values of the last call are
    // checked.
    for (int call = 0; call < 40; ++call) computeSpectrum(*h.engine, pre, post, mid, side);
    EXPECT_NEAR(post[72], 0.92f, 0.02f);
    EXPECT_NEAR(pre[72], post[72], 1e-6f);
    EXPECT_EQ(side[72], 0.0f);
    // With equal channels, mid reads a factor of sqrt(2) above either one. That is 3.01 dB, or
    // 0.039 on a scale where 78 dB span 1.
    EXPECT_NEAR(mid[72], post[72] + 20.0f * std::log10(std::sqrt(2.0f)) / 78.0f, 0.01f);
    // A point far below the tone must read at least 0.6 lower, about 48 dB, so the sine stays
    // concentrated around its own point.
    EXPECT_LT(post[20], 0.3f);
}

} // namespace
