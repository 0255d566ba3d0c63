/*
 * Turns the most recent captured samples into four smoothed level curves for display. The window
 * and point frequencies are tabulated once by initSpectrumAnalyzer, which has to run before the
 * first computeSpectrum. Each computeSpectrum call then copies a frame out of the rings,
 * transforms it and reads it at the tabulated frequencies. The smoothed levels carry over between
 * calls, so how fast the curves move depends on how often it is called.
 */
#include "dsp/analyzer.h"

#include "dsp/fft.h"

#include <cmath>

namespace orvane {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kSmoothing = 0.36;
constexpr double kMagnitudeScale = 1.0 / 512.0; // a Hann-windowed sine of amplitude a reads about a
constexpr double kMagnitudeFloor = 0.00001;     // -100 dB, keeps silence finite before the log

// At 48000 Hz, 1000 Hz falls at b = 42.67, giving e = 42 and t = 0.67. 20 Hz falls at 0.85, is
// raised to e = 1, and its negative t becomes 0, so it reads bin 1 alone.
void binFromFrequency(double fk, double fs, int& e, double& t)
{
    const double b = fk * double(kAnalyzerFrame) / fs;
    double lower = std::floor(b);
    if (!(lower >= 1.0)) lower = 1.0; // also catches NaN
    // Stopping at 1022 keeps the upper neighbour e + 1 at 1023, below the Nyquist bin.
    if (lower > double(kAnalyzerFrame / 2 - 2)) lower = double(kAnalyzerFrame / 2 - 2);
    e = int(lower);
    t = b - lower;
    if (!(t >= 0.0)) t = 0.0;
    if (t > 1.0) t = 1.0;
}

double binMagnitude(const std::complex<double>& x)
{
    return std::sqrt(x.real() * x.real() + x.imag() * x.imag());
}

} // namespace

void clearAnalyzerRings(AnalyzerRings& rings)
{
    for (int j = 0; j < kAnalyzerRingSize; ++j) {
        rings.preL[j].store(0.0f, std::memory_order_relaxed);
        rings.preR[j].store(0.0f, std::memory_order_relaxed);
        rings.postL[j].store(0.0f, std::memory_order_relaxed);
        rings.postR[j].store(0.0f, std::memory_order_relaxed);
    }
    rings.ringWrite.store(0u, std::memory_order_release);
}

double spectrumPointFrequency(int k)
{
    return 20.0 * std::pow(1000.0, double(k) / double(kSpectrumPoints - 1));
}

void spectrumBin(int k, double fs, int& e, double& t)
{
    binFromFrequency(spectrumPointFrequency(k), fs, e, t);
}

void initSpectrumAnalyzer(SpectrumAnalyzer& analyzer)
{
    for (auto& spectrum : analyzer.smoothed)
        for (float& s : spectrum) s = 0.0f;
    for (int i = 0; i < kAnalyzerFrame; ++i)
        analyzer.window[i] = 0.5 * (1.0 - std::cos(kTwoPi * double(i) / double(kAnalyzerFrame - 1)));
    for (int k = 0; k < kSpectrumPoints; ++k)
        analyzer.pointFrequency[k] = spectrumPointFrequency(k);
}

void computeSpectrum(const AnalyzerRings& rings, SpectrumAnalyzer& analyzer, double fs,
                     float* pre, float* post, float* mid, float* side)
{
    // Frames: the newest kAnalyzerFrame samples, oldest first. Channel sums and
    // differences are formed in f32 like the captured samples, then windowed in f64.
    const uint32_t w = rings.ringWrite.load(std::memory_order_acquire);
    const uint32_t mask = uint32_t(kAnalyzerRingSize - 1);
    auto& frames = analyzer.frames;
    for (int i = 0; i < kAnalyzerFrame; ++i) {
        // The unsigned subtraction may wrap, which is harmless because the ring size divides 2^32:
        // with w = 10 and i = 0 the masked index is 2058, that is 4096 + 10 - 2048.
        const uint32_t j = (w + uint32_t(i) - uint32_t(kAnalyzerFrame)) & mask;
        const float preL = rings.preL[j].load(std::memory_order_relaxed);
        const float preR = rings.preR[j].load(std::memory_order_relaxed);
        const float postL = rings.postL[j].load(std::memory_order_relaxed);
        const float postR = rings.postR[j].load(std::memory_order_relaxed);
        const float preSum = preL + preR;
        const float postSum = postL + postR;
        const float postDiff = postL - postR;
        const double h = analyzer.window[i];
        // Pre and post are the mean of the channels, while mid and side use sqrt(1/2), so a signal
        // equal in both channels reads 3 dB higher in mid than in post.
        frames[SpectrumAnalyzer::kPre][i] = {double(preSum) * 0.5 * h, 0.0};
        frames[SpectrumAnalyzer::kPost][i] = {double(postSum) * 0.5 * h, 0.0};
        frames[SpectrumAnalyzer::kMid][i] = {double(postSum) * kSqrtHalf * h, 0.0};
        frames[SpectrumAnalyzer::kSide][i] = {double(postDiff) * kSqrtHalf * h, 0.0};
    }
    for (auto& frame : frames) fftInPlace(frame, kAnalyzerFrame);

    // The order must match kPre, kPost, kMid and kSide, since one index f picks the frame, the
    // smoothed row and the output.
    float* const out[4] = {pre, post, mid, side};
    for (int k = 0; k < kSpectrumPoints; ++k) {
        int e = 1;
        double t = 0.0;
        binFromFrequency(analyzer.pointFrequency[k], fs, e, t);
        for (int f = 0; f < 4; ++f) {
            const double lower = binMagnitude(frames[f][e]);
            const double upper = binMagnitude(frames[f][e + 1]);
            const double m = (lower + (upper - lower) * t) * kMagnitudeScale;
            // -72 dBFS -> 0, 0 dBFS -> 0.9231, +6 dBFS -> 1.
            double level = (20.0 * std::log10(std::fmax(m, kMagnitudeFloor)) + 72.0) / 78.0;
            // Silence arrives here as (-100 + 72) / 78, below zero. A NaN magnitude does too, as
            // fmax returns its other operand, so it cannot stick in the smoothed values.
            if (level < 0.0) level = 0.0;
            if (level > 1.0) level = 1.0;
            const float v = float(level);
            float& s = analyzer.smoothed[f][k];
            // A level jumping from 0 to 1 reads 0.36, 0.59, then 0.74 on successive calls.
            s = float(double(s) + (double(v) - double(s)) * kSmoothing);
            out[f][k] = s;
        }
    }
}

} // namespace orvane
