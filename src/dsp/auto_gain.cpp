#include "dsp/auto_gain.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kPowerSeconds = 0.35;
constexpr double kGainSeconds = 0.16;
constexpr float kDryActive = 0.00178f;  // about -55 dBFS: follow the dry level above this
constexpr float kWetActive = 0.00001f;  // below this the wet level is too small to divide by
constexpr float kDrySilent = 0.0005f;   // about -66 dBFS: return to unity below this
constexpr float kMinMatch = 0.2511886f; // -12 dB
constexpr float kMaxMatch = 3.9810717f; // +12 dB

// One-pole smoothing of a mean square; a non-finite result restarts at 0
// instead of holding the stage forever.
inline void smoothPower(float& power, float target, float coeff)
{
    power += (target - power) * coeff;
    if (!std::isfinite(power)) power = 0.0f;
}

} // namespace

AutoGainCoeffs designAutoGain(double fs)
{
    fs = std::clamp(fs, 8000.0, 384000.0);
    AutoGainCoeffs c;
    c.weighting = designKWeighting(fs);
    c.cp = static_cast<float>(1.0 - std::exp(-1.0 / (kPowerSeconds * fs)));
    c.cg = static_cast<float>(1.0 - std::exp(-1.0 / (kGainSeconds * fs)));
    return c;
}

void resetAutoGain(AutoGainState& s)
{
    s = AutoGainState{};
}

float autoGainReadoutDb(const AutoGainState& s)
{
    return static_cast<float>(20.0 * std::log10(std::max(s.matchGain, 0.0001f)));
}

void autoGainStep(const AutoGainCoeffs& c, AutoGainState& s, float dryL, float dryR, float& wetL,
                   float& wetR)
{
    const float kdL = kWeight(c.weighting, s.dryL, dryL);
    const float kdR = kWeight(c.weighting, s.dryR, dryR);
    const float kwL = kWeight(c.weighting, s.wetL, wetL);
    const float kwR = kWeight(c.weighting, s.wetR, wetR);

    const float pd = (kdL * kdL + kdR * kdR) * 0.5f;
    const float pw = (kwL * kwL + kwR * kwR) * 0.5f;
    smoothPower(s.dryPower, pd, c.cp);
    smoothPower(s.wetPower, pw, c.cp);

    const float rd = std::sqrt(std::max(s.dryPower, 0.0f));
    const float rw = std::sqrt(std::max(s.wetPower, 0.0f));
    float target;
    if (rd >= kDryActive && rw >= kWetActive) {
        target = std::clamp(rd / rw, kMinMatch, kMaxMatch);
    } else if (rd < kDrySilent) {
        target = 1.0f;
    } else {
        target = s.matchGain; // hold
    }

    s.matchGain += (target - s.matchGain) * c.cg;
    if (!std::isfinite(s.matchGain)) s.matchGain = 1.0f;

    wetL *= s.matchGain;
    wetR *= s.matchGain;
}

} // namespace orvane
