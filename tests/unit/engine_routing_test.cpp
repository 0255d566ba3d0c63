// Routes and the solo listen path, through the audio path.
#include <gtest/gtest.h>

#include <random>

#include "dsp/filter_design.h"
#include "engine_harness.h"

using namespace orvane;

namespace {

// The fixed seed gives the same samples on each run of a build, and different seeds give the two
// channels unrelated signals, so leakage between them would show.
std::vector<float> noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (float& v : x) v = d(rng);
    return x;
}

// Feeds each band a signal that has nothing in its route and compares the output with a flat
// engine in the same phase mode. Comparing with the input instead would also count whatever the
// mode itself does to the signal, such as delay.
TEST(EngineRouting, MidAndSideBandsLeaveTheOtherSignalAlone)
{
    const std::vector<float> a = noise(4096, 1);
    std::vector<float> negA(a.size());
    for (size_t i = 0; i < a.size(); ++i) negA[i] = -a[i];
    std::vector<float> l, r;
    for (bool nat : {false, true}) {
        EngineHarness mid(48000.0);
        mid.settings.natPhase = nat;
        mid.band(0, kShapeBell, 1000, 6, 1.0).route = kRouteMid;
        mid.apply();
        // Left plus right is a + (-a) = 0, so the mid band receives silence and has nothing to
        // change.
        mid.run(a, negA, l, r); // pure side
        EngineHarness flat(48000.0);
        flat.settings.natPhase = nat;
        flat.apply();
        std::vector<float> fl, fr;
        flat.run(a, negA, fl, fr);
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_NEAR(l[i], fl[i], 1e-6f) << i;
            ASSERT_NEAR(r[i], fr[i], 1e-6f) << i;
        }

        EngineHarness side(48000.0);
        side.settings.natPhase = nat;
        side.band(0, kShapeBell, 1000, 6, 1.0).route = kRouteSide;
        side.apply();
        // Equal channels make left minus right zero, so here it is the side band that receives
        // silence.
        side.run(a, a, l, r); // mono
        EngineHarness flatAgain(48000.0);
        flatAgain.settings.natPhase = nat;
        flatAgain.apply();
        flatAgain.run(a, a, fl, fr);
        for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(l[i], fl[i], 1e-6f) << i;
    }
}

// The comparison is exact, so a mid band with nothing to do must not even cause a mid/side round
// trip, whose rounding could change the last bits.
TEST(EngineRouting, MidBandWithoutSectionsIsExactlyTransparent)
{
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 1000, 0.004, 1.0).route = kRouteMid; // below the 0.005 dB floor
    h.apply();
    const std::vector<float> a = noise(1024, 2), b = noise(1024, 3);
    std::vector<float> l, r;
    h.run(a, b, l, r);
    EXPECT_EQ(l, a);
    EXPECT_EQ(r, b);
}

// The other channel must come back bit for bit, and the inequality on the routed channel proves
// that the bands really ran.
TEST(EngineRouting, LeftAndRightBandsNeverTouchTheOtherChannel)
{
    const std::vector<float> a = noise(4096, 4), b = noise(4096, 5);
    for (int route : {kRouteLeft, kRouteRight}) {
        EngineHarness h(48000.0);
        h.band(0, kShapeBell, 2000, 12, 0.5).route = route;
        h.band(1, kShapeHighPass, 500, 0, 0.707).route = route;
        h.apply();
        std::vector<float> l, r;
        h.run(a, b, l, r);
        if (route == kRouteLeft) {
            EXPECT_EQ(r, b);
            EXPECT_NE(l, a);
        } else {
            EXPECT_EQ(l, a);
            EXPECT_NE(r, b);
        }
    }
}

// Rebuilds the expected output with the designer's own coefficients, one biquad per channel. The
// tolerance covers the difference between the double arithmetic here and the float output.
TEST(EngineSolo, StereoSoloIsThe14TimesBandPassOfTheInput)
{
    EngineHarness h(48000.0);
    h.band(0, kShapeHighPass, 3000, 0, 0.707); // a band before it must not matter
    // The reference points into the harness settings, so solo has to be set before apply, and the
    // same band is later handed to designSoloBandPass.
    BandSettings& soloed = h.band(3, kShapeBell, 1200, -6, 2.0);
    soloed.solo = 1;
    h.apply();
    const std::vector<float> a = noise(2048, 6), b = noise(2048, 7);
    std::vector<float> l, r;
    h.run(a, b, l, r);
    const BiquadCoeffs bp = designSoloBandPass(soloed, 48000.0);
    // Each channel needs its own filter memory; a shared state would mix the history of left into
    // right.
    BiquadState sl, sr;
    for (size_t i = 0; i < a.size(); ++i) {
        const double el = 1.4 * biquadStep(bp, sl, a[i]);
        const double er = 1.4 * biquadStep(bp, sr, b[i]);
        ASSERT_NEAR(l[i], el, 1e-6) << i;
        ASSERT_NEAR(r[i], er, 1e-6) << i;
    }
}

// Both soloed bands have the same frequency and Q, so one band-pass design serves for mid and
// side, each with its own state.
TEST(EngineSolo, MidAndSideSolosSumIntoTheListenPair)
{
    EngineHarness h(48000.0);
    BandSettings& m = h.band(0, kShapeBell, 800, 3, 1.5);
    m.route = kRouteMid;
    m.solo = 1;
    BandSettings& s = h.band(1, kShapeBell, 800, 3, 1.5);
    s.route = kRouteSide;
    s.solo = 1;
    h.band(2, kShapeBell, 800, 3, 1.5).solo = 1;
    h.settings.bands[2].on = 0; // soloed but off: not heard
    h.apply();
    const std::vector<float> a = noise(2048, 8), b = noise(2048, 9);
    std::vector<float> l, r;
    h.run(a, b, l, r);
    const BiquadCoeffs bp = designSoloBandPass(m, 48000.0);
    BiquadState sm, ss;
    // This is 1/sqrt(2). Used on the way in and again on the way out it gives k * k * 2 = 1, so
    // the mid/side round trip has unit gain and only the 1.4 remains.
    const double k = 0.7071067811865476;
    for (size_t i = 0; i < a.size(); ++i) {
        const double bpm = biquadStep(bp, sm, (a[i] + b[i]) * k);
        const double bps = biquadStep(bp, ss, (a[i] - b[i]) * k);
        ASSERT_NEAR(l[i], 1.4 * k * (bpm + bps), 1e-6) << i;
        ASSERT_NEAR(r[i], 1.4 * k * (bpm - bps), 1e-6) << i;
    }
}

// A solo flag on an off band must not switch the output to the listen path. The reference never
// sets up band 1, and exact equality shows that it adds nothing.
TEST(EngineSolo, SoloOnABandThatIsOffChangesNothing)
{
    EngineHarness h(48000.0);
    h.band(0, kShapeBell, 800, 6, 1.0);
    h.band(1, kShapeBell, 3000, 6, 1.0).solo = 1;
    h.settings.bands[1].on = 0;
    h.apply();
    EngineHarness reference(48000.0);
    reference.band(0, kShapeBell, 800, 6, 1.0);
    reference.apply();
    const std::vector<float> a = noise(2048, 10);
    EXPECT_EQ(h.runMono(a), reference.runMono(a));
}

} // namespace
