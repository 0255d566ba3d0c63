// Dynamic bands: the knee law, which bands move, and how the offset follows
// the signal, returns to static and freezes.
#include <gtest/gtest.h>

#include "dsp/dynamics.h"
#include "dsp/engine_audio.h"
#include "engine_harness.h"

using namespace orvane;

namespace {

TEST(DynamicsLaw, TargetsAndSpeeds)
{
    BandSettings band;
    band.thresh = -20.0f;
    band.dyn = -6.0f;
    const struct { bool tight; double level; double target; double speed; } cases[] = {
        {false, -2.0, -6.0, 0.25},                  // 18 dB over: full range
        {false, -11.0, -3.0, 0.25},                 // 9 dB over: half
        {false, -20.0, 0.0, 0.25},                  // at the threshold
        {false, -30.0, 0.0, 0.25},
        {true, -21.0, -6.0 * (0.25 * 0.25) / 14.0, 0.38}, // knee, 1 dB below: weight 0.0044643
        {true, -20.0001, -6.0 * 0.25 / 14.0, 0.38},  // just below: 0.25/14
        {true, -19.0, -6.0 / 14.0, 0.38},            // just above: over/14
        {true, -6.0, -6.0, 0.38},                    // 14 dB over: full range
        {true, 10.0, -6.0, 0.38},
        {true, -22.0, 0.0, 0.38},                    // below the knee
        {true, -40.0, 0.0, 0.38},
    };
    for (const auto& c : cases) {
        double target = 99.0, speed = 99.0;
        dynamicTarget(band, c.level, c.tight, target, speed);
        EXPECT_NEAR(target, c.target, 1e-4) << c.level << (c.tight ? " tight" : " smooth");
        EXPECT_EQ(speed, c.speed);
    }
    double target, speed;
    dynamicTarget(band, -21.0, true, target, speed);
    EXPECT_NEAR(target / -6.0, 0.0044643, 1e-7);
}

TEST(DynamicsLaw, WhichBandsAreDynamic)
{
    BandSettings b;
    b.on = 1;
    b.dyn = 0.05f;
    EXPECT_FALSE(isDynamicBand(b));
    b.dyn = 0.051f;
    EXPECT_TRUE(isDynamicBand(b));
    b.dyn = -0.051f;
    EXPECT_TRUE(isDynamicBand(b));
    for (int shape : {kShapeLowShelf, kShapeHighShelf, kShapeTilt}) {
        b.shape = shape;
        EXPECT_TRUE(isDynamicBand(b)) << shape;
    }
    for (int shape : {kShapeHighPass, kShapeLowPass, kShapeNotch}) {
        b.shape = shape;
        EXPECT_FALSE(isDynamicBand(b)) << shape;
    }
    b.shape = kShapeBell;
    b.on = 0;
    EXPECT_FALSE(isDynamicBand(b));
}

// A loud steady sine at the band's frequency, well above the threshold.
struct DynamicFixture : ::testing::Test {
    EngineHarness h{48000.0};
    std::vector<float> tone = sine(48000, 1000.0, 48000.0, 0.9);

    BandSettings& dynamicBell(bool tight)
    {
        h.settings.tight = tight;
        BandSettings& b = h.band(0, kShapeBell, 1000, 0.0, 1.0);
        b.dyn = -6.0f;
        b.thresh = -40.0f;
        h.apply();
        return b;
    }
    float display() { return h.engine->readouts.dynGainDb[0].load(); }
};

TEST_F(DynamicFixture, SmoothOffsetSettlesAtTheFullRange)
{
    dynamicBell(false);
    h.runMono(tone);
    EXPECT_NEAR(display(), -6.0f, 0.01f);
    // The band now cuts about 6 dB at its frequency.
    EXPECT_NEAR(bandResponseDb(*h.engine, 0, 1000.0, true), -6.0, 0.02);
    EXPECT_EQ(bandResponseDb(*h.engine, 0, 1000.0, false), 0.0); // static gain 0: no sections
}

TEST_F(DynamicFixture, OffsetApproachesByAFixedFractionPerUpdate)
{
    dynamicBell(false);
    // After a few updates the level is far enough over the threshold that the
    // target stays at the full range; each update then closes a quarter of the gap.
    h.runMono(std::vector<float>(tone.begin(), tone.begin() + 64), 16);
    double previous = display();
    for (int update = 0; update < 6; ++update) {
        const auto from = tone.begin() + 64 + 16 * update;
        h.runMono(std::vector<float>(from, from + 16), 16);
        const double now = display();
        EXPECT_NEAR((-6.0 - now) / (-6.0 - previous), 0.75, 0.02) << update;
        previous = now;
    }
}

TEST_F(DynamicFixture, TightMovesFasterThanSmooth)
{
    dynamicBell(true);
    h.runMono(std::vector<float>(tone.begin(), tone.begin() + 960)); // 20 ms
    const float tight = display();
    EngineHarness smooth(48000.0);
    smooth.settings = h.settings;
    smooth.settings.tight = 0;
    smooth.apply();
    smooth.runMono(std::vector<float>(tone.begin(), tone.begin() + 960));
    EXPECT_LT(tight, smooth.engine->readouts.dynGainDb[0].load());
    EXPECT_LT(tight, -5.0f);
}

TEST_F(DynamicFixture, RangeSetToZeroReturnsToStaticAtOnce)
{
    BandSettings& b = dynamicBell(false);
    h.runMono(tone);
    ASSERT_LT(display(), -5.9f);
    b.dyn = 0.0f;
    h.apply();
    const std::vector<float> out = h.runMono(std::vector<float>(tone.begin(), tone.begin() + 64));
    EXPECT_EQ(display(), 0.0f);
    EXPECT_EQ(h.engine->audio->bands[0].activeSections, 0); // static gain 0 dB
}

TEST_F(DynamicFixture, SoloFreezesAndResetClearsTheOffset)
{
    dynamicBell(false);
    h.runMono(std::vector<float>(tone.begin(), tone.begin() + 2400));
    const float moving = display();
    ASSERT_LT(moving, -0.5f);
    h.band(5, kShapeBell, 5000, 0.0, 1.0).solo = 1;
    h.apply();
    h.runMono(tone);
    EXPECT_EQ(display(), moving);
    reset(*h.engine);
    h.runMono(std::vector<float>(1, 0.0f));
    EXPECT_EQ(display(), 0.0f);
    EXPECT_EQ(h.engine->audio->bands[0].dynOffsetDb, 0.0);
}

TEST_F(DynamicFixture, CutFiltersNeverMove)
{
    BandSettings& b = h.band(0, kShapeHighPass, 200, 0.0, 0.707);
    b.dyn = -6.0f;
    b.thresh = -48.0f;
    h.apply();
    h.runMono(tone);
    EXPECT_EQ(display(), 0.0f);
}

TEST_F(DynamicFixture, QuietSignalLeavesTheBandStatic)
{
    BandSettings& b = h.band(0, kShapeBell, 1000, 3.0, 1.0);
    b.dyn = 6.0f;
    b.thresh = -10.0f;
    h.apply();
    h.runMono(sine(24000, 1000.0, 48000.0, 0.01)); // -40 dBFS
    EXPECT_EQ(display(), 0.0f);
    EXPECT_NEAR(bandResponseDb(*h.engine, 0, 1000.0, true), 3.0, 1e-9);
}

} // namespace
