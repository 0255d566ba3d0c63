// Band and composite responses for the editor, designed from the writer-side
// settings into scratch sections with the same designer the audio path uses.
#include <cmath>

#include "dsp/eq_engine.h"
#include "dsp/filter_design.h"

namespace orvane {

// Computes one band's gain in dB at a frequency by designing it afresh; the composite sums these
// over the bands that are on, then scales by mix.
double bandResponseDb(const EqEngine& engine, int band, double hz, bool includeDynamic)
{
    if (band < 0 || band >= kBandCount) return 0.0;
    const EngineSettings& s = engine.control.settings;
    const BandSettings& b = s.bands[band];
    if (!b.on) return 0.0;
    const double fs = engine.control.sampleRate;
    // With natPhase set the sections are designed at twice the host rate: 48000 gives 96000.
    const double designRate = s.natPhase ? 2.0 * fs : fs;
    const double offset =
        includeDynamic ? engine.readouts.dynGainDb[band].load(std::memory_order_relaxed) : 0.0;
    BiquadCoeffs scratch[kMaxSections];
    const int count = designBand(b, s.scale, offset, designRate, s.tight != 0, scratch);
    if (count == 0) return 0.0;
    return cascadeResponseDb(scratch, count, hz, designRate, fs);
}

double compositeResponseDb(const EqEngine& engine, double hz, int routeFilter, bool includeDynamic)
{
    const EngineSettings& s = engine.control.settings;
    double sum = 0.0;
    for (int b = 0; b < kBandCount; ++b) {
        if (!s.bands[b].on) continue;
        // A negative filter admits every route; otherwise only an exact match counts.
        if (routeFilter >= 0 && s.bands[b].route != routeFilter) continue;
        // Gains of bands in series multiply, so their dB values add: +6 and -2 give +4.
        sum += bandResponseDb(engine, b, hz, includeDynamic);
    }
    // Mix scales the dB sum, so 0.5 turns +6 into +3; fmax makes a NaN mix 0.
    return sum * std::fmin(std::fmax(static_cast<double>(s.mix), 0.0), 1.0);
}

} // namespace orvane
