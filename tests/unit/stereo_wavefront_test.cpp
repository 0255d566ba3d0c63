// The wavefront schedule of sections against one sample at a time through
// every section: equal bit for bit for every vector shape, number of
// sections and length, with sections on both lanes or on one, with and
// without the turns between left/right and mid/side on the way in and out;
// a non-finite result reported with the states left as they were, so that
// the exact re-run starts from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "dsp/band_chain.h"
#include "dsp/source_sink.h"
#include "dsp/stereo_wavefront.h"

using namespace orvane;

namespace {

// `oneLane`: some sections work on one lane only (a MID, SIDE, LEFT or
// RIGHT band in its domain), their other lane holding a zero state.
struct Fixture {
    PackedSection coeffs[kMaxRunSections];
    BiquadCoeffs plain[kMaxRunSections];
    SectionSlots slots[kMaxRunSections];
    SectionSlots expectedSlots[kMaxRunSections];
    WavefrontRun run;

    Fixture(int sections, std::mt19937& rng, bool oneLane = false)
    {
        std::uniform_real_distribution<double> u(-0.9, 0.9);
        run.sections = sections;
        for (int j = 0; j < sections; ++j) {
            // A stable section: poles inside the unit circle.
            const double a2 = 0.9 * u(rng), a1 = (1.0 + a2) * u(rng);
            plain[j] = BiquadCoeffs{u(rng) + 1.0, u(rng), u(rng), a1, a2, false};
            const BiquadCoeffs& c = plain[j];
            coeffs[j] = {splat(c.b0), splat(c.b1), splat(c.b2), splat(c.a1), splat(c.a2)};
            slots[j] = {Double2{u(rng), u(rng)}, Double2{u(rng), u(rng)}};
            const int lanes[3] = {kRouteStereo, kRouteLeft, kRouteRight};
            run.laneRoutes[j] = oneLane ? lanes[rng() % 3] : kRouteStereo;
            if (run.laneRoutes[j] != kRouteStereo) {
                const int idle = run.laneRoutes[j] == kRouteLeft ? 1 : 0;
                slots[j].z1[idle] = slots[j].z2[idle] = 0.0;
            }
            expectedSlots[j] = slots[j];
            run.coeffs[j] = &coeffs[j];
            run.plain[j] = &plain[j];
            run.slots[j] = &slots[j];
        }
    }

    // Each sample through the turn on the way in, the sections in order and
    // the turn on the way out, where the run has them.
    std::vector<Double2> expected(std::vector<Double2> x)
    {
        for (Double2& v : x) {
            if (run.turnIn) v = turnMidSide(v);
            for (int j = 0; j < run.sections; ++j) {
                if (run.laneRoutes[j] == kRouteLeft) v[0] = sectionSlotStep<0>(plain[j], expectedSlots[j], v[0]);
                else if (run.laneRoutes[j] == kRouteRight) v[1] = sectionSlotStep<1>(plain[j], expectedSlots[j], v[1]);
                else v = sectionStereoStep(coeffs[j], expectedSlots[j], v);
            }
            if (run.turnOut) v = turnMidSide(v);
        }
        return x;
    }

    // The states the run holds in its lanes, handed back to the slots.
    bool statesAre(const SectionSlots* want)
    {
        storeRunStates(run);
        return std::memcmp(slots, want, sizeof(SectionSlots) * static_cast<size_t>(run.sections)) == 0;
    }
};

bool sameBits(const std::vector<Double2>& a, const std::vector<Double2>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Double2)) == 0;
}

template <int W, int V>
void checkShape(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    constexpr int kPairs = W / 2;
    for (int sections = (V - 1) * kPairs + 1; sections <= V * kPairs; ++sections)
        for (bool oneLane : {false, true})
        for (int turns = 0; turns < 4; ++turns) // none, in, out, both
        for (int length : {sections, sections + 1, 2 * sections + 1, 33, 512}) {
            Fixture f(sections, rng, oneLane);
            f.run.turnIn = (turns & 1) != 0;
            f.run.turnOut = (turns & 2) != 0;
            std::vector<Double2> x(length), y(length, Double2{NAN, NAN});
            for (Double2& v : x) v = Double2{u(rng), u(rng)};
            PairSource source{x.data()};
            PairSink sink{y.data()};
            layoutRunLanes(f.run, W);
            const bool full = sections == V * kPairs;
            const bool ran = turns == 0 ? (full ? runWavefront<W, V, true, false>(f.run, source, sink, length)
                                                : runWavefront<W, V, false, false>(f.run, source, sink, length))
                                        : (full ? runWavefront<W, V, true, true>(f.run, source, sink, length)
                                                : runWavefront<W, V, false, true>(f.run, source, sink, length));
            ASSERT_TRUE(ran);
            ASSERT_TRUE(sameBits(y, f.expected(x))) << W << "x" << V << ", " << sections << " sections, " << length
                                                    << (oneLane ? ", one-lane sections" : "") << ", turns " << turns;
            ASSERT_TRUE(f.statesAre(f.expectedSlots)) << W << "x" << V << ", " << sections << " sections";
        }
}

TEST(StereoWavefront, EqualsSampleBySampleForEveryShapeWidthAndLength)
{
    std::mt19937 rng(5);
    checkShape<2, 1>(rng);
    checkShape<2, 2>(rng);
    checkShape<2, 3>(rng);
    checkShape<2, 4>(rng);
    checkShape<4, 1>(rng);
    checkShape<4, 2>(rng);
    checkShape<4, 3>(rng);
    checkShape<4, 4>(rng);
    checkShape<8, 1>(rng);
    checkShape<8, 2>(rng);
}

// `onlyLast`: the last sample alone is not finite, so that only the drain
// meets it; `turned`: the run turns on the way in and out, the exact path too.
template <int W, int V>
void checkNonFinite(std::mt19937& rng, int sections, bool onlyLast = false, bool turned = false)
{
    Fixture f(sections, rng);
    f.run.turnIn = f.run.turnOut = turned;
    SectionSlots before[kMaxRunSections];
    std::memcpy(before, f.slots, sizeof(before));
    std::vector<Double2> x(40, Double2{0.25, -0.25}), y(40);
    if (onlyLast) {
        x[39] = Double2{0.1, NAN};
    } else {
        x[17] = Double2{INFINITY, 0.5};
        x[30] = Double2{0.1, NAN};
    }
    PairSource source{x.data()};
    PairSink sink{y.data()};
    layoutRunLanes(f.run, W);
    const bool full = sections == V * W / 2; // the fill and drain of a run without pad lanes
    EXPECT_FALSE((full ? runWavefront<W, V, true, true>(f.run, source, sink, 40)
                       : runWavefront<W, V, false, true>(f.run, source, sink, 40)))
        << W << "x" << V;
    EXPECT_TRUE(f.statesAre(before)) << W << "x" << V;

    // The exact path clears the section and passes the input on, as the
    // per-section step does.
    const std::vector<Double2> want = f.expected(x);
    runSectionsExactly(f.run, x.data(), 40);
    EXPECT_TRUE(sameBits(x, want)) << W << "x" << V;
}

TEST(StereoWavefront, NonFiniteResultLeavesTheStatesForTheExactRun)
{
    std::mt19937 rng(6);
    checkNonFinite<2, 1>(rng, 1);
    checkNonFinite<2, 3>(rng, 3);
    checkNonFinite<4, 4>(rng, 8);
    checkNonFinite<8, 2>(rng, 5);
    checkNonFinite<8, 2>(rng, 8);
    checkNonFinite<8, 1>(rng, 4);
    checkNonFinite<8, 2>(rng, 8, true);
    checkNonFinite<4, 4>(rng, 8, true);
    checkNonFinite<8, 2>(rng, 6, false, true);
    checkNonFinite<2, 2>(rng, 2, false, true);
}

} // namespace
