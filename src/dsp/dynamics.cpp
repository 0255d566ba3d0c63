/*
 * Turns the envelopes that followDetector leaves in a band into a gain offset, and redesigns the
 * band's sections from it. A dynamic band goes through updateDynamicOffset; one that is on but no
 * longer dynamic goes through settleStaticBand, which takes the offset back to 0. Both work on the
 * band's dynOffsetDb, store it for the display and redesign only when it changed.
 */
#include "dsp/dynamics.h"

#include <algorithm>
#include <cmath>

#include "dsp/dynamic_lanes.h"
#include "dsp/dynamic_update.h"

namespace orvane {

namespace {

// A smoother's step per sample: at 48 kHz and 10 ms, 1 - e^(-1/480), about 0.0021.
double smoothingCoefficient(double fs, double seconds) { return 1.0 - std::exp(-1.0 / (fs * seconds)); }

} // namespace

void dynamicTarget(const BandSettings& s, double levelDb, bool tight, double& target, double& speed)
{
    dynamicTargetOf<double>(levelDb, static_cast<double>(s.thresh), static_cast<double>(s.dyn), tight, target, speed);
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
    // The negated comparison makes a NaN range count as not dynamic.
    if (!band.on || !(std::fabs(band.dyn) > 0.05f)) return false;
    return band.shape == kShapeBell || band.shape == kShapeLowShelf
        || band.shape == kShapeHighShelf || band.shape == kShapeTilt;
}

double detectorLevelDb(double powerEnv, double absEnv, bool tight)
{
    return detectorLevelDbOf<1>(powerEnv, absEnv, tight);
}

void updateDynamicOffset(BandRuntime& band, const BandSettings& s, const DesignContext& context,
                         std::atomic<float>& displayDb)
{
    const double previous = band.dynOffsetDb;
    // In SMOOTH, a level 9 dB over the threshold with range 6 targets 3 dB; from 0 this update
    // gives 0.75.
    band.dynOffsetDb = updatedOffsetOf<1>(previous, band.powerEnv, band.absEnv, static_cast<double>(s.thresh),
                                          static_cast<double>(s.dyn), context.tight);
    displayDb.store(static_cast<float>(band.dynOffsetDb), std::memory_order_relaxed);
    // The same offset designs the same sections: a band resting below its
    // threshold costs no redesign.
    if (band.dynOffsetDb == previous) return;
    redesignBand(band, s, context.scale, band.dynOffsetDb, context.tight);
}

void settleStaticBand(BandRuntime& band, const BandSettings& s, const DesignContext& context,
                      std::atomic<float>& displayDb)
{
    if (band.dynOffsetDb == 0.0) return; // NaN is not equal to 0 and is settled too
    band.dynOffsetDb = 0.0;
    displayDb.store(0.0f, std::memory_order_relaxed);
    redesignBand(band, s, context.scale, 0.0, context.tight);
}

} // namespace orvane
