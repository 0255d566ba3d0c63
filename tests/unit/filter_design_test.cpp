// The band filter designer and the response evaluator, checked against the
// impulse response of the designed sections and against analog and Butterworth
// values at chosen frequencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <vector>

#include "dsp/filter_design.h"

using namespace orvane;

namespace {

// Each test builds a band with makeBand, designs it through design, and then reads the sections by
// one or more routes: the library evaluator, complex arithmetic, a simulated impulse response, or
// the coefficients solved back into Q, frequency or pole angle. Expected values come from
// closed-form formulas or hand-worked tables, so a designer fault cannot cancel itself out. The
// helpers hold no shared state, and the order of the tests does not matter. Frequencies written
// omega or w are radians per sample at the design rate, which is twice the host rate in the NAT 2X
// cases.
constexpr double kPi = 3.14159265358979323846;

// The band is switched on here, so a test for a disabled band has to clear that flag afterwards.
// The slope default lets bell, shelf, notch and tilt tests leave it out.
BandSettings makeBand(int shape, float freq, float gain, float q, int slope = kSlope24)
{
    BandSettings b;
    b.on = 1;
    b.shape = shape;
    b.freq = freq;
    b.gain = gain;
    b.q = q;
    b.slope = slope;
    return b;
}

// Holds all kMaxSections slots, not just the first n, because the tests also look at what the
// designer leaves in the unused ones.
struct Design {
    BiquadCoeffs s[kMaxSections];
    int n = 0;
};

// Scale and dynamic offset default to 1 and 0, so the effective gain is then the band's own gain.
// The argument order differs from designBand, which takes the rate after the dynamic offset.
Design design(const BandSettings& b, double rate, float scale = 1.0f, double dyn = 0.0,
              bool tight = false)
{
    Design d;
    d.n = designBand(b, scale, dyn, rate, tight, d.s);
    return d;
}

// Takes a squared magnitude, hence 10 and not 20: a power of 100 is 20 dB. A raw amplitude passed
// here would read half its true level.
double db(double power) { return 10.0 * std::log10(power); }

// Unlike cascadeResponseDb this does not clamp the frequency, so omega may be exactly 0 or pi.
// With no sections it returns 1, which is 0 dB.
double cascadePowerAt(const Design& d, double omega)
{
    double p = 1.0;
    for (int i = 0; i < d.n; ++i) p *= sectionPowerResponse(d.s[i], omega);
    return p;
}

// Impulse response of the cascade, run until it has decayed to 1e-15 of its peak.
std::vector<double> impulseResponse(const Design& d, bool& decayed)
{
    // One state per section, because the sections run in series and each filters its own signal.
    // They must start at rest, or h would contain more than the impulse.
    BiquadState st[kMaxSections];
    std::vector<double> h;
    double peak = 0.0, recent = 0.0;
    decayed = false;
    // The cap of 1048576 samples ends the run for a cascade that hardly decays or grows, and
    // decayed then stays false. A cascade that outputs only zeros also runs to the cap, since
    // recent < 0 cannot hold.
    for (int n = 0; n < (1 << 20); ++n) {
        double y = n == 0 ? 1.0 : 0.0;
        // The output of one section becomes the input of the next, so y leaves the loop as the
        // output of the whole cascade.
        for (int i = 0; i < d.n; ++i) y = biquadStep(d.s[i], st[i], y);
        h.push_back(y);
        peak = std::max(peak, std::fabs(y));
        recent = std::max(recent, std::fabs(y));
        // Decay is judged on the peak of a whole block of 2048 samples, because a ringing response
        // passes through zero and one small sample proves nothing. With the n > 8192 condition the
        // earliest stop is at n = 10239, after 10240 samples.
        if ((n + 1) % 2048 == 0) {
            if (n > 8192 && recent < 1e-15 * peak) {
                decayed = true;
                break;
            }
            // Restarts the block peak, otherwise the first loud block would keep it high for ever
            // and the loop could not stop early.
            recent = 0.0;
        }
    }
    return h;
}

// |DFT of h at omega|, by the direct sum.
double dftMagnitude(const std::vector<double>& h, double omega)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < h.size(); ++n) {
        // Summing directly instead of using an FFT allows any omega, not only bin centres. The
        // price is one full pass over h for each frequency.
        re += h[n] * std::cos(omega * static_cast<double>(n));
        im -= h[n] * std::sin(omega * static_cast<double>(n));
    }
    return std::hypot(re, im);
}

// |H(e^jw)|^2 by complex arithmetic, independent of the evaluator.
double directPower(const BiquadCoeffs& c, double omega)
{
    // z1 stands for z^-1 on the unit circle, hence the negative angle.
    const std::complex<double> z1 = std::polar(1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    // std::norm is the squared magnitude, so the result is a power and goes to db() unchanged. The
    // leading denominator coefficient is taken as already normalised to 1.
    return std::norm((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

// Q of an RBJ low-pass, high-pass or band-pass section (denominator 1 +- alpha).
double recoverQ(const BiquadCoeffs& c, double omega)
{
    // After normalisation a2 = (1 - alpha) / (1 + alpha), and solving for alpha gives the same
    // form back. For a2 = 0.5 alpha is 1/3. The omega used must be the section's own centre or
    // corner frequency.
    const double alpha = (1.0 - c.a2) / (1.0 + c.a2);
    return std::sin(omega) / (2.0 * alpha);
}

// ---------------------------------------------------------------------------
// The evaluator agrees with the measured response of the sections it describes.

struct IrCase {
    const char* name;
    int shape;
    int slope;
    float freq, gain, q, scale;
    double fs;
    // Doubles the design rate only. The test points and the evaluator's upper limit stay tied to
    // fs.
    bool nat2x;
};

// The rows cover both bell forms, both high shelf forms, each cut slope, and gains that run into
// the limits. For example -24 dB at scale 2 asks for -48 dB, which a bell holds at -30 and a tilt
// at -24. The slope is 0 where the shape has no use for it.
const IrCase kIrCases[] = {
    {"bell rbj", kShapeBell, 0, 1000, 12, 1, 1, 44100, false},
    {"bell wide cut clamped", kShapeBell, 0, 250, -24, 0.15f, 2, 48000, false},
    {"bell narrow boost", kShapeBell, 0, 5000, 24, 36, 1, 48000, false},
    {"bell nat2x", kShapeBell, 0, 3000, 6, 4, 0.5f, 96000, true},
    {"bell matched 0.25R", kShapeBell, 0, 12000, 9, 2, 1, 48000, false},
    {"bell matched cut", kShapeBell, 0, 18000, -12, 0.7f, 1, 44100, false},
    {"bell matched narrow", kShapeBell, 0, 30000, 18, 8, 1, 96000, false},
    {"bell matched nat2x", kShapeBell, 0, 20000, 12, 1, 1, 48000, true},
    {"low shelf", kShapeLowShelf, 0, 100, 6, 0.7f, 1, 44100, false},
    {"low shelf cut nat2x", kShapeLowShelf, 0, 300, -18, 4, 1, 96000, true},
    {"low shelf +30", kShapeLowShelf, 0, 2000, 24, 0.25f, 2, 48000, false},
    {"high shelf rbj", kShapeHighShelf, 0, 3000, 12, 0.7f, 1, 48000, false},
    {"high shelf matched", kShapeHighShelf, 0, 8000, 6, 0.7f, 1, 48000, false},
    {"high shelf matched cut", kShapeHighShelf, 0, 15000, -15, 2, 1, 44100, false},
    {"high shelf matched nat2x", kShapeHighShelf, 0, 20000, 12, 0.25f, 1, 96000, true},
    {"hpf 12", kShapeHighPass, kSlope12, 80, 0, 0.7f, 1, 44100, false},
    {"hpf 24", kShapeHighPass, kSlope24, 200, 0, 0.15f, 1, 48000, false},
    {"hpf 36", kShapeHighPass, kSlope36, 500, 0, 36, 1, 96000, false},
    {"hpf 48 nat2x", kShapeHighPass, kSlope48, 1000, 0, 1, 1, 48000, true},
    {"hpf 6", kShapeHighPass, kSlope6, 300, 0, 5, 1, 44100, false},
    {"hpf 96", kShapeHighPass, kSlope96, 2000, 0, 0.7f, 1, 48000, false},
    {"lpf 12", kShapeLowPass, kSlope12, 10000, 0, 0.7f, 1, 44100, false},
    {"lpf 24 nat2x", kShapeLowPass, kSlope24, 5000, 0, 2, 1, 48000, true},
    {"lpf 36", kShapeLowPass, kSlope36, 15000, 0, 0.15f, 1, 48000, false},
    {"lpf 48", kShapeLowPass, kSlope48, 20000, 0, 36, 1, 96000, false},
    {"lpf 6", kShapeLowPass, kSlope6, 3000, 0, 0.7f, 1, 44100, false},
    {"lpf 96 resonant", kShapeLowPass, kSlope96, 8000, 0, 36, 1, 48000, false},
    {"notch wide", kShapeNotch, 0, 1000, 0, 0.35f, 1, 48000, false},
    {"notch narrow nat2x", kShapeNotch, 0, 6000, 0, 24, 1, 96000, true},
    {"tilt", kShapeTilt, 0, 500, 12, 0.7f, 1, 48000, false},
    {"tilt clamped nat2x", kShapeTilt, 0, 2000, -24, 1.5f, 2, 44100, true},
    {"tilt half scale", kShapeTilt, 0, 8000, 6, 0.25f, 0.5f, 96000, false},
};

TEST(ResponseEvaluator, MatchesImpulseResponseSpectrum)
{
    for (const IrCase& k : kIrCases) {
        SCOPED_TRACE(k.name);
        const double rate = k.nat2x ? 2.0 * k.fs : k.fs;
        const Design d =
            design(makeBand(k.shape, k.freq, k.gain, k.q, k.slope), rate, k.scale);
        // With no sections both sides would describe a plain wire and agree without testing
        // anything. A failed ASSERT leaves the whole test, so later rows do not run.
        ASSERT_GT(d.n, 0);
        // Unused slots are checked too: they have to be written as bypassed identities, so that
        // code running over all kMaxSections passes the signal unchanged.
        for (int i = 0; i < kMaxSections; ++i) {
            EXPECT_EQ(d.s[i].bypassed, i >= d.n) << "section " << i;
            if (i >= d.n) {
                EXPECT_EQ(d.s[i].b0, 1.0);
            }
        }
        bool decayed = false;
        const std::vector<double> h = impulseResponse(d, decayed);
        // A response cut off while still ringing would give a wrong spectrum, so the comparison
        // below only makes sense after full decay.
        ASSERT_TRUE(decayed);

        // The points crowd around the band frequency, where the curve bends most, and add the low
        // end and a point near the top of the host band.
        const double points[] = {20.0, k.freq / 8.0, k.freq / 2.0, k.freq * 0.9, k.freq,
                                 k.freq * 1.1, k.freq * 2.0, k.freq * 8.0, 0.45 * k.fs};
        for (double hz : points) {
            // The evaluator clamps to 10 Hz and 0.49 of the host rate while the direct sum does
            // not, so outside that range the two would describe different frequencies. A band at
            // 18000 Hz with fs 44100 loses its 36000 Hz point, as the limit is 21609 Hz.
            if (hz < 10.0 || hz > 0.49 * k.fs) continue;
            SCOPED_TRACE(hz);
            const double expectedDb = cascadeResponseDb(d.s, d.n, hz, rate, k.fs);
            // Radians per sample at the design rate, since h was produced at that rate: 1000 Hz in
            // a 48000 Hz NAT 2X case is 2*pi*1000/96000.
            const double measured = dftMagnitude(h, 2.0 * kPi * hz / rate);
            // 1e-3 dB: the evaluator's cosine-series form loses precision near DC
            // (about 2e-4 dB for the 80 Hz high-pass at 10 Hz). Deep stopbands only
            // need to agree on being deep: the evaluator floors each factor at 1e-12.
            if (expectedDb > -60.0)
                EXPECT_NEAR(20.0 * std::log10(measured), expectedDb, 1e-3);
            else
                EXPECT_LT(measured, 1e-3);
        }
    }
}

// ---------------------------------------------------------------------------
// Bells and shelves: exact values at DC, f0 and Nyquist.

// Analog bell |H(j W)|^2 at W = f/f0.
double analogBellPower(double w, double A, double q)
{
    // At w = 1 this term is zero and the ratio collapses to A^4, the full gain. With 12 dB, A =
    // 10^0.3 and A^4 is about 15.85. At w = 0 the result is 1.
    const double u = (1.0 - w * w) * (1.0 - w * w);
    return (u + std::pow(w * A / q, 2)) / (u + std::pow(w / (A * q), 2));
}

// Analog high shelf |H(j W)|^2 at W = f/f0.
double analogHighShelfPower(double w, double A, double q)
{
    // The squared damping term, shared by numerator and denominator. At w = 1 the remaining terms
    // also match, which leaves A^2, half the gain in dB. For large w the result approaches A^4,
    // the full gain.
    const double damp = A * w * w / (q * q);
    return A * A * (std::pow(1.0 - A * w * w, 2) + damp) / (damp + std::pow(A - w * w, 2));
}

TEST(MatchedDesign, BellHitsAnalogValuesAtDcCentreAndNyquist)
{
    // 18000 Hz is 0.375 of the rate, well above the 0.12 at which the bell changes to its matched
    // form.
    const Design d = design(makeBand(kShapeBell, 18000, 12, 1), 48000);
    ASSERT_EQ(d.n, 1);
    EXPECT_NEAR(cascadeResponseDb(d.s, d.n, 18000, 48000, 48000), 12.0, 1e-6);
    EXPECT_NEAR(cascadeResponseDb(d.s, d.n, 10, 48000, 48000), 0.0, 1e-4);
    // Asks the section directly at omega 0, because cascadeResponseDb goes no lower than 10 Hz.
    // That also permits a much tighter tolerance than the line above.
    EXPECT_NEAR(db(sectionPowerResponse(d.s[0], 0.0)), 0.0, 1e-9);
    // Nyquist carries the analog bell's value (RBJ would give 0 dB there).
    const double A = std::pow(10.0, 12.0 / 40.0);
    // Nyquist lies at W = 24000/18000, about 1.33, where this bell still has about 8.6 dB.
    const double nyquist = analogBellPower(24000.0 / 18000.0, A, 1.0);
    // Makes sure the target is clearly different from 0 dB, so that the next check can tell the
    // matched form from the RBJ form.
    EXPECT_GT(db(nyquist), 1.0);
    EXPECT_NEAR(db(sectionPowerResponse(d.s[0], kPi)), db(nyquist), 1e-9);
}

TEST(MatchedDesign, HighShelfHitsAnalogValuesAtDcCentreAndNyquist)
{
    const Design d = design(makeBand(kShapeHighShelf, 8000, 6, 0.7f), 48000);
    ASSERT_EQ(d.n, 1);
    const double A = std::pow(10.0, 6.0 / 40.0);
    // Widens the same float the design receives. The double literal 0.7 is a slightly different
    // number and would move the expected value.
    const double q = static_cast<double>(0.7f);
    EXPECT_NEAR(db(sectionPowerResponse(d.s[0], 0.0)), 0.0, 1e-9);
    EXPECT_NEAR(cascadeResponseDb(d.s, d.n, 8000, 48000, 48000), 3.0, 1e-6);
    // W = 3 is Nyquist over the shelf frequency, 24000/8000. The analog shelf has not quite
    // reached its 6 dB there.
    const double nyquistDb = db(analogHighShelfPower(3.0, A, q));
    EXPECT_NEAR(nyquistDb, 5.91, 0.01);
    EXPECT_NEAR(db(sectionPowerResponse(d.s[0], kPi)), nyquistDb, 1e-6);

    // A resonant boost near Nyquist: the prototype's pole angle would pass 0.985*pi
    // and is held there instead of folding back below Nyquist.
    const Design steep = design(makeBand(kShapeHighShelf, 14400, 24, 3), 48000);
    // For a pole pair r*e^(+-j*theta), a1 = -2*r*cos(theta) and a2 = r^2, which gives the angle.
    // The unlimited angle in this case is 0.6*pi * sqrt(A) * sqrt(1 - 1/(4*Q^2)), about 1.18*pi
    // with A = 10^0.6 and Q = 3.
    const double cosTheta = -steep.s[0].a1 / (2.0 * std::sqrt(steep.s[0].a2));
    EXPECT_NEAR(std::acos(cosTheta), 0.985 * kPi, 1e-9);
    // Holding the pole angle must not disturb the level at the shelf frequency, which stays at
    // half of the 24 dB.
    EXPECT_NEAR(db(sectionPowerResponse(steep.s[0], 2.0 * kPi * 14400.0 / 48000.0)), 12.0, 1e-6);
}

// The matched forms take their poles from the analog prototype by impulse
// invariance, z = e^(s/R): the digital decay and ringing are the analog ones.
TEST(MatchedDesign, PolesAreTheAnalogPolesMappedByImpulseInvariance)
{
    struct Row {
        int shape;
        float freq, gain, q;
    };
    // Poles turn real when Q*A < 0.5 for the bell and Q < 0.5 for the shelf. The -12 dB bell with
    // Q 0.5 has A of about 0.5, so Q*A is about 0.25. All frequencies lie above the switch to the
    // matched forms.
    const Row rows[] = {
        {kShapeBell, 18000, 12, 1},        {kShapeBell, 9000, -6, 4},
        {kShapeBell, 15000, -12, 0.5f},    // overdamped: real poles
        {kShapeHighShelf, 8000, 6, 0.7f},  {kShapeHighShelf, 12000, -9, 2},
        {kShapeHighShelf, 10000, 6, 0.25f}, // overdamped: real poles
    };
    const double rate = 48000.0;
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "shape " << r.shape << " " << r.freq << " Hz "
                                          << r.gain << " dB q " << r.q);
        const Design d = design(makeBand(r.shape, r.freq, r.gain, r.q), rate);
        const double w = 2.0 * kPi * static_cast<double>(r.freq) / rate;
        const double A = std::pow(10.0, r.gain / 40.0);
        const double q = r.q;
        // Analog denominator s^2 + b*s + c, s in radians per sample.
        const double b = r.shape == kShapeBell ? w / (q * A) : w * std::sqrt(A) / q;
        const double c = r.shape == kShapeBell ? w * w : A * w * w;
        // The complex square root covers both cases with one formula: a negative discriminant
        // gives a conjugate pair, a positive one two real poles.
        const std::complex<double> root = std::sqrt(std::complex<double>(b * b - 4.0 * c, 0.0));
        const std::complex<double> z1 = std::exp((-b + root) / 2.0);
        const std::complex<double> z2 = std::exp((-b - root) / 2.0);
        // The denominator is 1 - (z1 + z2)*z^-1 + z1*z2*z^-2. Sum and product are real in both
        // cases, so taking the real part drops only rounding.
        EXPECT_NEAR(d.s[0].a1, -(z1 + z2).real(), 1e-12);
        // The product equals e^-b. For the first row w is 0.75*pi and A is about 1.995, so b is
        // about 1.18 and a2 about 0.307.
        EXPECT_NEAR(d.s[0].a2, (z1 * z2).real(), 1e-12);
        // Matched, not the RBJ form: the RBJ bell is 0 dB at Nyquist, the RBJ shelf the full gain.
        const double rbjNyquist = r.shape == kShapeBell ? 0.0 : r.gain;
        EXPECT_GT(std::fabs(db(sectionPowerResponse(d.s[0], kPi)) - rbjNyquist), 0.01);
    }
}

// Both the RBJ and the matched forms put the full bell gain, half the shelf gain,
// at f0, and unity at the far side; the matched shelf (whose Nyquist value is not
// the RBJ shelf's full gain) keeps its pole angle under 0.985*pi.
TEST(GainDesigns, ExactAtCentreAndFarSideAcrossTheBand)
{
    const double rates[] = {44100.0, 96000.0, 192000.0};
    // The fractions straddle both switch points: at 0.07 every shape is RBJ, at 0.1 only the high
    // shelf is matched, and from 0.2 the bell is matched too. 0.485 is the highest fraction the
    // designer accepts.
    const double fractions[] = {0.01, 0.07, 0.1, 0.2, 0.3, 0.4, 0.485};
    const float gains[] = {-24, -6, 3, 12, 24};
    const float qs[] = {0.3f, 1.0f, 3.0f};
    for (double rate : rates)
        for (double fr : fractions)
            for (float g : gains)
                for (float q : qs)
                    for (int shape : {kShapeBell, kShapeLowShelf, kShapeHighShelf}) {
                        SCOPED_TRACE(::testing::Message() << "shape " << shape << " rate "
                                                          << rate << " f/R " << fr << " gain "
                                                          << g << " q " << q);
                        const BandSettings b =
                            makeBand(shape, static_cast<float>(fr * rate), g, q);
                        const Design d = design(b, rate);
                        ASSERT_EQ(d.n, 1);
                        // Uses the stored float frequency and not fr * rate, because the float
                        // rounding moves the true centre slightly.
                        const double w0 = 2.0 * kPi * static_cast<double>(b.freq) / rate;
                        const double atF0 = db(sectionPowerResponse(d.s[0], w0));
                        const double atDc = db(sectionPowerResponse(d.s[0], 0.0));
                        EXPECT_NEAR(atF0, shape == kShapeBell ? g : g / 2.0, 1e-6);
                        EXPECT_NEAR(atDc, shape == kShapeLowShelf ? g : 0.0, 1e-6);
                        const double nyquistDb = db(sectionPowerResponse(d.s[0], kPi));
                        // The form is recognised from the result and not from the frequency: an
                        // RBJ high shelf has exactly its full gain at Nyquist, a matched one falls
                        // measurably short of that or misses it.
                        const bool matchedShelf =
                            shape == kShapeHighShelf && std::fabs(nyquistDb - g) > 1e-6;
                        // The pole angle needs sqrt(a2) both as a root and as a divisor, so a2
                        // must be positive.
                        if (matchedShelf && d.s[0].a2 > 0.0) {
                            const double cosTheta = -d.s[0].a1 / (2.0 * std::sqrt(d.s[0].a2));
                            // A value beyond 1 means two real poles, which have no angle, and acos
                            // would return NaN.
                            if (std::fabs(cosTheta) <= 1.0) {
                                EXPECT_LE(std::acos(cosTheta), 0.985 * kPi + 1e-9);
                            }
                        }
                    }
}

// The bell switches to the matched form above 0.12*R, the high shelf above
// 0.08*R; R is the design rate, so the switch doubles in NAT 2X. An RBJ bell is
// 0 dB at Nyquist and an RBJ high shelf the full gain; the matched forms are not.
TEST(GainDesigns, SwitchToMatchedFormAtDesignRateFraction)
{
    struct Row {
        int shape;
        double rate;
        float freq;
        bool matched;
    };
    // The next float above the limit, the smallest step a band frequency can take. 0.12*48000 is
    // 5760 and 0.08*48000 is 3840.
    const float above5760 = std::nextafter(5760.0f, 1e9f);
    const float above3840 = std::nextafter(3840.0f, 1e9f);
    // A frequency exactly on the limit keeps the RBJ form, so the comparison is strict. At 96000
    // the limits are 11520 and 7680, and the values just above the 48000 limits are back in RBJ
    // territory.
    const Row rows[] = {
        {kShapeBell, 48000, 5760.0f, false},
        {kShapeBell, 48000, above5760, true},
        {kShapeBell, 96000, above5760, false},
        {kShapeBell, 96000, 11520.0f, false},
        {kShapeBell, 96000, std::nextafter(11520.0f, 1e9f), true},
        {kShapeHighShelf, 48000, 3840.0f, false},
        {kShapeHighShelf, 48000, above3840, true},
        {kShapeHighShelf, 96000, above3840, false},
        {kShapeHighShelf, 96000, 7680.0f, false},
        {kShapeHighShelf, 96000, std::nextafter(7680.0f, 1e9f), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "shape " << r.shape << " rate " << r.rate
                                          << " freq " << r.freq);
        const Design d = design(makeBand(r.shape, r.freq, 12, 1), r.rate);
        ASSERT_EQ(d.n, 1);
        const double rbjNyquistDb = r.shape == kShapeBell ? 0.0 : 12.0;
        // The two outcomes are judged with thresholds far apart, above 0.05 dB or below 1e-9 dB,
        // so a result in between fails whichever form was expected.
        const double deviation = std::fabs(db(sectionPowerResponse(d.s[0], kPi)) - rbjNyquistDb);
        if (r.matched)
            EXPECT_GT(deviation, 0.05);
        else
            EXPECT_LT(deviation, 1e-9);
    }
}

TEST(GainDesigns, EffectiveGainClampsToThirtyAndTiltToTwentyFour)
{
    struct Row {
        int shape;
        float gain, scale;
        double dyn;
        double expectDb;  // bell at f0, low shelf at DC, high shelf at Nyquist, tilt Nyquist - DC
    };
    // The effective gain is gain * scale + dyn, limited after the sum: 24*1 + 10 = 34 becomes 30,
    // while 12*0.5 - 2 = 4 passes unchanged. Clamping before adding dyn would give other values.
    const Row rows[] = {
        {kShapeBell, 24, 2, 0, 30},        {kShapeBell, -24, 2, 0, -30},
        {kShapeBell, 24, 1, 10, 30},       {kShapeBell, 12, 0.5f, -2, 4},
        {kShapeLowShelf, 24, 2, 0, 30},    {kShapeHighShelf, 24, 2, 0, 30},
        {kShapeHighShelf, -24, 2, 0, -30}, {kShapeTilt, 24, 2, 0, 24},
        {kShapeTilt, -24, 2, 0, -24},      {kShapeTilt, 12, 1, 3, 15},
    };
    const double rate = 48000.0;
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "shape " << r.shape << " gain " << r.gain
                                          << " scale " << r.scale << " dyn " << r.dyn);
        // 1000 Hz at 48000 keeps every shape in its RBJ form. The high shelf row depends on this,
        // because a matched shelf does not reach its full gain at Nyquist.
        const Design d = design(makeBand(r.shape, 1000, r.gain, 0.7f), rate, r.scale, r.dyn);
        const double dc = db(cascadePowerAt(d, 0.0));
        const double nyquist = db(cascadePowerAt(d, kPi));
        const double centre = db(cascadePowerAt(d, 2.0 * kPi * 1000.0 / rate));
        switch (r.shape) {
        case kShapeBell: EXPECT_NEAR(centre, r.expectDb, 1e-6); break;
        case kShapeLowShelf: EXPECT_NEAR(dc, r.expectDb, 1e-6); break;
        case kShapeHighShelf: EXPECT_NEAR(nyquist, r.expectDb, 1e-6); break;
        // The tilt pivots around its frequency with two sections: an effective 15 dB reads -7.5 dB
        // at DC, 0 at the centre and +7.5 dB at Nyquist.
        default:
            ASSERT_EQ(d.n, 2);
            EXPECT_NEAR(dc, -r.expectDb / 2.0, 1e-6);
            EXPECT_NEAR(nyquist, r.expectDb / 2.0, 1e-6);
            EXPECT_NEAR(centre, 0.0, 1e-6);
        }
    }
}

TEST(GainDesigns, BelowFiveThousandthsOfADecibelOrOffHasNoSections)
{
    struct Row {
        int shape;
        uint8_t on;
        float gain, scale;
        double dyn;
        int expect;
    };
    // The threshold applies to the effective gain and includes 0.005 itself: 0.009*0.5 = 0.0045
    // and 2 - 1.996 = 0.004 both give nothing. The last three rows are switched off. A high-pass
    // or notch there shows that the flag counts even for shapes without a gain.
    const Row rows[] = {
        {kShapeBell, 1, 0, 1, 0.0049, 0},      {kShapeBell, 1, 0, 1, 0.005, 1},
        {kShapeBell, 1, 0, 1, -0.005, 1},      {kShapeBell, 1, 1, 0, 0, 0},
        {kShapeBell, 1, 0.009f, 0.5f, 0, 0},   {kShapeBell, 1, 2, 1, -1.996, 0},
        {kShapeLowShelf, 1, 0, 1, 0.0049, 0},  {kShapeLowShelf, 1, 0, 1, 0.005, 1},
        {kShapeHighShelf, 1, 0, 1, -0.0049, 0}, {kShapeHighShelf, 1, 0, 1, 0.005, 1},
        {kShapeTilt, 1, 0, 1, 0.0049, 0},      {kShapeTilt, 1, 0, 1, 0.005, 2},
        {kShapeBell, 0, 12, 1, 0, 0},          {kShapeHighPass, 0, 0, 1, 0, 0},
        {kShapeNotch, 0, 0, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "shape " << r.shape << " on " << int(r.on)
                                          << " gain " << r.gain << " dyn " << r.dyn);
        BandSettings b = makeBand(r.shape, 1000, r.gain, 1);
        b.on = r.on;
        BiquadCoeffs out[kMaxSections];
        // Fills the slots with a real filter first, so that a slot the designer fails to overwrite
        // shows up in the checks below.
        for (BiquadCoeffs& c : out) c = BiquadCoeffs{0.3, 0.2, 0.1, 0.5, 0.25, false};
        EXPECT_EQ(designBand(b, r.scale, r.dyn, 48000, true, out), r.expect);
        // Starts at the expected count, which is 0 for the flat and disabled rows, so there every
        // slot has to be an identity.
        for (int i = r.expect; i < kMaxSections; ++i) {
            EXPECT_TRUE(out[i].bypassed);
            EXPECT_EQ(out[i].b0, 1.0);
            EXPECT_EQ(out[i].b1, 0.0);
            EXPECT_EQ(out[i].a1, 0.0);
            EXPECT_EQ(out[i].a2, 0.0);
        }
    }
}

// TIGHT: Q from an RBJ bell's denominator, 1 + alpha/A with alpha = sin(w)/(2Q).
TEST(GainDesigns, TightBellQFollowsGainAndDynamicCut)
{
    struct Row {
        float gain, scale, qb;
        double dyn;
        bool tight;
        double expectQ;
    };
    // Each factor multiplies the band Q in qb. In the seventh row 24*2 is limited to 30 dB, which
    // gives 1 + 0.05*30 = 2.5 and a Q of 75, held at the bell limit of 36.
    const Row rows[] = {
        {6, 1, 1, 0, true, 1.3},             // boost: 1 + 0.05*6
        {-6, 1, 1, 0, true, 1.21},           // cut: 1 + 0.035*6
        {-6, 1, 2, -3, true, 2.0 * 1.72},    // dynamic cut: 1 + 0.18*3 + 0.03*6
        {6, 1, 1, -3, true, 1.54},           // dynamic cut of a boost: 1 + 0.18*3
        {10, 1, 1, -0.04, true, 1.498},      // small offset: boost rule on G = 9.96
        {0.5f, 1, 1, 0, true, 1.025},        // small boost
        {24, 2, 30, 0, true, 36},            // 30 * 2.5 clamped
        {12, 1, 2, 0, false, 2},             // SMOOTH keeps the band Q
    };
    const double rate = 48000.0;
    const double w = 2.0 * kPi * 1000.0 / rate;
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "gain " << r.gain << " dyn " << r.dyn << " qb "
                                          << r.qb);
        const Design d = design(makeBand(kShapeBell, 1000, r.gain, r.qb), rate, r.scale, r.dyn,
                                r.tight);
        ASSERT_EQ(d.n, 1);
        // Repeats the effective gain rule, because the A needed to solve for Q depends on the
        // limited gain.
        const double g = std::clamp(static_cast<double>(r.gain) * r.scale + r.dyn, -30.0, 30.0);
        const double A = std::pow(10.0, g / 40.0);
        // The bell's denominator is 1 +- alpha/A, so this ratio gives alpha/A. recoverQ cannot be
        // used here, as it takes the ratio for alpha itself.
        const double alphaOverA = (1.0 - d.s[0].a2) / (1.0 + d.s[0].a2);
        const double q = std::sin(w) / (2.0 * A * alphaOverA);
        // Compares the quotient, so the tolerance is relative and equally strict for a Q of 1 and
        // a Q of 36.
        EXPECT_NEAR(q / r.expectQ, 1.0, 1e-9);
    }
}

// ---------------------------------------------------------------------------
// Cuts.

// Every slope with Q = 1/sqrt(2) is the bilinear Butterworth of its order:
// |H|^2 = 1 / (1 + (t/t0)^(2M)) for low-pass, t = tan(w/2).
TEST(Cuts, AreBilinearButterworthOfTheSlopeOrder)
{
    struct Slope {
        int code, sections, order;
    };
    // Each second-order section adds two to the order, that is 12 dB per octave. The 6 dB slope is
    // the exception, one section of order 1.
    const Slope slopes[] = {{kSlope12, 1, 2}, {kSlope24, 2, 4}, {kSlope36, 3, 6},
                            {kSlope48, 4, 8}, {kSlope6, 1, 1},  {kSlope96, 8, 16}};
    const double rate = 48000.0;
    for (const Slope& s : slopes)
        for (int shape : {kShapeHighPass, kShapeLowPass}) {
            SCOPED_TRACE(::testing::Message() << "slope " << s.code << " shape " << shape);
            const Design d =
                design(makeBand(shape, 2000, 0, 0.70710678f, s.code), rate);
            ASSERT_EQ(d.n, s.sections);
            // The tangent is the bilinear transform's frequency warping. Dividing by t0 puts the
            // corner at a ratio of exactly 1, where every order gives about -3.01 dB.
            const double t0 = std::tan(kPi * 2000.0 / rate);
            for (double hz : {250.0, 1000.0, 1600.0, 2000.0, 2500.0, 4000.0, 8000.0, 20000.0}) {
                const double x = std::tan(kPi * hz / rate) / t0;
                // A high-pass is the low-pass mirrored around the corner, so inverting the ratio
                // serves both shapes with one formula.
                const double ratio = shape == kShapeLowPass ? x : 1.0 / x;
                const double exact = -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * s.order));
                // So far down the evaluator's floor and lost digits would dominate. The 96 dB
                // low-pass is still compared at 4000 Hz, near -99 dB, but not at 8000 Hz, where it
                // would be near -205 dB.
                if (exact < -100.0) continue;
                EXPECT_NEAR(cascadeResponseDb(d.s, d.n, hz, rate, rate), exact, 1e-5) << hz;
            }
        }
}

TEST(Cuts, SectionQsAreButterworthWithTheLastScaledAndClamped)
{
    struct Row {
        int slope;
        float q;
        std::vector<double> qs;
    };
    const double bw4 = 2.5629154477415;  // 0.5/cos(7*pi/16)
    // Only the last section follows the band Q, through the factor Q / 0.7071 held between 0.45
    // and 3.5. The resulting section Q is limited again: 0.318 rises to 0.35, and for the 96 dB
    // slope 5.10*3.5 = 17.9 drops to 16.
    const Row rows[] = {
        {kSlope48, 0.70710678f, {0.5098, 0.6013, 0.9000, 2.5629}},
        {kSlope48, 1.0f, {0.5098, 0.6013, 0.9000, bw4 * 1.0 / 0.7071067811865475}},
        {kSlope48, 36.0f, {0.5098, 0.6013, 0.9000, bw4 * 3.5}},   // Qs clamped to 3.5
        {kSlope48, 0.15f, {0.5098, 0.6013, 0.9000, bw4 * 0.45}},  // Qs clamped to 0.45
        {kSlope12, 0.15f, {0.35}},                               // 0.7071*0.45 -> 0.35
        {kSlope12, 36.0f, {0.7071067811865475 * 3.5}},
        {kSlope96, 36.0f, {0.5024, 0.5225, 0.5669, 0.6468, 0.7882, 1.0607, 1.7224, 16.0}},
    };
    const double rate = 48000.0;
    const double w = 2.0 * kPi * 4800.0 / rate;
    for (const Row& r : rows)
        for (int shape : {kShapeHighPass, kShapeLowPass}) {
            SCOPED_TRACE(::testing::Message() << "slope " << r.slope << " q " << r.q);
            const Design d = design(makeBand(shape, 4800, 0, r.q, r.slope), rate);
            ASSERT_EQ(d.n, static_cast<int>(r.qs.size()));
            // The comparison goes by index, so the order of the sections counts as well: Q rises
            // along the cascade and the resonant section is last.
            for (int i = 0; i < d.n; ++i)
                EXPECT_NEAR(recoverQ(d.s[i], w), r.qs[i], 1e-4) << "section " << i;
        }
}

TEST(Cuts, SixDecibelSlopeIsFirstOrderAndIgnoresQ)
{
    for (int shape : {kShapeHighPass, kShapeLowPass}) {
        // Two Q values at opposite extremes have to give bit-identical coefficients, which holds
        // only if Q takes no part in the calculation.
        const Design narrow = design(makeBand(shape, 700, 0, 36, kSlope6), 44100);
        const Design wide = design(makeBand(shape, 700, 0, 0.15f, kSlope6), 44100);
        ASSERT_EQ(narrow.n, 1);
        EXPECT_EQ(narrow.s[0].b2, 0.0);
        EXPECT_EQ(narrow.s[0].a2, 0.0);
        EXPECT_EQ(narrow.s[0].b0, wide.s[0].b0);
        EXPECT_EQ(narrow.s[0].b1, wide.s[0].b1);
        EXPECT_EQ(narrow.s[0].a1, wide.s[0].a1);
    }
}

TEST(Cuts, CutsAndNotchIgnoreGainScaleAndDynamicOffset)
{
    for (int shape : {kShapeHighPass, kShapeLowPass, kShapeNotch}) {
        SCOPED_TRACE(shape);
        const Design plain = design(makeBand(shape, 900, 0, 2, kSlope36), 48000, 1, 0, false);
        // Changes gain, scale, dynamic offset and the tight flag all at once, while shape,
        // frequency, Q and slope stay the same.
        const Design moved = design(makeBand(shape, 900, -24, 2, kSlope36), 48000, 2, 9, true);
        ASSERT_EQ(plain.n, moved.n);
        // The plain design has 0 dB gain, so this also shows that the rule dropping flat bands
        // leaves cuts and notches alone. An empty design would pass the loop below untested.
        ASSERT_GT(plain.n, 0);
        for (int i = 0; i < plain.n; ++i) {
            EXPECT_EQ(plain.s[i].b0, moved.s[i].b0);
            EXPECT_EQ(plain.s[i].b1, moved.s[i].b1);
            EXPECT_EQ(plain.s[i].b2, moved.s[i].b2);
            EXPECT_EQ(plain.s[i].a1, moved.s[i].a1);
            EXPECT_EQ(plain.s[i].a2, moved.s[i].a2);
        }
    }
    // The notch is a null at f0 and unity far away.
    const Design notch = design(makeBand(kShapeNotch, 900, 12, 2), 48000);
    // The evaluator floors each section at 1e-12, or -120 dB, so a perfect null still gives a
    // finite number and -100 leaves some margin.
    EXPECT_LT(db(cascadePowerAt(notch, 2.0 * kPi * 900.0 / 48000.0)), -100.0);
    EXPECT_NEAR(db(cascadePowerAt(notch, 0.0)), 0.0, 1e-9);
}

// ---------------------------------------------------------------------------
// Clamps of the design inputs and of the evaluator.

// A Q outside a shape's range designs exactly what the range limit does.
TEST(Clamps, EachShapeClampsItsQ)
{
    struct Row {
        int shape;
        float q, limit;
    };
    const Row rows[] = {
        {kShapeBell, 50, 36},         {kShapeBell, 0.1f, 0.15f},
        {kShapeLowShelf, 0.15f, 0.25f}, {kShapeLowShelf, 36, 4},
        {kShapeHighShelf, 0.15f, 0.25f}, {kShapeHighShelf, 36, 4},
        {kShapeNotch, 0.15f, 0.35f},  {kShapeNotch, 36, 24},
        {kShapeTilt, 0.15f, 0.25f},   {kShapeTilt, 36, 1.5f},
    };
    for (const Row& r : rows)
        for (float freq : {1000.0f, 12000.0f}) {
            // 1000 Hz tests the RBJ forms and 12000 Hz, a quarter of the rate, the matched bell
            // and high shelf, since the Q limit has to hold on both paths.
            SCOPED_TRACE(::testing::Message() << "shape " << r.shape << " q " << r.q << " freq "
                                              << freq);
            const Design d = design(makeBand(r.shape, freq, 9, r.q), 48000);
            const Design ref = design(makeBand(r.shape, freq, 9, r.limit), 48000);
            ASSERT_EQ(d.n, ref.n);
            for (int i = 0; i < d.n; ++i) {  // limits such as 0.15f are not exact in float
                EXPECT_NEAR(d.s[i].b0, ref.s[i].b0, 1e-6);
                EXPECT_NEAR(d.s[i].b1, ref.s[i].b1, 1e-6);
                EXPECT_NEAR(d.s[i].a1, ref.s[i].a1, 1e-6);
                EXPECT_NEAR(d.s[i].a2, ref.s[i].a2, 1e-6);
            }
        }
}

TEST(Clamps, FrequencyIsDesignedWithinTwelveHertzAndPoint485OfTheRate)
{
    struct Row {
        float freq;
        double rate;
        double expectF0;
    };
    // The upper limit follows the rate: 0.485*32000 is 15520 Hz. The last two rows test the limits
    // of the rate itself, where 4000 is raised to 8000 and 1e7 lowered to 768000 while the 1000 Hz
    // frequency stays.
    const Row rows[] = {{20000, 32000, 0.485 * 32000}, {30000, 48000, 0.485 * 48000},
                        {5, 48000, 12}, {1000, 4000, 1000}, {1000, 1e7, 1000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.freq << " Hz at " << r.rate);
        const BandDesignInputs in = prepareBandDesign(makeBand(kShapeBell, r.freq, 6, 1), r.rate);
        EXPECT_EQ(in.f0, r.expectF0);
        EXPECT_EQ(in.rate, std::clamp(r.rate, 8000.0, 768000.0));
        for (int shape : {kShapeBell, kShapeHighPass}) {
            const Design d = design(makeBand(shape, r.freq, 6, 1), r.rate);
            // The reference gets values already inside the limits, so clamping them again changes
            // nothing. Equal coefficients then show that the full design uses the same limits as
            // prepareBandDesign.
            const Design ref = design(makeBand(shape, static_cast<float>(r.expectF0), 6, 1),
                                      in.rate);
            ASSERT_EQ(d.n, ref.n);
            for (int i = 0; i < d.n; ++i) {
                EXPECT_NEAR(d.s[i].b0, ref.s[i].b0, 1e-9);
                EXPECT_NEAR(d.s[i].a1, ref.s[i].a1, 1e-9);
                EXPECT_NEAR(d.s[i].a2, ref.s[i].a2, 1e-9);
            }
        }
    }
}

TEST(Clamps, EvaluatorClampsToTenHertzAndPoint49OfHostRate)
{
    const Design lpf = design(makeBand(kShapeLowPass, 5000, 0, 0.7f, kSlope12), 96000);
    // NAT 2X: the ceiling is 0.49 of the host rate 48000, not of the design rate.
    EXPECT_EQ(cascadeResponseDb(lpf.s, lpf.n, 40000, 96000, 48000),
              cascadeResponseDb(lpf.s, lpf.n, 23520, 96000, 48000));
    // The response still falls between 23000 and 23520 Hz, so the limit is not lower than 0.49 of
    // the host rate. The equality above alone would also pass with a lower limit.
    EXPECT_LT(cascadeResponseDb(lpf.s, lpf.n, 23520, 96000, 48000),
              cascadeResponseDb(lpf.s, lpf.n, 23000, 96000, 48000));
    const Design hpf = design(makeBand(kShapeHighPass, 100, 0, 0.7f, kSlope12), 48000);
    EXPECT_EQ(cascadeResponseDb(hpf.s, hpf.n, 1, 48000, 48000),
              cascadeResponseDb(hpf.s, hpf.n, 10, 48000, 48000));
    // The same argument at the low end: a rising high-pass that differs between 10 and 11 Hz shows
    // that clamping does not start above 10 Hz.
    EXPECT_LT(cascadeResponseDb(hpf.s, hpf.n, 10, 48000, 48000),
              cascadeResponseDb(hpf.s, hpf.n, 11, 48000, 48000));
}

TEST(Clamps, EvaluatorSkipsBypassedAndDegenerateSections)
{
    Design bell = design(makeBand(kShapeBell, 1000, 12, 1), 48000);
    // The flag is set by hand and the 12 dB coefficients stay in place, so a reading of 0 dB
    // proves that the flag is what counts.
    bell.s[0].bypassed = true;
    EXPECT_EQ(cascadeResponseDb(bell.s, bell.n, 1000, 48000, 48000), 0.0);
    EXPECT_EQ(sectionPowerResponse(bell.s[0], 0.3), 1.0);
    // A double pole at z = 1: the denominator vanishes at DC, the factor is 1.
    const BiquadCoeffs integrator{1.0, 0.0, 0.0, -2.0, 1.0, false};
    EXPECT_EQ(sectionPowerResponse(integrator, 0.0), 1.0);
    // A double zero at z = 1: floored at 1e-12, -120 dB.
    const BiquadCoeffs differentiator{1.0, -2.0, 1.0, 0.0, 0.0, false};
    EXPECT_NEAR(db(sectionPowerResponse(differentiator, 0.0)), -120.0, 1e-9);
}

// ---------------------------------------------------------------------------
// The stability guard.

TEST(StabilityGuard, IdentityForNonFiniteClampOrIdentityForPolesAtTheEdge)
{
    struct Row {
        const char* name;
        BiquadCoeffs in;
        BiquadCoeffs expect;
    };
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // For a2 = 0.5 stability needs |a1| < 1 + a2 = 1.5, and the guard pulls a value on that edge
    // back by this factor. It is written as a product because the result is compared exactly.
    const double m = 1.5 * 0.9999999999;
    // The two kinds of identity differ in the flag: non-finite input comes back bypassed, unstable
    // input as an identity with the flag still false. An a2 slightly above 1 is pulled back to
    // 0.999999999, as with 5e-9 of excess, while 2e-8 is already too much.
    const Row rows[] = {
        {"nan b1", {0.5, nan, 0.1, -1.0, 0.5, false}, {1, 0, 0, 0, 0, true}},
        {"inf a1", {0.5, 0.2, 0.1, inf, 0.5, false}, {1, 0, 0, 0, 0, true}},
        {"a2 near 1, kept", {0.5, 0.2, 0.1, -1.9, 0.99999999, false},
         {0.5, 0.2, 0.1, -1.9, 0.99999999, false}},
        {"a2 just past 1, clamped", {0.5, 0.2, 0.1, -1.9, 1.000000005, false},
         {0.5, 0.2, 0.1, -1.9, 0.999999999, false}},
        {"a2 past 1 by 2e-8", {0.5, 0.2, 0.1, -1.9, 1.00000002, false}, {1, 0, 0, 0, 0, false}},
        {"a2 1.5, unstable", {0.5, 0.2, 0.1, -1.0, 1.5, false}, {1, 0, 0, 0, 0, false}},
        {"a1 at the edge, clamped", {0.5, 0.2, 0.1, 1.5, 0.5, false}, {0.5, 0.2, 0.1, m, 0.5, false}},
        {"a1 past the edge", {0.5, 0.2, 0.1, -1.6, 0.5, false}, {1, 0, 0, 0, 0, false}},
        {"stable, kept", {0.5, 0.2, 0.1, -1.9, 0.95, false}, {0.5, 0.2, 0.1, -1.9, 0.95, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The guard edits its argument in place, so it works on a copy of the row.
        BiquadCoeffs c = r.in;
        applyStabilityGuard(c);
        // Exact comparison is intended: sections that are kept must come back bit for bit. A NaN
        // left in any coefficient also fails, since NaN is not equal to itself.
        EXPECT_EQ(c.b0, r.expect.b0);
        EXPECT_EQ(c.b1, r.expect.b1);
        EXPECT_EQ(c.b2, r.expect.b2);
        EXPECT_EQ(c.a1, r.expect.a1);
        EXPECT_EQ(c.a2, r.expect.a2);
        EXPECT_EQ(c.bypassed, r.expect.bypassed);
    }
}

// ---------------------------------------------------------------------------
// Detector and solo band-passes.

TEST(AuxBandPass, ZeroDecibelPeakAtClampedFrequencyWithClampedQ)
{
    struct Row {
        bool solo;
        double fs;
        float freq, q;
        double expectF, expectQ;
    };
    // Both designers limit the frequency to between 16 Hz and 0.45 of the rate, 21600 Hz at 48000
    // and 19845 Hz at 44100. Their Q ranges differ: 0.5 to 6 for the detector and 0.7 to 12 for
    // solo.
    const Row rows[] = {
        {false, 48000, 1000, 2, 1000, 2},     {false, 48000, 5, 0.1f, 16, 0.5},
        {false, 48000, 30000, 20, 21600, 6},  {false, 96000, 30000, 3, 30000, 3},
        {true, 44100, 1000, 2, 1000, 2},      {true, 44100, 5, 0.2f, 16, 0.7},
        {true, 44100, 25000, 40, 19845, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << (r.solo ? "solo " : "detector ") << r.freq
                                          << " Hz q " << r.q << " at " << r.fs);
        // The 12 dB gain is there to be ignored, as the band-pass has to peak at 0 dB whatever the
        // band's gain is.
        BandSettings b = makeBand(kShapeBell, r.freq, 12, r.q);
        b.on = 0;  // designed for every band, on or off
        const BiquadCoeffs c = r.solo ? designSoloBandPass(b, r.fs) : designDetectorBandPass(b, r.fs);
        EXPECT_FALSE(c.bypassed);
        const double alpha = (1.0 - c.a2) / (1.0 + c.a2);
        // In this section a1 = -2*cos(w) / (1 + alpha), so alpha has to be known before the centre
        // frequency can be solved.
        const double w = std::acos(-c.a1 * (1.0 + alpha) / 2.0);
        EXPECT_NEAR(w * r.fs / (2.0 * kPi), r.expectF, 1e-6);
        EXPECT_NEAR(recoverQ(c, w), r.expectQ, 1e-9);
        EXPECT_NEAR(db(directPower(c, 2.0 * kPi * r.expectF / r.fs)), 0.0, 1e-8);
        // A quarter of the centre frequency, two octaves down. The widest case, Q 0.5, reaches 1 /
        // (1 + 0.25*3.75^2), about -6.5 dB, so -6 only just holds there and narrower filters fall
        // further.
        EXPECT_LT(db(directPower(c, 2.0 * kPi * r.expectF / (4.0 * r.fs))), -6.0);
    }
}

} // namespace
