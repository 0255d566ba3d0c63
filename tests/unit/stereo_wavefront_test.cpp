// The wavefront schedule of stereo sections against one sample at a time
// through every section: equal bit for bit for every width and length, and
// the rare non-finite result handled exactly as the per-section step does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "dsp/band_chain.h"
#include "dsp/stereo_wavefront.h"

using namespace orvane;

namespace {

struct Fixture {
    PackedSection coeffs[kWavefrontWidth];
    SectionSlots slots[kWavefrontWidth];
    SectionSlots expectedSlots[kWavefrontWidth];
    WavefrontRun run;

    Fixture(int sections, std::mt19937& rng)
    {
        std::uniform_real_distribution<double> u(-0.9, 0.9);
        run.sections = sections;
        for (int j = 0; j < sections; ++j) {
            // A stable section: poles inside the unit circle.
            const double a2 = 0.9 * u(rng), a1 = (1.0 + a2) * u(rng);
            coeffs[j] = {splat(u(rng) + 1.0), splat(u(rng)), splat(u(rng)), splat(a1), splat(a2)};
            slots[j] = {Double2{u(rng), u(rng)}, Double2{u(rng), u(rng)}};
            expectedSlots[j] = slots[j];
            run.coeffs[j] = &coeffs[j];
            run.slots[j] = &slots[j];
        }
    }

    std::vector<Double2> expected(std::vector<Double2> x)
    {
        for (Double2& v : x)
            for (int j = 0; j < run.sections; ++j) v = sectionStereoStep(coeffs[j], expectedSlots[j], v);
        return x;
    }
};

bool sameBits(const std::vector<Double2>& a, const std::vector<Double2>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Double2)) == 0;
}

TEST(StereoWavefront, EqualsSampleBySampleForEveryWidthAndLength)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int sections = 1; sections <= kWavefrontWidth; ++sections)
        for (int length : {1, 2, 3, 5, 7, 8, 9, 16, 33, 512}) {
            Fixture f(sections, rng);
            std::vector<Double2> x(length), backup(length);
            for (Double2& v : x) v = Double2{u(rng), u(rng)};
            const std::vector<Double2> want = f.expected(x);
            runWavefront(f.run, x.data(), length, backup.data());
            ASSERT_TRUE(sameBits(x, want)) << sections << " sections, " << length << " samples";
            for (int j = 0; j < sections; ++j)
                ASSERT_EQ(std::memcmp(&f.slots[j], &f.expectedSlots[j], sizeof(SectionSlots)), 0) << j;
        }
}

TEST(StereoWavefront, NonFiniteResultClearsThatSectionAndPassesItsInput)
{
    std::mt19937 rng(6);
    for (int sections : {1, 3, 8}) {
        Fixture f(sections, rng);
        std::vector<Double2> x(40, Double2{0.25, -0.25}), backup(40);
        x[17] = Double2{INFINITY, 0.5};
        x[30] = Double2{0.1, NAN};
        const std::vector<Double2> want = f.expected(x);
        runWavefront(f.run, x.data(), 40, backup.data());
        ASSERT_TRUE(sameBits(x, want)) << sections;
    }
}

} // namespace
