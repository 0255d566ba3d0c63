// The character stage: a soft saturator (CONSOLE) and the same saturator with
// added even harmonics and a DC blocker (TUBE), per channel, at the base rate.
//
//   CONSOLE:  x ──▶ shaper(0.42) ──▶ y
//   TUBE:     x ──▶ shaper(0.92) ──▶ t + 0.032 t^2 ──▶ (-) one-pole DC estimate ──▶ y
//
// The saturator is tanh(k x)/k with first-order antiderivative anti-aliasing
// (the antiderivative log(cosh(k x))/k^2 comes from a shared table).
#pragma once

namespace orvane {

// log(cosh(u)) from a 513-point table over 0..10 (second-order Taylor step
// from the nearest point), |u| - ln 2 beyond 10. The table is shared by all
// instances and built once when the module loads. Any thread.
double logCoshLookup(double u);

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
