#include "dsp/dynamics.h"

#include <algorithm>
#include <cmath>

#include "dsp/band_chain.h"

namespace orvane {

namespace {

double smoothingCoefficient(double fs, double seconds) { return 1.0 - std::exp(-1.0 / (fs * seconds)); }

void follow(double& envelope, double value, const EnvelopeTiming& t)
{
    envelope += (value - envelope) * (value > envelope ? t.attack : t.release);
}

} // namespace

void dynamicTarget(const BandSettings& s, double levelDb, bool tight, double& target, double& speed)
{
    const double over = levelDb - static_cast<double>(s.thresh);
    const double range = s.dyn;
    if (tight && over > -2.0) {
        // A soft knee from 2 dB below the threshold; full range 14 dB above it.
        const double k = std::clamp((over + 2.0) * 0.25, 0.0, 1.0);
        const double w = over > 0.0 ? over : k * k;
        target = range * std::clamp(w / 14.0, 0.0, 1.0);
        speed = 0.38;
        return;
    }
    target = over > 0.0 ? range * std::clamp(over / 18.0, 0.0, 1.0) : 0.0;
    speed = tight ? 0.38 : 0.25;
}

DynamicsTiming designDynamicsTiming(double fs)
{
    DynamicsTiming t;
    t.smooth = {smoothingCoefficient(fs, 0.010), smoothingCoefficient(fs, 0.110)};
    t.tight = {smoothingCoefficient(fs, 0.002), smoothingCoefficient(fs, 0.055)};
    return t;
}

bool isDynamicBand(const BandSettings& band)
{
    if (!band.on || !(std::fabs(band.dyn) > 0.05f)) return false;
    return band.shape == kShapeBell || band.shape == kShapeLowShelf
        || band.shape == kShapeHighShelf || band.shape == kShapeTilt;
}

void dynamicUpdate(BandRuntime& band, const BandSettings& s, const EnvelopeTiming& timing,
                   const DesignContext& context, bool redesignNow, double l, double r,
                   std::atomic<float>& displayDb)
{
    double x;
    switch (s.route) {
    case kRouteMid: x = (l + r) * kSqrtHalf; break;
    case kRouteSide: x = (l - r) * kSqrtHalf; break;
    case kRouteLeft: x = l; break;
    case kRouteRight: x = r; break;
    default: x = (l + r) * 0.5; break;
    }

    const BiquadCoeffs& c = band.detector;
    BiquadState& z = band.detectorState;
    double y = c.b0 * x + z.z1;
    z.z1 = c.b1 * x - c.a1 * y + z.z2;
    z.z2 = c.b2 * x - c.a2 * y;
    if (!std::isfinite(y)) {
        z = BiquadState{};
        y = 0.0;
    }
    follow(band.powerEnv, y * y, timing);
    follow(band.absEnv, std::fabs(y), timing);
    if (!redesignNow) return;

    double v = std::sqrt(std::max(band.powerEnv, 1e-12));
    if (context.tight) v = 0.35 * v + 0.65 * band.absEnv; // a mix of RMS and peak
    const double levelDb = 20.0 * std::log10(std::max(v, 1e-6));
    double target = 0.0;
    double speed = 0.0;
    dynamicTarget(s, levelDb, context.tight, target, speed);
    band.dynOffsetDb += (target - band.dynOffsetDb) * speed;
    displayDb.store(static_cast<float>(band.dynOffsetDb), std::memory_order_relaxed);
    band.activeSections = designBandPrepared(s, band.design, context.scale, band.dynOffsetDb,
                                             context.tight, band.sections);
}

void settleStaticBand(BandRuntime& band, const BandSettings& s, const DesignContext& context,
                      std::atomic<float>& displayDb)
{
    if (band.dynOffsetDb == 0.0) return; // NaN is not equal to 0 and is settled too
    band.dynOffsetDb = 0.0;
    displayDb.store(0.0f, std::memory_order_relaxed);
    band.activeSections =
        designBandPrepared(s, band.design, context.scale, 0.0, context.tight, band.sections);
}

} // namespace orvane
