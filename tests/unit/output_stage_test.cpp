// The output-stage building blocks: the half-band pair, the log-cosh table
// and the saturators, the K-weighting and the loudness match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "dsp/auto_gain.h"
#include "dsp/engine_settings.h"
#include "dsp/halfband.h"
#include "dsp/k_weighting.h"
#include "dsp/shaper.h"

using namespace orvane;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = 48000.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// DFT of h at hz (sample rate fs), and of n·h(n) for the group delay.
std::complex<double> dft(const std::vector<double>& h, double hz, double fs, bool ramp = false)
{
    // The sum is a direct one over the whole vector, so it works at any frequency, not just at
    // bins. At hz = 0 it is the plain sum of h, and at hz = fs / 2 the terms alternate in sign.
    std::complex<double> sum = 0.0;
    const double w = 2.0 * kPi * hz / fs;
    for (size_t n = 0; n < h.size(); ++n)
        sum += (ramp ? double(n) : 1.0) * h[n] * std::polar(1.0, -w * double(n));
    return sum;
}

// Takes an amplitude ratio, not a power: 0.5 gives -6.02 dB. An exact 0 gives minus infinity,
// which still passes the "less than" checks below.
double db(double x) { return 20.0 * std::log10(x); }

// Impulse response of upsample -> downsample with nothing in between, as a
// base-rate system.
std::vector<double> halfbandPairImpulse(int length)
{
    // Both halves start from zeroed state, and the pair is handed over in time order, s0 before
    // s1. One sample goes in and one comes out per turn, so h is a response at the base rate and
    // can be read with fs = kFs.
    HalfbandUpsampler up{};
    HalfbandDownsampler down{};
    std::vector<double> h(length);
    for (int n = 0; n < length; ++n) {
        double s0, s1;
        upsample(up, n == 0 ? 1.0 : 0.0, s0, s1);
        h[n] = downsample(down, s0, s1);
    }
    return h;
}

// ---------------------------------------------------------------- half-band

TEST(AllpassChain, IsLosslessAndItsTailEndsInExactZeros)
{
    // The array is taken by reference so that its length of 3 is part of the type; a branch with
    // another number of coefficients would not compile.
    auto check = [](const double(&coeffs)[3]) {
        AllpassChain chain{};
        double energy = 0.0;
        double last = 1.0;
        for (int n = 0; n < 3000; ++n) {
            last = allpassChainStep(chain, coeffs, n == 0 ? 1.0 : 0.0);
            energy += last * last;
        }
        EXPECT_NEAR(energy, 1.0, 1e-12); // an allpass keeps the impulse's energy
        // Without the 1e-24 flush the slowest pole (0.897^n) would still be at 1e-140.
        EXPECT_EQ(last, 0.0);
        // A zero output alone would not prove that the chain has come to rest. The remembered
        // inputs and outputs must be exact zeros too, or tiny values would go on circulating in
        // the recursion.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(chain.x1[k], 0.0);
            EXPECT_EQ(chain.y1[k], 0.0);
        }
    };
    check(kHalfbandBranch0);
    check(kHalfbandBranch1);

    // The input 5e-25 lies under the 1e-24 threshold. The two calls belong together on one chain:
    // the first checks the direct path, the second what the first call left in memory.
    AllpassChain chain{};
    EXPECT_EQ(allpassChainStep(chain, kHalfbandBranch1, 5e-25), 0.0);
    EXPECT_EQ(allpassChainStep(chain, kHalfbandBranch1, 0.0), 0.0); // x1 = 5e-25 comes out flushed
}

TEST(HalfbandPair, UpThenDownIsFlatTo22kHzAndRollsOffAt23kHz)
{
    const std::vector<double> h = halfbandPairImpulse(8192);
    double worst = 0.0;
    // The grid runs 10, 60, 110 and so on, so the highest point tested is 21960 Hz. The absolute
    // value makes a peak count as much as a dip.
    for (double hz = 10.0; hz <= 22000.0; hz += 50.0)
        worst = std::max(worst, std::fabs(db(std::abs(dft(h, hz, kFs)))));
    EXPECT_LT(worst, 0.01);
    // -0.36 dB is an amplitude of about 0.959: the roll-off has only just begun here, 1 kHz below
    // Nyquist.
    EXPECT_NEAR(db(std::abs(dft(h, 23000.0, kFs))), -0.36, 0.01);
}

TEST(HalfbandPair, GroupDelayRisesFromAbout3Point2SamplesTo9At20kHz)
{
    const std::vector<double> h = halfbandPairImpulse(8192);
    struct Case {
        double hz, samples, tolerance;
    };
    for (const Case& c : {Case{50.0, 3.2, 0.1}, Case{1000.0, 3.2, 0.1}, Case{20000.0, 9.0, 0.25}}) {
        // Group delay is minus the slope of the phase over angular frequency. Differentiating the
        // DFT brings down a factor n, so the slope comes out as the real part of DFT(n·h) /
        // DFT(h), with no phase unwrapping. A pure delay of 3 samples would give exactly 3.
        const double delay = (dft(h, c.hz, kFs, true) / dft(h, c.hz, kFs)).real();
        EXPECT_NEAR(delay, c.samples, c.tolerance) << c.hz << " Hz";
    }
}

// The upsampled stream (sub0, sub1, sub0, ...) at 96 kHz carries the tone and
// almost nothing at its image 48 kHz - f.
TEST(HalfbandPair, UpsamplerSuppressesImages)
{
    const int n = 48000;
    for (double hz : {1000.0, 10000.0, 20000.0}) {
        HalfbandUpsampler up{};
        std::vector<double> y(2 * n);
        for (int i = 0; i < n; ++i)
            upsample(up, std::sin(2.0 * kPi * hz * i / kFs), y[2 * i], y[2 * i + 1]);
        // Drops the first half of the 96000 samples, where the filter is still settling. The 48000
        // left are 0.5 s at 96 kHz, so each tone and image fits a whole number of cycles (1000 Hz
        // makes 500) and does not leak into the other's reading.
        const std::vector<double> settled(y.begin() + n, y.end());
        const double tone = std::abs(dft(settled, hz, 2.0 * kFs));
        const double image = std::abs(dft(settled, kFs - hz, 2.0 * kFs));
        // A unit sine over N samples has a DFT magnitude of N / 2. Here N = n = 48000, so dividing
        // by 24000 gives the tone's amplitude.
        EXPECT_NEAR(tone / (n / 2), 1.0, 1e-3) << hz;
        EXPECT_LT(db(image / tone), -90.0) << hz;
    }
}

// A 96 kHz tone above 24 kHz must not fold back into the base band.
TEST(HalfbandPair, DownsamplerRejectsAliases)
{
    const int n = 48000;
    // These tones would fold to 48 kHz minus their frequency: 28000 to 20000 Hz, 38000 to 10000 Hz
    // and 47000 to 1000 Hz, all within the audible band.
    for (double hz : {28000.0, 38000.0, 47000.0}) {
        HalfbandDownsampler down{};
        std::vector<double> y(n);
        for (int i = 0; i < n; ++i)
            y[i] = downsample(down, std::sin(2.0 * kPi * hz * (2 * i) / (2.0 * kFs)),
                              std::sin(2.0 * kPi * hz * (2 * i + 1) / (2.0 * kFs)));
        const std::vector<double> settled(y.begin() + n / 2, y.end());
        // The settled half has n / 2 = 24000 samples, so a unit sine would read 12000 = n / 4. The
        // quotient is the alias's amplitude for an input of amplitude 1, and -90 dB is about
        // 3.2e-5.
        const double alias = std::abs(dft(settled, kFs - hz, kFs)) / (n / 4);
        EXPECT_LT(db(alias), -90.0) << hz;
    }
}

// ---------------------------------------------------------------- shaper

TEST(LogCosh, TableLookupStaysWithinItsTaylorBound)
{
    // Third-order remainder: max |(log cosh)'''| / 6 · (spacing / 2)^3 = 1.195e-7.
    double worst = 0.0;
    // The sweep goes past 10 on both sides, so it covers the table, the asymptote and the joint
    // between them. The third derivative of log cosh peaks at about 0.77, which with the bound
    // above means a table spacing of about 0.0195.
    for (double u = -12.0; u <= 12.0; u += 1e-4)
        worst = std::max(worst, std::fabs(logCoshLookup(u) - std::log(std::cosh(u))));
    EXPECT_LT(worst, 1.2e-7);
}

TEST(LogCosh, BeyondTenIsTheAsymptote)
{
    const double ln2 = std::log(2.0);
    // log cosh u equals |u| - ln 2 + log(1 + e^(-2|u|)). The last term is what the asymptote
    // leaves out: about 2e-9 at |u| = 10, where it is largest. Both ends, 10 and -10, must already
    // take this path.
    for (double u : {10.0, -10.0, 10.5, 37.0, -1e6, 1e300}) {
        EXPECT_DOUBLE_EQ(logCoshLookup(u), std::fabs(u) - ln2) << u;
        // cosh overflows a double a little above 710, so the direct formula can serve as a
        // reference only for the smaller arguments.
        if (std::fabs(u) < 700.0) {
            EXPECT_NEAR(logCoshLookup(u), std::log(std::cosh(u)), 1e-8) << u;
        }
    }
}

TEST(Shaper, IsTransparentAtLowLevel)
{
    for (double drive : {0.42, 0.92}) {
        for (double amp : {1e-3, 1e-2}) {
            // Holds the previous input. It starts at 0, which matches the sine's first sample, and
            // shaperStep moves it on at each call.
            float state = 0.0f;
            double worst = 0.0;
            for (int n = 0; n < 4800; ++n) {
                const float x = float(amp * std::sin(2.0 * kPi * 1000.0 * n / kFs));
                // Compared with the current input, not a delayed one. Only the curve's departure
                // from a straight line is averaged over the step; averaging the linear part as
                // well would give (q + x) / 2, half a sample late, and miss the bound by far.
                worst = std::max(worst, std::fabs(double(shaperStep(x, state, drive)) - x));
            }
            // tanh(k x)/k = x - k^2 x^3 / 3 + ..., plus one f32 rounding.
            EXPECT_LT(worst, 1.1 * drive * drive * amp * amp * amp / 3.0 + 1e-7 * amp)
                << drive << " " << amp;
        }
    }
}

// From q to x the antiderivative method outputs x plus the mean of
// tanh(k u)/k - u over [q, x]; checked by numerical integration.
TEST(Shaper, StepOutputIsTheMeanOfTheCurveOverTheStep)
{
    struct Case {
        float q, x;
        double drive;
    };
    // The cases cover a rise from zero, a step through zero, a falling step, a very short one, one
    // whose ends lie beyond the table (-20 · 0.92 = -18.4) and a drive below the floor. The short
    // step has by far the widest tolerance, about 2.7e-3, because the lookup error is divided by a
    // distance of 0.0005.
    for (const Case& c : {Case{0.0f, 1.0f, 0.42}, Case{-1.0f, 2.0f, 0.92}, Case{3.0f, -0.5f, 0.92},
                          Case{0.25f, 0.2505f, 0.42}, Case{-20.0f, 30.0f, 0.92},
                          Case{1.0f, 2.0f, 0.01}}) {
        // The shaper's drive has a floor of 0.05, and the reference must use the same one. The
        // last case asks for 0.01 and is compared with the curve for 0.05.
        const double k = std::max(c.drive, 0.05);
        // Simpson's rule needs an even number of steps, with weights 1, 4, 2, 4, ..., 4, 1.
        const int steps = 20000; // Simpson's rule
        const double h = (double(c.x) - c.q) / steps;
        double integral = 0.0;
        for (int i = 0; i <= steps; ++i) {
            const double u = c.q + i * h;
            const double w = (i == 0 || i == steps) ? 1.0 : (i % 2 ? 4.0 : 2.0);
            integral += w * (std::tanh(k * u) / k - u);
        }
        integral *= h / 3.0;
        // Dividing by the signed distance turns the integral into a mean. For the falling step 3
        // to -0.5 both h and the divisor are negative, so the signs cancel.
        const double expected = c.x + integral / (double(c.x) - c.q);
        // Two table lookups, each within 1.2e-7, divided by k^2 (x - q).
        const double tolerance = 2.4e-7 / (k * k * std::fabs(double(c.x) - c.q)) + 1e-6;
        float state = c.q;
        EXPECT_NEAR(shaperStep(c.x, state, c.drive), expected, tolerance) << c.q << " -> " << c.x;
        // What is remembered is the raw input, not the shaped output; the next step starts its
        // average from there.
        EXPECT_EQ(state, c.x);
    }
}

TEST(CharacterStage, CleanPassesEverythingAndUnknownModesActAsClean)
{
    for (int character : {int(kCharacterClean), 3, -1}) {
        CharacterState state{};
        // The comparison is exact, so even 1e-30 must come through unflushed and 25 unclipped.
        for (float x : {0.0f, 1e-30f, -0.7f, 25.0f}) {
            float l = x, r = -x;
            characterStage(character, state, l, r);
            EXPECT_EQ(l, x);
            EXPECT_EQ(r, -x);
        }
    }
}

TEST(CharacterStage, ConsoleOnAConstantSettlesOnTheStaticCurveFromTheSecondSample)
{
    EXPECT_NEAR(std::tanh(0.42) / 0.42, 0.9451, 1e-4);
    for (float c : {1.0f, -1.0f, 0.25f, 3.0f}) {
        CharacterState state{};
        for (int n = 0; n < 5; ++n) {
            float l = c, r = -0.5f * c;
            characterStage(kCharacterConsole, state, l, r);
            // The first sample steps from 0 to c and so gives a mean over that step, not the
            // curve's value at c. From the second on, previous and current input are equal: a step
            // of length zero, for which a difference quotient would be 0 / 0.
            if (n == 0) continue;
            EXPECT_FLOAT_EQ(l, float(std::tanh(0.42 * c) / 0.42)) << c;
            EXPECT_FLOAT_EQ(r, float(std::tanh(-0.21 * c) / 0.42)) << c;
        }
    }
}

TEST(CharacterStage, NonFiniteInputGivesZeroAndTheNextSampleStartsFromZero)
{
    for (int character : {int(kCharacterConsole), int(kCharacterTube)}) {
        for (float bad : {kNaN, kInf, -kInf}) {
            // The reference is what a zeroed state makes of the pair 0.8, -0.3. Both recoveries
            // below must arrive at the same values.
            CharacterState fresh{};
            float expectL = 0.8f, expectR = -0.3f;
            characterStage(character, fresh, expectL, expectR);

            CharacterState state{};
            float l = 0.5f, r = 0.5f;
            characterStage(character, state, l, r);
            // The 0.5 sample also left its mark in the tube's DC blocker. Carried on, that would
            // shift the last output away from the fresh reference even with the shaper restarted
            // properly.
            state.dcL = state.dcR = 0.0f; // compare the shaper only
            l = bad;
            r = bad;
            characterStage(character, state, l, r);
            EXPECT_EQ(l, 0.0f);
            EXPECT_EQ(r, 0.0f);
            l = 0.8f;
            r = -0.3f;
            characterStage(character, state, l, r);
            EXPECT_FLOAT_EQ(l, expectL) << character;
            EXPECT_FLOAT_EQ(r, expectR) << character;

            CharacterState poisoned{}; // a non-finite previous input counts as 0
            // The bad value is put straight into the memory of both modes, so whichever one the
            // loop is testing finds it as its previous input.
            poisoned.consoleL = poisoned.consoleR = poisoned.tubeL = poisoned.tubeR = bad;
            l = 0.8f;
            r = -0.3f;
            characterStage(character, poisoned, l, r);
            EXPECT_FLOAT_EQ(l, expectL) << character;
            EXPECT_FLOAT_EQ(r, expectR) << character;
        }
    }
}

TEST(CharacterStage, TubeIsSilentOnSilenceAndBlocksDcWithTimeConstant1OverAlpha)
{
    CharacterState state{};
    for (int n = 0; n < 1000; ++n) {
        float l = 0.0f, r = 0.0f;
        characterStage(kCharacterTube, state, l, r);
        ASSERT_EQ(l, 0.0f);
        ASSERT_EQ(r, 0.0f);
    }

    const float c = 0.5f;
    // The tube curve adds a small squared term to the tanh. With c = 0.5, s is about 0.4675 and
    // the level about 0.4745. The squared term is always positive, so it gives even a symmetrical
    // signal an offset, which the DC blocker takes out.
    const double s = std::tanh(0.92 * c) / 0.92;
    const double level = s + 0.032 * s * s; // the constant after the shaper settles
    const double tau = -1.0 / std::log(1.0 - 0.0007); // 1428 samples
    float first = 0.0f;
    int eFold = -1;
    for (int n = 0; n < 5000; ++n) {
        float l = c, r = c;
        characterStage(kCharacterTube, state, l, r);
        EXPECT_EQ(l, r);
        // Sample 0 is still a mean over the step from 0 to c; sample 1 is the first with the
        // shaper settled. The decay is therefore measured from n = 1, and eFold counts the samples
        // until the output has fallen to 1/e of it, from about 0.474 to 0.174.
        if (n == 1) first = l;
        if (eFold < 0 && n > 1 && l < first / std::exp(1.0)) eFold = n - 1;
    }
    EXPECT_NEAR(first, level * (1.0 - 0.0007), 2e-3);
    EXPECT_NEAR(eFold, tau, 3.0);

    float l = 0.0f, r = 0.0f;
    // Carries on with the charged blocker from the loop above. 30000 samples are 21 time
    // constants, a decay by about 1e-9, well inside the 1e-6 allowed.
    for (int n = 0; n < 30000; ++n) {
        l = r = 0.0f;
        characterStage(kCharacterTube, state, l, r);
    }
    EXPECT_NEAR(l, 0.0f, 1e-6); // back to silence after the input stops
}

TEST(CharacterStage, EachModeKeepsItsOwnState)
{
    CharacterState state{};
    float l = 1.0f, r = 1.0f;
    characterStage(kCharacterConsole, state, l, r);
    // A value far from the console's 1 makes sharing visible: with one common memory the third
    // call would average the curve from -2 to 1 instead of giving its value at 1.
    l = r = -2.0f;
    characterStage(kCharacterTube, state, l, r);
    l = r = 1.0f;
    characterStage(kCharacterConsole, state, l, r); // previous console input is still 1
    EXPECT_FLOAT_EQ(l, float(std::tanh(0.42) / 0.42));
}

// ---------------------------------------------------------------- K-weighting

std::vector<double> kWeightingImpulse(double fs, int length)
{
    const KWeightingCoeffs c = designKWeighting(fs);
    KWeightingState s{};
    std::vector<double> h(length);
    // The state runs on from sample to sample, so the order of n matters. The length has to
    // outlast the high-pass's decay, since the tests read the response from this truncated record.
    for (int n = 0; n < length; ++n) h[n] = kWeight(c, s, n == 0 ? 1.0f : 0.0f);
    return h;
}

TEST(KWeighting, MatchesThePublished48kHzCoefficients)
{
    const KWeightingCoeffs c = designKWeighting(48000.0);
    EXPECT_FALSE(c.shelf.bypassed);
    EXPECT_FALSE(c.highPass.bypassed);
    EXPECT_NEAR(c.shelf.b0, 1.53512485958697, 1e-10);
    EXPECT_NEAR(c.shelf.b1, -2.69169618940638, 1e-10);
    EXPECT_NEAR(c.shelf.b2, 1.19839281085285, 1e-10);
    EXPECT_NEAR(c.shelf.a1, -1.69065929318241, 1e-10);
    EXPECT_NEAR(c.shelf.a2, 0.73248077421585, 1e-10);
    EXPECT_NEAR(c.highPass.a1, -1.99004745483398, 1e-10);
    EXPECT_NEAR(c.highPass.a2, 0.99007225036621, 1e-10);
    // The high-pass numerator (1, -2, 1) is scaled to unity gain at Nyquist.
    EXPECT_NEAR(c.highPass.b1, -2.0 * c.highPass.b0, 1e-15);
    EXPECT_NEAR(c.highPass.b2, c.highPass.b0, 1e-15);
    // At Nyquist z = -1, so the gain is (b0 - b1 + b2) / (1 - a1 + a2), and with b1 = -2·b0 and b2
    // = b0 the top is 4·b0. The denominator is about 3.98012, which puts b0 near 0.99503.
    EXPECT_NEAR(4.0 * c.highPass.b0 / (1.0 - c.highPass.a1 + c.highPass.a2), 1.0, 1e-12);
}

// Response from the impulse response. The high-pass corner has |H| = Q = 0.5;
// the shelf reaches Vh (+4.0 dB) at Nyquist. The published coefficients, whose
// high-pass numerator is not normalised, read 0.043 dB higher in the passband
// (+0.69 dB at 997 Hz instead of +0.65 dB).
TEST(KWeighting, ResponseAt48kHz)
{
    const std::vector<double> h = kWeightingImpulse(48000.0, 96000);
    // At 0 Hz the response is the sum of all samples, so this also shows that the two seconds
    // recorded are long enough for the tail to die out.
    EXPECT_LT(db(std::abs(dft(h, 0.0, 48000.0))), -100.0);
    struct Case {
        double hz, dB, tolerance;
    };
    for (const Case& c : {Case{20.0, -13.32, 0.05}, Case{38.13547087602444, -6.04, 0.03},
                          Case{500.0, 0.0, 0.01}, Case{997.0, 0.648, 0.01},
                          Case{2000.0, 3.03, 0.03}, Case{10000.0, 4.0, 0.01},
                          Case{20000.0, 4.0, 0.01}, Case{24000.0, 4.0, 0.01}}) {
        EXPECT_NEAR(db(std::abs(dft(h, c.hz, 48000.0))), c.dB, c.tolerance) << c.hz << " Hz";
    }
}

TEST(KWeighting, IsRedesignedForTheRateAndClampsIt)
{
    for (double fs : {8000.0, 44100.0, 96000.0, 384000.0}) {
        // The length grows with the rate to stay at two seconds, so the low corner is resolved
        // equally well at 8 kHz and at 384 kHz.
        const std::vector<double> h = kWeightingImpulse(fs, int(2.0 * fs));
        EXPECT_NEAR(db(std::abs(dft(h, 38.13547087602444, fs))), -6.04, 0.05) << fs;
        EXPECT_NEAR(db(std::abs(dft(h, 500.0, fs))), 0.0, 0.03) << fs; // warped shelf at 8 kHz
        EXPECT_NEAR(db(std::abs(dft(h, 0.5 * fs, fs))), 4.0, 0.01) << fs;
    }
    struct Case {
        double asked, used;
    };
    // Rates are held to 8000 to 384000 Hz, and a negative one counts as too low. The values are
    // compared exactly because both calls end up designing for the same rate.
    for (const Case& c : {Case{1000.0, 8000.0}, Case{-5.0, 8000.0}, Case{1e7, 384000.0}}) {
        const KWeightingCoeffs a = designKWeighting(c.asked);
        const KWeightingCoeffs b = designKWeighting(c.used);
        EXPECT_EQ(a.shelf.b0, b.shelf.b0);
        EXPECT_EQ(a.highPass.a1, b.highPass.a1);
        EXPECT_EQ(designAutoGain(c.asked).cp, designAutoGain(c.used).cp);
        EXPECT_EQ(designAutoGain(c.asked).cg, designAutoGain(c.used).cg);
    }
}

// ---------------------------------------------------------------- MATCH

// A 1 kHz sine on both channels, dry at `dryAmp`, wet at `dryAmp · wetRatio`;
// the phase runs on across calls so a level change is click-free.
class MatchTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so nothing carries over between tests, while
    // state and sample do carry on between calls of run within one.
    AutoGainCoeffs coeffs = designAutoGain(kFs);
    AutoGainState state{};
    long sample = 0;
    float readout = 0.0f;

    void run(double seconds, double dryAmp, double wetRatio)
    {
        const long end = sample + long(seconds * kFs);
        for (; sample < end; ++sample) {
            const float dry = float(dryAmp * std::sin(2.0 * kPi * 1000.0 * sample / kFs));
            const float wet = float(dry * wetRatio);
            // The step scales these two in place, so the unscaled value stays behind in wet for
            // the check.
            float wl = wet, wr = wet;
            autoGainStep(coeffs, state, dry, dry, wl, wr);
            readout = autoGainReadoutDb(state);
            // Read after the step, matchGain is the very gain this sample was multiplied by, so
            // exact equality holds. A failed ASSERT leaves only run, not the test that called it.
            ASSERT_EQ(wl, wet * state.matchGain);
            ASSERT_EQ(wr, wl);
        }
    }
};

TEST_F(MatchTest, SettlesToTheLevelRatioWithinPlusMinus12dB)
{
    struct Case {
        double wetRatio, gain;
    };
    // The gain is the inverse of the wet ratio until it meets its limits: a ratio of 10 would need
    // 0.1 but stops at 10^(-12/20) = 0.2512, and 0.1 would need 10 but stops at 3.981.
    for (const Case& c : {Case{2.0, 0.5}, Case{0.5, 2.0}, Case{1.0, 1.0}, Case{10.0, 0.2511886},
                          Case{0.1, 3.9810717}}) {
        resetAutoGain(state);
        run(4.0, 0.1, c.wetRatio);
        EXPECT_NEAR(state.matchGain, c.gain, 2e-3 * c.gain) << c.wetRatio;
        EXPECT_NEAR(readout, db(state.matchGain), 1e-4) << c.wetRatio;
    }
}

TEST_F(MatchTest, QuietDryReturnsToUnityAndMidLevelDryHolds)
{
    // K-weighted RMS of a 1 kHz sine is 1.078 · amp / sqrt(2).
    run(4.0, 0.1, 2.0);
    // Starting from 0.5 sets the gain apart from both 1, the resting value, and 2, where a wet
    // ratio of 0.5 would lead if it were followed.
    ASSERT_NEAR(state.matchGain, 0.5, 1e-3);
    run(4.0, 0.0013, 0.5); // about -60 dBFS: hold band
    // The 4 s before this let the averaged powers come down into the hold band. The gain may drift
    // on the way, so the value is taken only now; below 0.95 shows that it has not gone back to
    // unity.
    const float held = state.matchGain;
    EXPECT_LT(held, 0.95f);
    run(3.0, 0.0013, 0.5);
    // Exact equality over three more seconds: in the hold band the gain is frozen, not merely
    // slow.
    EXPECT_EQ(state.matchGain, held);

    run(8.0, 0.0003, 0.5); // about -73 dBFS: back to unity
    EXPECT_NEAR(state.matchGain, 1.0, 1e-3);
    EXPECT_NEAR(readout, 0.0, 0.01);
    run(1.0, 0.0, 0.0); // silence keeps it there
    EXPECT_NEAR(state.matchGain, 1.0, 5e-4);
}

TEST_F(MatchTest, NonFiniteValuesRestartInsteadOfSticking)
{
    // Plants the bad value in the gain itself; the loop further down sends it in through the wet
    // signal instead.
    state.matchGain = kNaN;
    float wl = 0.3f, wr = -0.3f;
    autoGainStep(coeffs, state, 0.1f, 0.1f, wl, wr);
    EXPECT_EQ(autoGainReadoutDb(state), 0.0f);
    EXPECT_EQ(state.matchGain, 1.0f);
    EXPECT_EQ(wl, 0.3f); // this sample uses 1
    EXPECT_EQ(wr, -0.3f);

    resetAutoGain(state);
    run(4.0, 0.1, 2.0);
    for (float bad : {kNaN, kInf}) {
        wl = bad;
        wr = 0.0f;
        autoGainStep(coeffs, state, 0.1f, 0.1f, wl, wr);
        EXPECT_TRUE(std::isfinite(state.matchGain));
        // The power is a running average fed by its own last value, so a NaN or infinity stored
        // once would stay in it. The infinity round starts from what the NaN round left, without a
        // reset.
        EXPECT_TRUE(std::isfinite(state.wetPower));
    }
    run(4.0, 0.1, 1.0); // the stage follows again
    EXPECT_NEAR(state.matchGain, 1.0, 2e-3);
}

TEST_F(MatchTest, ResetClearsFiltersPowersAndGain)
{
    // A loud signal with the wet side three times the dry moves the filters, the powers and the
    // gain off their resting values, so the zeros below can come only from the reset.
    run(1.0, 0.5, 3.0);
    resetAutoGain(state);
    EXPECT_EQ(state.matchGain, 1.0f);
    EXPECT_EQ(state.dryPower, 0.0f);
    EXPECT_EQ(state.wetPower, 0.0f);
    // Each of the four signals has its own two-stage filter. Memory left in any of them would leak
    // the old signal into the first powers measured after a reset.
    for (const KWeightingState* k : {&state.dryL, &state.dryR, &state.wetL, &state.wetR}) {
        EXPECT_EQ(k->shelf.z1, 0.0);
        EXPECT_EQ(k->shelf.z2, 0.0);
        EXPECT_EQ(k->highPass.z1, 0.0);
        EXPECT_EQ(k->highPass.z2, 0.0);
    }
}

} // namespace
