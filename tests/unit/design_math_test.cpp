// The designs' own e^x and log10 against the library's, over the ranges the
// designs and the detector use and beyond, and at the edges of the doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "dsp/design_math.h"

using namespace orvane;

namespace {

double relativeError(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

TEST(DesignMath, ExpIsWithinAFewUlpsOverItsRange)
{
    std::mt19937 rng(1);
    double worst = 0.0;
    for (double range : {0.4, 2.0, 40.0, 700.0}) {
        std::uniform_real_distribution<double> u(-range, range);
        for (int i = 0; i < 200000; ++i) {
            const double x = u(rng);
            worst = std::max(worst, relativeError(designExp(x), std::exp(x)));
        }
    }
    EXPECT_LT(worst, 1e-15);
    EXPECT_EQ(designExp(0.0), 1.0);
    EXPECT_EQ(designExp(-800.0), 0.0);
    EXPECT_EQ(designExp(800.0), HUGE_VAL);
    EXPECT_TRUE(std::isnan(designExp(NAN)));
}

TEST(DesignMath, Log10IsWithinAFewUlpsOverThePositiveNormals)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    double worst = 0.0;
    for (int i = 0; i < 400000; ++i) {
        const double x = std::pow(10.0, exponent(rng)) * (1.0 + 1e-3 * (i % 7));
        const double want = std::log10(x);
        if (std::fabs(want) < 1e-3) continue; // near 1 the absolute error counts (below)
        worst = std::max(worst, relativeError(designLog10(x), want));
    }
    EXPECT_LT(worst, 1e-15);
    // Near 1, and over the detector's range 1e-6 .. 10.
    std::uniform_real_distribution<double> near(0.9, 1.1), detector(-6.0, 1.0);
    for (int i = 0; i < 100000; ++i) {
        const double x = near(rng);
        EXPECT_NEAR(designLog10(x), std::log10(x), 1e-16) << x;
        const double v = std::pow(10.0, detector(rng));
        EXPECT_NEAR(designLog10(v), std::log10(v), 2e-15) << v;
    }
    EXPECT_EQ(designLog10(1.0), 0.0);
    EXPECT_EQ(designLog10(0.0), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(designLog10(-1.0)));
    EXPECT_EQ(designLog10(std::numeric_limits<double>::denorm_min()), std::log10(std::numeric_limits<double>::denorm_min()));
}

} // namespace
