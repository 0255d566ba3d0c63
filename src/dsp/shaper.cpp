#include "dsp/shaper.h"

#include <cmath>

#include "dsp/engine_settings.h"

namespace orvane {

namespace {

constexpr int kLogCoshPoints = 513;
constexpr double kLogCoshScale = 51.2;       // points per unit of |u|
constexpr double kLogCoshStep = 0.01953125;  // 1 / 51.2, exact in binary
constexpr double kLogCoshEnd = 10.0;
constexpr double kLn2 = 0.6931471805599453;

constexpr double kConsoleDrive = 0.42;
constexpr double kTubeDrive = 0.92;
constexpr float kTubeEven = 0.032f;
constexpr float kTubeDcCoeff = 0.0007f;

// Per grid point xi: f0 = log cosh xi, f1 = its first derivative (tanh xi),
// f2 = half its second derivative ((1 - tanh^2 xi) / 2).
struct LogCoshPoint {
    double f0;
    double f1;
    double f2;
};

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

// Function-local static: built exactly once, thread-safely, on first use.
// Built once per process when the module loads, before any instance exists,
// so that the audio thread reads it without a first-use guard.
const LogCoshTable gLogCoshTable = buildLogCoshTable();

const LogCoshTable& logCoshTable() { return gLogCoshTable; }

// TUBE on one channel: saturate, add a little second harmonic, remove the DC
// that the asymmetric term creates.
inline float tubeStep(float x, float& previous, float& dc)
{
    float t = shaperStep(x, previous, kTubeDrive);
    t = t + kTubeEven * t * t;
    dc += (t - dc) * kTubeDcCoeff;
    if (!std::isfinite(dc)) dc = 0.0f; // a runaway estimate restarts instead of sticking
    return t - dc;
}

} // namespace

double logCoshLookup(double u)
{
    const double a = std::fabs(u);
    if (!(a < kLogCoshEnd)) return a - kLn2; // also carries NaN through without indexing
    const int i = static_cast<int>(a * kLogCoshScale + 0.5); // a >= 0: truncation is floor
    const double dx = a - i * kLogCoshStep;
    const LogCoshPoint& p = logCoshTable().points[i];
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
