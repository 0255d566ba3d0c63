#include "dsp/filter_design.h"

#include <algorithm>
#include <cmath>

#include "dsp/bell_lanes.h"
#include "dsp/design_math.h"

namespace orvane {

namespace {

inline double shelfAmplitude(double gainDb) { return shelfAmplitudeOf(gainDb); }

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

constexpr double kMinDesignRate = 8000.0;
constexpr double kMaxDesignRate = 768000.0;
constexpr double kMinGainDb = bell_design::kMinGainDb; // below this a gain band has no sections
constexpr double kShelfSwitch = 0.08;    // high shelves above 0.08*R use the matched form
constexpr double kMaxShelfPoleAngle = 3.094468763785946; // 0.985*pi

// cos((2i+1)*pi/(4N)) for the cut orders in use, to full double precision: the
// section Qs of a Butterworth filter of order 2N are 0.5/cos(...), lowest first.
constexpr double kButterworthCos1[1] = {0.70710678118654757};
constexpr double kButterworthCos2[2] = {0.92387953251128674, 0.38268343236508984};
constexpr double kButterworthCos3[3] = {0.96592582628906831, 0.70710678118654757,
                                        0.25881904510252074};
constexpr double kButterworthCos4[4] = {0.98078528040323043, 0.83146961230254524,
                                        0.55557023301960229, 0.19509032201612833};
constexpr double kButterworthCos8[8] = {0.99518472667219693, 0.95694033573220882,
                                        0.88192126434835505, 0.77301045336273699,
                                        0.63439328416364549, 0.47139673682599781,
                                        0.29028467725446233, 0.09801714032956077};

const double* butterworthCosines(int sections)
{
    switch (sections) {
    case 1: return kButterworthCos1;
    case 2: return kButterworthCos2;
    case 3: return kButterworthCos3;
    case 8: return kButterworthCos8;
    default: return kButterworthCos4;
    }
}

// Clamp that never has undefined behaviour: when lo > hi the result is lo or hi,
// and NaN passes through (the stability guard catches it downstream).
inline double clampTo(double x, double lo, double hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

inline double square(double x) { return x * x; }

// Divided through by a0: one division and five products.
BiquadCoeffs normalized(double b0, double b1, double b2, double a0, double a1, double a2)
{
    const double inverse = 1.0 / a0;
    BiquadCoeffs c;
    c.b0 = b0 * inverse;
    c.b1 = b1 * inverse;
    c.b2 = b2 * inverse;
    c.a1 = a1 * inverse;
    c.a2 = a2 * inverse;
    c.bypassed = false;
    return c;
}

// Stores a designed section: active, then through the stability guard.
void emit(BiquadCoeffs& slot, BiquadCoeffs c)
{
    c.bypassed = false;
    applyStabilityGuard(c);
    slot = c;
}

BiquadCoeffs coeffsOf(const SectionLanes<double>& c)
{
    BiquadCoeffs out;
    out.b0 = c.b0;
    out.b1 = c.b1;
    out.b2 = c.b2;
    out.a1 = c.a1;
    out.a2 = c.a2;
    out.bypassed = c.bypassed;
    return out;
}

// RBJ cookbook forms (bilinear transform of the analog prototypes, pre-warped at
// f0). A = 10^(g/40), alpha = sin(w)/(2Q).
BiquadCoeffs rbjPeaking(double A, double alpha, double cosW) { return coeffsOf(rbjPeakingOf(A, alpha, cosW)); }

BiquadCoeffs rbjLowShelf(double A, double alpha, double cosW)
{
    const double k = 2.0 * std::sqrt(A) * alpha;
    return normalized(A * ((A + 1.0) - (A - 1.0) * cosW + k),
                      2.0 * A * ((A - 1.0) - (A + 1.0) * cosW),
                      A * ((A + 1.0) - (A - 1.0) * cosW - k),
                      (A + 1.0) + (A - 1.0) * cosW + k,
                      -2.0 * ((A - 1.0) + (A + 1.0) * cosW),
                      (A + 1.0) + (A - 1.0) * cosW - k);
}

BiquadCoeffs rbjHighShelf(double A, double alpha, double cosW)
{
    const double k = 2.0 * std::sqrt(A) * alpha;
    return normalized(A * ((A + 1.0) + (A - 1.0) * cosW + k),
                      -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW),
                      A * ((A + 1.0) + (A - 1.0) * cosW - k),
                      (A + 1.0) - (A - 1.0) * cosW + k,
                      2.0 * ((A - 1.0) - (A + 1.0) * cosW),
                      (A + 1.0) - (A - 1.0) * cosW - k);
}

BiquadCoeffs rbjLowPass(double alpha, double cosW)
{
    return normalized((1.0 - cosW) / 2.0, 1.0 - cosW, (1.0 - cosW) / 2.0,
                      1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
}

BiquadCoeffs rbjHighPass(double alpha, double cosW)
{
    return normalized((1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0,
                      1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
}

BiquadCoeffs rbjNotch(double alpha, double cosW)
{
    return normalized(1.0, -2.0 * cosW, 1.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
}

BiquadCoeffs rbjBandPass(double alpha, double cosW)
{
    return normalized(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
}

// Magnitude-matched numerator (Vicanek): with the poles a1, a2 fixed, fits
// |H|^2 to 1 at DC, to hn at Nyquist and to targetPower at omega (given as
// sin^2(omega / 2)). Returns false
// when no real numerator exists (K < 0); the caller then falls back to RBJ.
bool fitMatchedNumerator(double sinHalfSquared, double a1, double a2, double hn, double targetPower,
                         BiquadCoeffs& c)
{
    const double s = sinHalfSquared;
    const double phi0 = 1.0 - s;
    const double phi1 = s;
    const double phi2 = 4.0 * s * (1.0 - s);
    const double bigA0 = square(1.0 + a1 + a2);
    const double bigA1 = square(1.0 - a1 + a2);
    const double r0 = std::sqrt(std::max(bigA0, 1e-12));
    const double r1 = std::sqrt(std::max(hn * bigA1, 1e-12));
    const double w = (r0 + r1) / 2.0;
    const double k =
        (std::max(bigA0 * phi0 + bigA1 * phi1 - 4.0 * a2 * phi2, 1e-12) * targetPower
         - bigA0 * phi0 - hn * bigA1 * phi1)
            / std::max(phi2, 1e-12)
        + w * w;
    if (!(k >= 0.0)) return false;
    c.b0 = (w + std::sqrt(k)) / 2.0;
    c.b1 = (r0 - r1) / 2.0;
    c.b2 = w - c.b0;
    c.a1 = a1;
    c.a2 = a2;
    c.bypassed = false;
    return true;
}

// Matched bell: poles by impulse invariance of the analog peaking prototype
// H(s) = (s^2 + s*A/Q + 1) / (s^2 + s/(A*Q) + 1), numerator fitted to its
// magnitude at DC, f0 and Nyquist, so the bell keeps its analog shape near
// Nyquist where the bilinear RBJ bell is squeezed.
bool matchedBell(const BandDesignInputs& in, double A, double q, BiquadCoeffs& c)
{
    const double omega = in.omega;
    const double wn = kPi / std::max(omega, 0.0001);
    const double a2g = A * A;
    const double p = a2g * a2g;
    const double u = square(1.0 - wn * wn);
    double hn = (u + square(wn * A / q)) / std::max(u + square(wn / (A * q)), 1e-12);
    hn = clampTo(hn, std::min(1.0, p), std::max(1.0, p));

    const double d = omega / (2.0 * q * A);
    const double r = designExp(-d);
    const double a2 = r * r;
    const double cc = 1.0 - (d * d) / (omega * omega);
    const double a1 = cc > 0.0 ? -2.0 * r * std::cos(std::sqrt(cc) * omega)
                               : -2.0 * r * std::cosh(std::sqrt(-cc) * omega);
    return fitMatchedNumerator(in.sinHalfSquared, a1, a2, hn, p, c);
}

// Matched high shelf: poles by impulse invariance of the analog shelf prototype
// H(s) = A*(A*s^2 + s*sqrt(A)/Q + 1) / (s^2 + s*sqrt(A)/Q + A), pole angle capped
// at 0.985*pi, numerator fitted at DC, f0 (half the gain) and Nyquist.
bool matchedHighShelf(const BandDesignInputs& in, double A, double q, BiquadCoeffs& c)
{
    const double omega = in.omega;
    const double wn = kPi / std::max(omega, 0.0001);
    const double sqrtA = std::sqrt(A);
    const double aa = A * A;
    const double damp = square(sqrtA * wn / q);
    const double hn = (square(1.0 - A * (wn * wn)) * aa + damp * aa)
                      / std::max(damp + square(A - wn * wn), 1e-18);

    const double t = omega * sqrtA;
    const double d = t / (2.0 * q);
    const double r = designExp(-d);
    const double a2 = r * r;
    const double cc = 1.0 - (d * d) / std::max(t * t, 1e-12);
    const double a1 = cc > 0.0 ? -2.0 * r * std::cos(std::min(std::sqrt(cc) * t, kMaxShelfPoleAngle))
                               : -2.0 * r * std::cosh(std::sqrt(-cc) * t);
    return fitMatchedNumerator(in.sinHalfSquared, a1, a2, hn, aa, c);
}

inline double effectiveGainDb(const BandSettings& band, float scale, double dynOffsetDb)
{
    return static_cast<double>(band.gain) * static_cast<double>(scale) + dynOffsetDb;
}

BellInputs<double> bellInputs(const BandSettings& band, const BandDesignInputs& in, float scale,
                              double dynOffsetDb)
{
    return {in.rate, in.f0, in.qb, in.sinW, in.cosW, static_cast<double>(band.gain), static_cast<double>(scale),
            dynOffsetDb};
}

int designBell(const BandSettings& band, const BandDesignInputs& in, float scale,
               double dynOffsetDb, bool tight, BiquadCoeffs* out)
{
    const BellInputs<double> lanes = bellInputs(band, in, scale, dynOffsetDb);
    const double g = bellGainOf(lanes);
    if (std::fabs(g) < kMinGainDb) return 0;
    const double q = bellQOf(lanes, g, tight);
    const double A = shelfAmplitude(g);
    BiquadCoeffs c;
    if (!bellWantsMatched(lanes) || !matchedBell(in, A, q, c))
        c = rbjPeaking(A, in.sinW / (2.0 * q), in.cosW);
    emit(out[0], c);
    return 1;
}

int designShelf(const BandSettings& band, const BandDesignInputs& in, float scale,
                double dynOffsetDb, bool high, BiquadCoeffs* out)
{
    const double g = clampTo(effectiveGainDb(band, scale, dynOffsetDb), -30.0, 30.0);
    if (std::fabs(g) < kMinGainDb) return 0;
    const double q = clampTo(in.qb, 0.25, 4.0);
    const double A = shelfAmplitude(g);
    const double alpha = in.sinW / (2.0 * q);

    BiquadCoeffs c;
    if (!high)
        c = rbjLowShelf(A, alpha, in.cosW);
    else if (in.f0 <= kShelfSwitch * in.rate || !matchedHighShelf(in, A, q, c))
        c = rbjHighShelf(A, alpha, in.cosW);
    emit(out[0], c);
    return 1;
}

// Cuts: Butterworth cascades of RBJ sections (order 2N), the last and most
// resonant section scaled by the band Q; "6dB" is the bilinear first-order cut.
int designCut(const BandSettings& band, const BandDesignInputs& in, bool high, BiquadCoeffs* out)
{
    if (band.slope == kSlope6) {
        const double k = std::tan(in.omega / 2.0);
        const double g = 1.0 / (1.0 + k);
        BiquadCoeffs c;
        c.b0 = high ? g : k * g;
        c.b1 = high ? -g : k * g;
        c.b2 = 0.0;
        c.a1 = (k - 1.0) * g;
        c.a2 = 0.0;
        emit(out[0], c);
        return 1;
    }

    const int n = band.slope == kSlope96 ? 8
                : band.slope <= 0        ? 1
                : band.slope >= 3        ? 4
                                         : band.slope + 1;
    const double* cosines = butterworthCosines(n);
    const double qs = clampTo(in.qb / 0.7071067811865475, 0.45, 3.5);
    for (int i = 0; i < n; ++i) {
        double q = 0.5 / std::max(cosines[i], 0.05);
        if (i == n - 1) q = clampTo(q * qs, 0.35, 16.0);
        const double alpha = in.sinW / (2.0 * q);
        emit(out[i], high ? rbjHighPass(alpha, in.cosW) : rbjLowPass(alpha, in.cosW));
    }
    return n;
}

// Tilt: a low shelf of -G/2 and a high shelf of +G/2 at the same f0, so the
// response pivots around f0.
int designTilt(const BandSettings& band, const BandDesignInputs& in, float scale,
               double dynOffsetDb, BiquadCoeffs* out)
{
    const double g = clampTo(effectiveGainDb(band, scale, dynOffsetDb), -24.0, 24.0);
    if (std::fabs(g) < kMinGainDb) return 0;
    const double q = clampTo(in.qb, 0.25, 1.5);
    const double alpha = in.sinW / (2.0 * q);
    const double aHigh = shelfAmplitude(g / 2.0);
    const double aLow = 1.0 / aHigh; // 10^((-G/2)/40)
    emit(out[0], rbjLowShelf(aLow, alpha, in.cosW));
    emit(out[1], rbjHighShelf(aHigh, alpha, in.cosW));
    return 2;
}

// RBJ band-pass with a 0 dB peak at freq clamped to 16..0.45*fs.
BiquadCoeffs auxBandPass(const BandSettings& band, double fs, double qMin, double qMax)
{
    const double f = clampTo(static_cast<double>(band.freq), 16.0, 0.45 * fs);
    const double q = clampTo(static_cast<double>(band.q), qMin, qMax);
    const double w = kTwoPi * f / fs;
    return rbjBandPass(std::sin(w) / (2.0 * q), std::cos(w));
}

// |p0 + p1 e^-jw + p2 e^-2jw|^2 written with s = sin^2(w/2). It equals the
// expansion in cos w and cos 2w, but does not cancel catastrophically near DC,
// where cuts at high design rates would otherwise read several dB wrong.
double polynomialPower(double p0, double p1, double p2, double s)
{
    const double sum = p0 + p1 + p2;
    const double alternating = p0 - p1 + p2;
    return sum * sum * (1.0 - s) + alternating * alternating * s - 16.0 * p0 * p2 * s * (1.0 - s);
}

// |H|^2 of one section at s = sin^2(w/2).
double powerFactor(const BiquadCoeffs& c, double s)
{
    const double den = polynomialPower(1.0, c.a1, c.a2, s);
    const double num = polynomialPower(c.b0, c.b1, c.b2, s);
    if (!std::isfinite(num) || !std::isfinite(den) || den < 1e-24) return 1.0;
    return std::max(num / den, 1e-12);
}

double halfAngleSineSquared(double omega)
{
    const double h = std::sin(0.5 * omega);
    return h * h;
}

} // namespace

BandDesignInputs prepareBandDesign(const BandSettings& band, double designRate)
{
    BandDesignInputs in;
    in.rate = clampTo(designRate, kMinDesignRate, kMaxDesignRate);
    in.f0 = clampTo(static_cast<double>(band.freq), 12.0, 0.485 * in.rate);
    in.qb = clampTo(static_cast<double>(band.q), 0.15, 36.0);
    in.omega = kTwoPi * in.f0 / in.rate;
    in.sinW = std::sin(in.omega);
    in.cosW = std::cos(in.omega);
    in.sinHalfSquared = square(std::sin(in.omega / 2.0));
    return in;
}

int designBandPrepared(const BandSettings& band, const BandDesignInputs& in, float scale,
                       double dynOffsetDb, bool tight, BiquadCoeffs out[kMaxSections])
{
    for (int i = 0; i < kMaxSections; ++i) out[i] = identitySection();
    if (!band.on) return 0;

    switch (band.shape) {
    case kShapeBell: return designBell(band, in, scale, dynOffsetDb, tight, out);
    case kShapeLowShelf: return designShelf(band, in, scale, dynOffsetDb, false, out);
    case kShapeHighShelf: return designShelf(band, in, scale, dynOffsetDb, true, out);
    case kShapeHighPass: return designCut(band, in, true, out);
    case kShapeLowPass: return designCut(band, in, false, out);
    case kShapeNotch:
        emit(out[0], rbjNotch(in.sinW / (2.0 * clampTo(in.qb, 0.35, 24.0)), in.cosW));
        return 1;
    case kShapeTilt: return designTilt(band, in, scale, dynOffsetDb, out);
    default: return 0;
    }
}

int designBand(const BandSettings& band, float scale, double dynOffsetDb, double designRate,
               bool tight, BiquadCoeffs out[kMaxSections])
{
    return designBandPrepared(band, prepareBandDesign(band, designRate), scale, dynOffsetDb,
                              tight, out);
}

void applyStabilityGuard(BiquadCoeffs& c)
{
    const bool bypassed = c.bypassed;
    c = coeffsOf(guardedOf(SectionLanes<double>{c.b0, c.b1, c.b2, c.a1, c.a2, false}));
    c.bypassed = c.bypassed || bypassed;
}

BiquadCoeffs designDetectorBandPass(const BandSettings& band, double fs)
{
    return auxBandPass(band, fs, 0.5, 6.0);
}

BiquadCoeffs designSoloBandPass(const BandSettings& band, double fs)
{
    BiquadCoeffs c = auxBandPass(band, fs, 0.7, 12.0);
    c.bypassed = false;
    applyStabilityGuard(c);
    return c;
}

double sectionPowerResponse(const BiquadCoeffs& c, double omega)
{
    if (c.bypassed) return 1.0;
    return powerFactor(c, halfAngleSineSquared(omega));
}

double cascadeResponseDb(const BiquadCoeffs* sections, int count, double hz, double designRate,
                         double hostRate)
{
    const double fe = clampTo(hz, 10.0, 0.49 * hostRate);
    const double omega = kTwoPi * fe / designRate;
    const double s = halfAngleSineSquared(omega);
    double product = 1.0;
    for (int i = 0; sections && i < count; ++i)
        if (!sections[i].bypassed) product *= powerFactor(sections[i], s);
    return 10.0 * std::log10(std::max(product, 1e-12));
}

} // namespace orvane
