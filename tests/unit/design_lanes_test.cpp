// The designs and the dynamic law in lanes (several bands side by side on the
// audio thread) against one band at a time: every lane bit for bit what the
// scalar code gives, over random values and the edge cases the scalar code
// decides on (NaN, infinities, gains at the threshold of having a section,
// poles at the unit circle).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/bell_lanes.h"
#include "dsp/design_math.h"
#include "dsp/dynamic_lanes.h"
#include "dsp/dynamics.h"
#include "dsp/envelope_follower.h"
#include "dsp/filter_design.h"

using namespace orvane;

namespace {

// Same bits, so that NaN equals NaN and -0 differs from 0.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Values given lane by lane to a function of N lanes, checked against the
// scalar function on each.
template <int N, class Lanes, class Scalar>
void expectLanesMatch(const std::vector<double>& values, Lanes lanes, Scalar scalar, const char* what)
{
    // The last group may be partly filled, and its spare lanes stay at 0.0 and are compared like
    // the rest. With 3020 values and eight lanes, 377 groups are full and the last holds four
    // values and four zeros.
    for (size_t at = 0; at < values.size(); at += N) {
        DoubleVec<N> x{};
        for (int i = 0; i < N && at + i < values.size(); ++i) x[i] = values[at + i];
        const DoubleVec<N> y = lanes(x);
        // A failed assertion leaves only this helper, so the caller still goes on to the other
        // widths.
        for (int i = 0; i < N; ++i)
            ASSERT_TRUE(sameBits(y[i], scalar(x[i]))) << what << " of " << x[i] << " in lane " << i << " of " << N;
    }
}

// One list serves both functions. For exp it holds arguments near the ends of the double range,
// such as -745, whose result is the smallest denormal; for log10 it holds zeros, negatives and
// tiny values.
std::vector<double> edgeValues()
{
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0, -0.0, 1.0, -1.0, 1e-300, 2.2250738585072014e-308, std::numeric_limits<double>::denorm_min(),
            1.7976931348623157e308, inf, -inf, std::nan(""), -708.0, -707.9, 709.0, 709.1, -745.0, 1.4142135623730951,
            0.7071067811865476, 1e-6, 1e-12};
}

TEST(DesignMathLanes, ExpAndLog10InEveryWidthAreTheScalarOnesLaneByLane)
{
    // The fixed seed repeats the same values on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> wide(-750.0, 750.0), gain(-3.0, 3.0), exponent(-310.0, 310.0);
    std::vector<double> expArgs = edgeValues(), logArgs = edgeValues();
    for (int i = 0; i < 3000; ++i) {
        // Odd turns cover nearly the whole range of exp and go past its ends, while even turns
        // crowd into -3 to 3.
        expArgs.push_back(i % 2 ? wide(rng) : gain(rng));
        // Drawing the exponent spreads the values evenly over the magnitudes. Below about -308 the
        // results are denormal, and just above 308 they overflow to infinity, so both get tested.
        logArgs.push_back(std::pow(10.0, exponent(rng)));
    }
    const auto scalarExp = [](double x) { return designExp(x); };
    const auto scalarLog = [](double x) { return designLog10(x); };
    expectLanesMatch<2>(expArgs, [](Double2 x) { return designExp(x); }, scalarExp, "exp");
    expectLanesMatch<4>(expArgs, [](Double4 x) { return designExp(x); }, scalarExp, "exp");
    expectLanesMatch<8>(expArgs, [](DoubleVec<8> x) { return designExp(x); }, scalarExp, "exp");
    expectLanesMatch<2>(logArgs, [](Double2 x) { return designLog10(x); }, scalarLog, "log10");
    expectLanesMatch<4>(logArgs, [](Double4 x) { return designLog10(x); }, scalarLog, "log10");
    expectLanesMatch<8>(logArgs, [](DoubleVec<8> x) { return designLog10(x); }, scalarLog, "log10");
}

// One bell band's setting and the design's other inputs.
struct BellCase {
    BandSettings band;
    double rate;
    float scale;
    double offset;
    bool tight;
};

TEST(BellLanes, TheRbjBellInLanesIsTheDesignersBell)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::nan("");
    std::vector<BellCase> cases;
    for (int i = 0; i < 4000; ++i) {
        BellCase c;
        c.band.on = 1;
        c.band.shape = kShapeBell;
        c.rate = i % 3 == 0 ? 44100.0 : i % 3 == 1 ? 96000.0 : 192000.0;
        // Frequencies spread evenly by ratio from 20 to 20000: a draw of 0.5 gives about 632. The
        // next line does the same for q from 0.1 to 40, with 2 in the middle.
        c.band.freq = static_cast<float>(20.0 * std::pow(1000.0, unit(rng)));
        c.band.q = static_cast<float>(0.1 * std::pow(400.0, unit(rng)));
        // Settings are narrowed to float here, before either side sees them, so the lanes and the
        // scalar designer start from the same rounded numbers.
        c.band.gain = static_cast<float>(-30.0 + 60.0 * unit(rng));
        c.scale = static_cast<float>(i % 5 == 0 ? 2.0 * unit(rng) : 1.0);
        const double edges[] = {0.0, -0.05, -0.0500001, 0.004999, -0.004999, 0.005, nan, 1e300, -1e300};
        // Every fourth case takes the next edge offset in turn, so case 0 gets 0.0 and case 24
        // gets NaN. The others are random between -24 and 12.
        c.offset = i % 4 == 0 ? edges[i / 4 % 9] : -24.0 + 36.0 * unit(rng);
        // This comes after the edge offsets and replaces them where both apply. With the band's
        // own gain at zero, the offset alone decides.
        if (i % 9 == 0) { // the effective gain right at the threshold of having a section
            c.band.gain = 0.0f;
            c.offset = i % 2 ? 0.005 : -0.0049999;
        }
        c.tight = i % 2 == 0;
        cases.push_back(c);
    }
    // The 4000 cases divide evenly into groups of four; with another count, the remainder would be
    // left out.
    for (size_t at = 0; at + 4 <= cases.size(); at += 4) {
        // One flag holds for all lanes of a call, so each group is designed once with it off and
        // once with it on.
        for (bool tight : {false, true}) {
            // Inputs and flags start afresh on each pass. A lane skipped below keeps zeros, is
            // still computed, and is left out of the comparison.
            BellInputs<Double4> in{};
            bool lanesUsed[4] = {};
            for (int i = 0; i < 4; ++i) {
                const BellCase& c = cases[at + i];
                const BandDesignInputs d = prepareBandDesign(c.band, c.rate);
                // At 44100 the limit is 5292, at 192000 it is 23040. Written as a negation, the
                // test also skips a NaN frequency.
                if (!(d.f0 <= 0.12 * d.rate)) continue; // the matched form is the scalar designer's
                lanesUsed[i] = true;
                in.rate[i] = d.rate;
                in.f0[i] = d.f0;
                in.qb[i] = d.qb;
                in.sinW[i] = d.sinW;
                in.cosW[i] = d.cosW;
                in.gainDb[i] = c.band.gain;
                in.scale[i] = c.scale;
                in.offsetDb[i] = c.offset;
            }
            // rbjBellOf() fills this mask, and a lane's coefficients are compared only where it is
            // set.
            LaneMask<Double4> active;
            const SectionLanes<Double4> got = rbjBellOf<Double4>(in, tight, active);
            for (int i = 0; i < 4; ++i) {
                if (!lanesUsed[i]) continue;
                const BellCase& c = cases[at + i];
                BiquadCoeffs want[kMaxSections];
                const int count = designBand(c.band, c.scale, c.offset, c.rate, tight, want);
                SCOPED_TRACE(::testing::Message() << "freq " << c.band.freq << " q " << c.band.q << " gain "
                                                  << c.band.gain << " scale " << c.scale << " offset " << c.offset
                                                  << " tight " << tight);
                // Both sides must agree on whether there is a section at all before the
                // coefficients mean anything, so a mismatch stops the test here.
                ASSERT_EQ(active[i] != 0, count == 1);
                if (count == 0) continue;
                EXPECT_TRUE(sameBits(got.b0[i], want[0].b0));
                EXPECT_TRUE(sameBits(got.b1[i], want[0].b1));
                EXPECT_TRUE(sameBits(got.b2[i], want[0].b2));
                EXPECT_TRUE(sameBits(got.a1[i], want[0].a1));
                EXPECT_TRUE(sameBits(got.a2[i], want[0].a2));
                // A set mask lane is some non-zero number, not necessarily 1, so it is turned into
                // a truth value before the comparison.
                EXPECT_EQ(got.bypassed[i] != 0, want[0].bypassed);
            }
        }
    }
}

TEST(BellLanes, TheGuardInLanesIsTheScalarGuard)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Pole pairs inside, at and past the edge of the unit circle, and
    // non-finite coefficients.
    const double a1s[] = {-1.9, -1.6, 1.5, 1.4999999, -1.99999995, 2.0000001, 0.0, nan, inf};
    const double a2s[] = {0.5, 0.95, 0.99999999, 0.9999995, 1.000000005, 1.00000002, 1.5, -0.9999999995, nan};
    // These spoil only the numerator, so a non-finite value is also met beside poles that are fine
    // by themselves.
    const double b1s[] = {0.2, nan, -inf};
    for (double b1 : b1s) {
        for (double a1 : a1s) {
            Double2 lanesA2{}, lanesA1{};
            for (size_t k = 0; k < sizeof a2s / sizeof a2s[0]; k += 2) {
                // The two lanes get opposite signs of a1, which mirrors the poles and lets the
                // lanes reach different decisions in one call.
                lanesA1 = Double2{a1, -a1};
                // Nine values make five pairs, and 0.3 fills the last one; without it the read
                // would go past the array.
                lanesA2 = Double2{a2s[k], k + 1 < sizeof a2s / sizeof a2s[0] ? a2s[k + 1] : 0.3};
                const SectionLanes<Double2> got =
                    guardedOf<Double2>({splat(0.5), splat(b1), splat(0.1), lanesA1, lanesA2, LaneMask<Double2>{}});
                for (int i = 0; i < 2; ++i) {
                    BiquadCoeffs want{0.5, b1, 0.1, lanesA1[i], lanesA2[i], false};
                    // The scalar guard edits its section in place, so a fresh copy of the lane's
                    // values is built for each comparison.
                    applyStabilityGuard(want);
                    SCOPED_TRACE(::testing::Message() << "b1 " << b1 << " a1 " << lanesA1[i] << " a2 " << lanesA2[i]);
                    EXPECT_TRUE(sameBits(got.b0[i], want.b0));
                    EXPECT_TRUE(sameBits(got.b1[i], want.b1));
                    EXPECT_TRUE(sameBits(got.b2[i], want.b2));
                    EXPECT_TRUE(sameBits(got.a1[i], want.a1));
                    EXPECT_TRUE(sameBits(got.a2[i], want.a2));
                    EXPECT_EQ(got.bypassed[i] != 0, want.bypassed);
                }
            }
        }
    }
}

TEST(DynamicLanes, DetectorLevelAndTargetInLanesAreTheScalarOnes)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::nan("");
    const double envelopes[] = {0.0, 1e-13, 1e-12, 1e-7, 0.25, 4.0, nan};
    const float thresholds[] = {-60.0f, -30.0f, -20.0f, 0.0f};
    const float ranges[] = {-12.0f, -6.0f, 0.06f, 12.0f};
    for (int i = 0; i < 4000; ++i) {
        Double2 power, peak, thresh, range;
        BandSettings bands[2];
        for (int k = 0; k < 2; ++k) {
            // Every seventh round uses the listed envelopes, with neighbouring entries in the two
            // lanes, so that NaN or zero in one lane stands beside an ordinary value in the other.
            // Otherwise powers are spread over fourteen decades.
            power[k] = i % 7 == 0 ? envelopes[(i / 7 + k) % 7] : std::pow(10.0, -14.0 * unit(rng));
            peak[k] = i % 5 == 0 ? envelopes[(i / 5 + 3 * k) % 7] : std::pow(10.0, -7.0 * unit(rng));
            // Listed thresholds and listed ranges fall on different rounds, so each is combined
            // with a random partner.
            bands[k].thresh = i % 3 == 0 ? thresholds[(i + k) % 4] : static_cast<float>(-60.0 * unit(rng));
            bands[k].dyn = i % 3 == 1 ? ranges[(i + k) % 4] : static_cast<float>(-12.0 + 24.0 * unit(rng));
            thresh[k] = bands[k].thresh;
            range[k] = bands[k].dyn;
        }
        for (bool tight : {false, true}) {
            // Each side feeds its own level into its own target. The level is asserted first, so a
            // later mismatch belongs to the target step and not to its input.
            const Double2 level = detectorLevelDbOf<2>(power, peak, tight);
            Double2 target, speed;
            dynamicTargetOf<Double2>(level, thresh, range, tight, target, speed);
            for (int k = 0; k < 2; ++k) {
                const double wantLevel = detectorLevelDb(power[k], peak[k], tight);
                double wantTarget, wantSpeed;
                dynamicTarget(bands[k], wantLevel, tight, wantTarget, wantSpeed);
                SCOPED_TRACE(::testing::Message() << "power " << power[k] << " peak " << peak[k] << " thresh "
                                                  << thresh[k] << " range " << range[k] << " tight " << tight);
                ASSERT_TRUE(sameBits(level[k], wantLevel));
                ASSERT_TRUE(sameBits(target[k], wantTarget));
                // Plain equality is looser than the bit test on zeros, whose sign it ignores, and
                // stricter on NaN, which would fail here.
                ASSERT_EQ(speed[k], wantSpeed);
            }
        }
    }
}

// The detector step and its envelopes in lanes against the per-sample
// detector of each band, over noise with non-finite input (which the
// detector counts as silence, clearing its state) and huge and tiny values.
TEST(DynamicLanes, DetectorAndEnvelopesInLanesAreTheScalarOnes)
{
    using Vec = DoubleVec<4>;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double inf = std::numeric_limits<double>::infinity();
    const double odd[] = {std::nan(""), inf, -inf, 1e150, -1e150, 0.0, 1e-310};
    BandRuntime bands[4];
    SectionTaps<Vec> taps{};
    for (int k = 0; k < 4; ++k) {
        // Band-passes from narrow to wide, one per lane.
        const double r = 0.999 - 0.05 * k;
        const BiquadCoeffs c{0.5 * (1.0 - r * r), 0.0, -0.5 * (1.0 - r * r), -2.0 * r * std::cos(0.1 + 0.3 * k), r * r,
                             false};
        // The same coefficients go to the scalar band here and to the lanes below; the comparison
        // rests on their being identical.
        bands[k].detector = c;
        taps.b0[k] = c.b0;
        taps.b1[k] = c.b1;
        taps.b2[k] = c.b2;
        taps.a1[k] = c.a1;
        taps.a2[k] = c.a2;
    }
    const EnvelopeTiming timing = designDynamicsTiming(48000.0).tight;
    const Vec attack = splatTo<Vec>(timing.attack);
    const Vec release = splatTo<Vec>(timing.release);
    // The lanes' filter state and envelopes live in these locals, while the scalar side keeps its
    // own inside each band. Both carry over from sample to sample, so the two runs stay
    // independent.
    Vec z1{}, z2{};
    Envelopes<Vec> e{Vec{}, Vec{}};
    for (int i = 0; i < 20000; ++i) {
        Vec x;
        // The lanes meet odd input three samples apart, never two at once, so clearing one lane's
        // state must leave its neighbours alone. Over 20000 samples each lane meets all seven odd
        // values.
        for (int k = 0; k < 4; ++k) x[k] = (i + 3 * k) % 997 == 0 ? odd[(i / 997 + k) % 7] : noise(rng);
        const SectionStep<Vec> d = detectorStepOf(taps, x, z1, z2);
        // The new state must be stored before the next sample, as the step returns it instead of
        // changing its arguments.
        z1 = d.z1;
        z2 = d.z2;
        e = followEnvelopes(e, d.y, attack, release);
        for (int k = 0; k < 4; ++k) {
            // One call does for a single band what the step and the envelope update above do for
            // four.
            followDetector(bands[k], timing, x[k]);
            SCOPED_TRACE(::testing::Message() << "sample " << i << " lane " << k << " x " << x[k]);
            ASSERT_TRUE(sameBits(z1[k], bands[k].detectorState.z1));
            ASSERT_TRUE(sameBits(z2[k], bands[k].detectorState.z2));
            ASSERT_TRUE(sameBits(e.power[k], bands[k].powerEnv));
            ASSERT_TRUE(sameBits(e.magnitude[k], bands[k].absEnv));
        }
    }
    // The bit test accepts NaN against NaN and zero against zero, so both sides could agree on a
    // dead detector. Some sixty samples of noise follow the last odd value, and the power must be
    // alive again by then.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(e.power[k]) && e.power[k] > 0.0); // still following
}

} // namespace
