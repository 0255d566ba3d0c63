#include "dsp/shaper.h"

#include <cmath>

#include "dsp/engine_settings.h"

namespace orvane {

namespace {

struct LogCoshTable {
    LogCoshPoint points[kLogCoshPoints];
};

LogCoshTable buildLogCoshTable()
{
    LogCoshTable table{};
    for (int i = 0; i < kLogCoshPoints; ++i) {
        const double xi = i * kLogCoshStep;
        const double t = std::tanh(xi);
        // log cosh written so that it neither overflows nor cancels for large xi.
        table.points[i].f0 = std::log1p(std::exp(-2.0 * xi)) + xi - kLn2;
        table.points[i].f1 = t;
        table.points[i].f2 = 0.5 * (1.0 - t * t);
    }
    return table;
}

// Built once per process when the module loads, before any instance exists,
// so that the audio thread reads it without a first-use guard.
const LogCoshTable gLogCoshTable = buildLogCoshTable();

// TUBE on one channel: saturate, then colour.
inline float tubeStep(float x, float& previous, float& dc)
{
    return tubeColour(shaperStep(x, previous, kTubeDrive), dc);
}

} // namespace

const LogCoshPoint* logCoshPoints() { return gLogCoshTable.points; }

double logCoshLookup(double u)
{
    const double a = std::fabs(u);
    if (!(a < kLogCoshEnd)) return a - kLn2; // also carries NaN through without indexing
    const int i = static_cast<int>(a * kLogCoshScale + 0.5); // a >= 0: truncation is floor
    const double dx = a - i * kLogCoshStep;
    const LogCoshPoint& p = logCoshPoints()[i];
    return p.f0 + p.f1 * dx + p.f2 * dx * dx;
}

float shaperStep(float x, float& state, double drive)
{
    if (!std::isfinite(x)) {
        state = 0.0f;
        return 0.0f;
    }
    const double xd = x;
    const double q = std::isfinite(state) ? static_cast<double>(state) : 0.0;
    const double k = drive > 0.05 ? drive : 0.05;
    const double mid = 0.5 * (xd + q);
    const double d = xd - q;
    double s;
    if (std::fabs(d) < 0.0001) {
        // The antiderivative quotient is ill-conditioned here; its limit is
        // the saturator at the midpoint.
        s = std::tanh(k * mid) / k;
    } else {
        const double kk = k * k;
        s = (logCoshLookup(k * xd) / kk - logCoshLookup(k * q) / kk) / d;
    }
    state = x;
    // Only the nonlinear part (s - mid) carries the half-sample delay of the
    // antiderivative method; the linear part x passes as it is.
    const double y = xd + (s - mid);
    return std::isfinite(y) ? static_cast<float>(y) : 0.0f;
}

void characterStage(int character, CharacterState& state, float& left, float& right)
{
    switch (character) {
    case kCharacterConsole:
        left = shaperStep(left, state.consoleL, kConsoleDrive);
        right = shaperStep(right, state.consoleR, kConsoleDrive);
        break;
    case kCharacterTube:
        left = tubeStep(left, state.tubeL, state.dcL);
        right = tubeStep(right, state.tubeR, state.dcR);
        break;
    default: // CLEAN
        break;
    }
}

} // namespace orvane
