// The band chain as the audio path runs it, measured from its impulse
// response, against the response evaluator the editor draws with.
#include <gtest/gtest.h>

#include "dsp/filter_design.h"
#include "engine_harness.h"

using namespace orvane;

namespace {

// One row of the sweep: the settings of a single band plus the global scale. checkCase applies
// them all before it runs the impulse, and slope is a slope code, not a number of dB per octave.
struct ResponseCase {
    int shape;
    int slope;
    double freq;
    double gain;
    double q;
    float scale;
};

const ResponseCase kCases[] = {
    {kShapeBell, 1, 1000, 6, 0.7, 1.0f},       {kShapeBell, 1, 250, -12, 2.0, 1.0f},
    {kShapeBell, 1, 4000, 18, 0.4, 0.5f},      {kShapeBell, 1, 12000, -9, 1.2, 1.0f},
    {kShapeBell, 1, 16000, 12, 1.0, 2.0f},     {kShapeBell, 1, 800, 4, 8.0, 1.0f},
    {kShapeLowShelf, 1, 200, 6, 0.7, 1.0f},    {kShapeLowShelf, 1, 3000, -8, 1.5, 1.0f},
    {kShapeHighShelf, 1, 2000, -6, 0.7, 1.0f}, {kShapeHighShelf, 1, 9000, 9, 0.9, 1.0f},
    {kShapeHighPass, 0, 120, 0, 0.707, 1.0f},  {kShapeHighPass, 3, 300, 0, 1.5, 1.0f},
    {kShapeHighPass, 4, 90, 0, 0.707, 1.0f},   {kShapeHighPass, 5, 60, 0, 0.707, 1.0f},
    {kShapeLowPass, 1, 5000, 0, 0.707, 1.0f},  {kShapeLowPass, 2, 9000, 0, 2.5, 1.0f},
    {kShapeLowPass, 4, 2000, 0, 0.707, 1.0f},  {kShapeLowPass, 5, 12000, 0, 0.707, 1.0f},
    {kShapeNotch, 1, 1500, 0, 4.0, 1.0f},      {kShapeTilt, 1, 1000, 6, 0.7, 1.0f},
    {kShapeTilt, 1, 600, -10, 1.2, 1.0f},
};

// The same engine supplies both sides: bandResponseDb gives the expected level for band 2 from the
// applied settings, and the recorded impulse response gives the measured one.
void checkCase(const ResponseCase& c, double fs, bool natPhase)
{
    EngineHarness h(fs);
    h.settings.natPhase = natPhase;
    h.settings.scale = c.scale;
    h.band(2, c.shape, c.freq, c.gain, c.q).slope = c.slope;
    h.apply();
    // 65536 samples last about 1.37 s at 48 kHz, which leaves the low corners and the high-Q bell
    // time to ring out before the level is read.
    const std::vector<float> ir = h.runMono(impulse(1 << 16), 1024);
    for (double hz : {40.0, 0.5 * c.freq, c.freq, 1.5 * c.freq, 3000.0, 0.4 * fs}) {
        // At 44.1 kHz the limit is 18522 Hz, so 1.5 times a 16 kHz corner (24000 Hz) is skipped
        // while 0.4 * fs (17640 Hz) is still measured.
        if (hz > 0.42 * fs) continue; // the half-band pair rolls off at the top
        const double expected = bandResponseDb(*h.engine, 2, hz, false);
        const double measured = responseDbAt(ir, hz, fs);
        // A tiny absolute error moves a level this low by many hundredths of a dB, so the tight
        // tolerance below would fail; the bound leaves 5 dB of slack instead.
        if (expected < -60.0) { // deep in a cut: only check that it is deep
            EXPECT_LT(measured, -55.0) << hz;
            continue;
        }
        // The tolerance triples with natPhase, where the measured path also includes the half-band
        // pair.
        EXPECT_NEAR(measured, expected, natPhase ? 0.03 : 0.01)
            << "shape " << c.shape << " slope " << c.slope << " f0 " << c.freq << " at " << hz
            << " Hz, fs " << fs << (natPhase ? " NAT 2X" : " ZERO");
    }
}

TEST(EngineResponse, ImpulseResponseMatchesTheEvaluatorInZeroMode)
{
    for (double fs : {44100.0, 48000.0, 96000.0})
        for (const ResponseCase& c : kCases) checkCase(c, fs, false);
}

TEST(EngineResponse, ImpulseResponseMatchesTheEvaluatorInNat2x)
{
    for (double fs : {44100.0, 48000.0})
        for (const ResponseCase& c : kCases) checkCase(c, fs, true);
}

// Bands in series multiply their gains, so their dB values add, and the mix then scales the sum.
TEST(EngineResponse, CompositeIsTheMixWeightedSumOfItsRoute)
{
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 1000, 6, 1.0).route = kRouteMid;
    h.band(1, kShapeBell, 1000, 3, 1.0).route = kRouteSide;
    h.band(2, kShapeHighShelf, 5000, -4, 0.7);
    h.settings.mix = 0.5f;
    h.apply();
    for (double hz : {100.0, 1000.0, 8000.0}) {
        const double sum = bandResponseDb(*h.engine, 0, hz, false) + bandResponseDb(*h.engine, 1, hz, false)
            + bandResponseDb(*h.engine, 2, hz, false);
        // Route -1 takes in the bands of all three routes used here, while kRouteMid counts band 0
        // alone and leaves out the stereo shelf too.
        EXPECT_NEAR(compositeResponseDb(*h.engine, hz, -1, false), 0.5 * sum, 1e-12);
        EXPECT_NEAR(compositeResponseDb(*h.engine, hz, kRouteMid, false),
                    0.5 * bandResponseDb(*h.engine, 0, hz, false), 1e-12);
    }
    EXPECT_EQ(bandResponseDb(*h.engine, 5, 1000.0, false), 0.0); // off
    EXPECT_EQ(bandResponseDb(*h.engine, 8, 1000.0, false), 0.0); // no such band
}

} // namespace
