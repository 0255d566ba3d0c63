/*
 * Sets up the loudness matching for a sample rate and runs it sample by sample, filtering here and
 * leaving power tracking and gain to matchFromWeighted.
 */
#include "dsp/auto_gain.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kPowerSeconds = 0.35;
constexpr double kGainSeconds = 0.16;
} // namespace

AutoGainCoeffs designAutoGain(double fs)
{
    fs = std::clamp(fs, 8000.0, 384000.0);
    AutoGainCoeffs c;
    c.weighting = designKWeighting(fs);
    // The step that closes all but 1/e of a gap in kPowerSeconds; at 48000 Hz about 0.00006.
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
    // Measured before the gain is applied, so the gain does not feed back into its own
    // measurement.
    const float kwL = kWeight(c.weighting, s.wetL, wetL);
    const float kwR = kWeight(c.weighting, s.wetR, wetR);
    matchFromWeighted(c, s, kdL, kdR, kwL, kwR, wetL, wetR);
}

} // namespace orvane
