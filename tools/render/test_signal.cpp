#include "render/test_signal.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint64_t kLeftSeed = 0x4F7276616E654551ull;   // "OrvaneEQ"
constexpr uint64_t kRightSeed = 0x50696E6B4E6F6973ull;  // "PinkNois"
constexpr double kTargetRms = 0.25118864315095801;      // -12 dBFS
constexpr double kPeakLimit = 0.89125093813374552;      // -1 dBFS
constexpr double kFadeSeconds = 0.010;

// splitmix64 (Steele, Lea and Flood): a tiny generator whose output is fully
// defined by its seed, on every platform.
uint64_t nextRandom(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform white noise in [-1, 1).
double nextWhite(uint64_t& state)
{
    return static_cast<double>(nextRandom(state) >> 11) * 0x1.0p-52 - 1.0;
}

PinkNoise seededPink(uint64_t seed)
{
    PinkNoise pink;
    pink.random = seed;
    return pink;
}

double nextPink(PinkNoise& p)
{
    const double white = nextWhite(p.random);
    double* b = p.b;
    b[0] = 0.99886 * b[0] + white * 0.0555179;
    b[1] = 0.99332 * b[1] + white * 0.0750759;
    b[2] = 0.96900 * b[2] + white * 0.1538520;
    b[3] = 0.86650 * b[3] + white * 0.3104856;
    b[4] = 0.55000 * b[4] + white * 0.5329522;
    b[5] = -0.7616 * b[5] - white * 0.0168980;
    const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
    b[6] = white * 0.115926;
    return pink;
}

// Raised-cosine fade over `fade` frames at both ends of a part `length` long.
double fadeGain(int64_t frame, int64_t length, int64_t fade)
{
    const int64_t edge = std::min(frame, length - 1 - frame);
    if (fade <= 0 || edge >= fade) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * static_cast<double>(edge) / static_cast<double>(fade));
}

// Runs the noise part once to find the gain that meets the RMS target
// without a peak above the limit; the samples are the same in the real run.
double calibrateNoiseGain(const TestSignal& s)
{
    PinkNoise left = seededPink(kLeftSeed);
    PinkNoise right = seededPink(kRightSeed);
    double sumSquares = 0.0;
    double peak = 0.0;
    for (int64_t i = 0; i < s.noiseFrames; ++i) {
        const double g = fadeGain(i, s.noiseFrames, s.fadeFrames);
        const double l = g * nextPink(left);
        const double r = g * nextPink(right);
        sumSquares += l * l + r * r;
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
    }
    if (!(sumSquares > 0.0) || !(peak > 0.0)) return 1.0;
    const double rms = std::sqrt(sumSquares / (2.0 * static_cast<double>(s.noiseFrames)));
    return std::min(kTargetRms / rms, kPeakLimit / peak);
}

// Farina's exponential sweep: the instantaneous frequency rises from low to
// high as low * (high/low)^(t/T), so each octave gets the same time.
double sweepSample(const TestSignal& s, int64_t frame)
{
    const int64_t length = s.totalFrames - s.noiseFrames;
    const double t = static_cast<double>(frame) / s.sampleRate;
    const double duration = static_cast<double>(length) / s.sampleRate;
    const double logRatio = std::log(s.sweepHighHz / s.sweepLowHz);
    const double phase = 2.0 * kPi * s.sweepLowHz * duration / logRatio
        * (std::exp(t / duration * logRatio) - 1.0);
    return s.sweepAmplitude * fadeGain(frame, length, s.fadeFrames) * std::sin(phase);
}

} // namespace

TestSignal makeTestSignal(int sampleRate, double seconds)
{
    TestSignal s;
    s.sampleRate = sampleRate;
    s.totalFrames = static_cast<int64_t>(std::llround(seconds * sampleRate));
    s.noiseFrames = s.totalFrames / 2;
    s.fadeFrames = static_cast<int64_t>(std::llround(kFadeSeconds * sampleRate));
    s.sweepHighHz = std::min(20000.0, 0.45 * sampleRate);
    s.sweepAmplitude = kTargetRms * std::sqrt(2.0);
    s.noiseGain = calibrateNoiseGain(s);
    s.left = seededPink(kLeftSeed);
    s.right = seededPink(kRightSeed);
    return s;
}

int fillTestSignal(TestSignal& s, float* left, float* right, int frames)
{
    int n = 0;
    for (; n < frames && s.position < s.totalFrames; ++n, ++s.position) {
        if (s.position < s.noiseFrames) {
            const double g = s.noiseGain * fadeGain(s.position, s.noiseFrames, s.fadeFrames);
            left[n] = static_cast<float>(g * nextPink(s.left));
            right[n] = static_cast<float>(g * nextPink(s.right));
        } else {
            const float x = static_cast<float>(sweepSample(s, s.position - s.noiseFrames));
            left[n] = x;
            right[n] = x;
        }
    }
    return n;
}

} // namespace orvane
