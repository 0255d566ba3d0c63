// The character stage: a soft saturator (CONSOLE) and the same saturator with
// added even harmonics and a DC blocker (TUBE), per channel, at the base rate.
//
//   CONSOLE:  x ──▶ shaper(0.42) ──▶ y
//   TUBE:     x ──▶ shaper(0.92) ──▶ t + 0.032 t^2 ──▶ (-) one-pole DC estimate ──▶ y
//
// The saturator is tanh(k x)/k with first-order antiderivative anti-aliasing
// (the antiderivative log(cosh(k x))/k^2 comes from a shared table).
#pragma once

#include <cmath>

namespace orvane {

// The log-cosh table: 513 points xi = i / 51.2 over 0..10; per point
// f0 = log cosh xi, f1 = its first derivative (tanh xi), f2 = half its second
// derivative ((1 - tanh^2 xi) / 2).
constexpr int kLogCoshPoints = 513;
constexpr double kLogCoshScale = 51.2;      // points per unit of |u|
constexpr double kLogCoshStep = 0.01953125; // 1 / 51.2, exact in binary
constexpr double kLogCoshEnd = 10.0;
constexpr double kLn2 = 0.6931471805599453;

struct LogCoshPoint {
    double f0;
    double f1;
    double f2;
};

// The table, shared by all instances and built once when the module loads.
// Any thread.
const LogCoshPoint* logCoshPoints();

// log(cosh(u)) from the table (second-order Taylor step from the nearest
// point), |u| - ln 2 beyond 10. Any thread.
double logCoshLookup(double u);

// The drives of CONSOLE and TUBE, TUBE's even-harmonic term and its DC
// blocker coefficient.
constexpr double kConsoleDrive = 0.42;
constexpr double kTubeDrive = 0.92;
constexpr float kTubeEven = 0.032f;
constexpr float kTubeDcCoeff = 0.0007f;

// TUBE after its saturator on one channel: a little second harmonic, then the
// DC that the asymmetric term creates removed. Audio thread.
inline float tubeColour(float t, float& dc)
{
    t = t + kTubeEven * t * t;
    dc += (t - dc) * kTubeDcCoeff;
    if (!std::isfinite(dc)) dc = 0.0f; // a runaway estimate restarts instead of sticking
    return t - dc;
}

// One sample of the anti-aliased saturator with drive k (at least 0.05);
// `state` is the previous input. The linear part passes undelayed, so the
// stage is transparent at low level. A non-finite input returns 0 and clears
// the state. Audio thread.
float shaperStep(float x, float& state, double drive);

// The previous shaper input of each mode and channel, and the TUBE DC
// estimate per channel. Each mode keeps its own state, so switching modes
// leaves the other mode's state as it was.
struct CharacterState {
    float consoleL = 0.0f;
    float consoleR = 0.0f;
    float tubeL = 0.0f;
    float tubeR = 0.0f;
    float dcL = 0.0f;
    float dcR = 0.0f;
};

// One stereo sample through character 0 CLEAN (unchanged), 1 CONSOLE or
// 2 TUBE; other values act as CLEAN. Audio thread.
void characterStage(int character, CharacterState& state, float& left, float& right);

} // namespace orvane
