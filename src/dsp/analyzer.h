// Spectrum analyzer: the audio thread copies samples into rings, the editor
// thread turns the newest 2048 of them into four smoothed spectra of 128
// points on a logarithmic axis from 20 Hz to 20 kHz.
//
//   audio thread:   sanitised input L,R ──▶ preL, preR    ┐ at ringWrite & 4095,
//                   final output L,R    ──▶ postL, postR  ┘ then ringWrite + 1
//
//   editor thread:  newest 2048 samples ──▶ Hann ──▶ frames pre | post | mid | side
//                   ──▶ FFT 2048 ──▶ |X| interpolated at fk ──▶ dB level 0..1
//                   ──▶ one-pole smoothing per call ──▶ caller's arrays
#pragma once

#include <algorithm>
#include <atomic>
#include <complex>
#include <cstdint>

namespace orvane {

constexpr int kAnalyzerRingSize = 4096;
constexpr int kAnalyzerFrame = 2048;
constexpr int kSpectrumPoints = 128;

static_assert(std::atomic<float>::is_always_lock_free, "analyzer capture must not lock");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "analyzer capture must not lock");

// Shared between the audio thread (sole writer) and the editor thread (reader),
// without a lock: elements are relaxed atomics, ringWrite is published with a
// release store. A frame read while it is being overwritten only disturbs the
// picture. ringWrite counts samples written and wraps at 2^32; the ring
// position is ringWrite & (kAnalyzerRingSize - 1).
struct AnalyzerRings {
    std::atomic<float> preL[kAnalyzerRingSize];
    std::atomic<float> preR[kAnalyzerRingSize];
    std::atomic<float> postL[kAnalyzerRingSize];
    std::atomic<float> postR[kAnalyzerRingSize];
    std::atomic<uint32_t> ringWrite;
};

// Zeroes every ring element and ringWrite. Only while no other thread uses the
// rings (construction).
void clearAnalyzerRings(AnalyzerRings& rings);

// Audio thread only: stores one input pair and one output pair at the current
// ring position, then advances ringWrite. Four relaxed stores and a release
// store; never waits.
inline void captureAnalyzerSample(AnalyzerRings& rings, float preL, float preR, float postL,
                                  float postR)
{
    const uint32_t w = rings.ringWrite.load(std::memory_order_relaxed);
    const uint32_t j = w & uint32_t(kAnalyzerRingSize - 1);
    rings.preL[j].store(preL, std::memory_order_relaxed);
    rings.preR[j].store(preR, std::memory_order_relaxed);
    rings.postL[j].store(postL, std::memory_order_relaxed);
    rings.postR[j].store(postR, std::memory_order_relaxed);
    rings.ringWrite.store(w + 1u, std::memory_order_release);
}

// Audio thread only: the same for `count` consecutive samples, publishing the
// new ringWrite once at the end. Taken in stretches that do not wrap, so each
// is a plain loop of four loads and four stores per sample.
inline void captureAnalyzerSamples(AnalyzerRings& rings, const float* preL, const float* preR,
                                   const float* postL, const float* postR, int count)
{
    const uint32_t w = rings.ringWrite.load(std::memory_order_relaxed);
    for (int done = 0; done < count;) {
        const int j = static_cast<int>((w + static_cast<uint32_t>(done)) & uint32_t(kAnalyzerRingSize - 1));
        const int stretch = std::min(count - done, kAnalyzerRingSize - j);
        std::atomic<float>* const pl = rings.preL + j;
        std::atomic<float>* const pr = rings.preR + j;
        std::atomic<float>* const ol = rings.postL + j;
        std::atomic<float>* const orr = rings.postR + j;
        const float* const a = preL + done;
        const float* const b = preR + done;
        const float* const c = postL + done;
        const float* const d = postR + done;
        for (int i = 0; i < stretch; ++i) {
            pl[i].store(a[i], std::memory_order_relaxed);
            pr[i].store(b[i], std::memory_order_relaxed);
            ol[i].store(c[i], std::memory_order_relaxed);
            orr[i].store(d[i], std::memory_order_relaxed);
        }
        done += stretch;
    }
    rings.ringWrite.store(w + static_cast<uint32_t>(count), std::memory_order_release);
}

// Editor-thread state: the smoothed spectra (pre, post, mid, side) and the
// scratch frames, plus tables that do not depend on the signal or the rate.
struct SpectrumAnalyzer {
    static constexpr int kPre = 0, kPost = 1, kMid = 2, kSide = 3;

    float smoothed[4][kSpectrumPoints];
    std::complex<double> frames[4][kAnalyzerFrame];
    double window[kAnalyzerFrame];         // Hann, h(i) = 0.5 (1 - cos(2 pi i / 2047))
    double pointFrequency[kSpectrumPoints]; // fk = 20 * 1000^(k / 127) Hz
};

// Sets the smoothed spectra to 0 and fills the tables. Editor thread (or
// before the editor exists).
void initSpectrumAnalyzer(SpectrumAnalyzer& analyzer);

// Frequency of spectrum point k: 20 * 1000^(k / 127) Hz, 20 Hz to 20 kHz.
double spectrumPointFrequency(int k);

// Maps point k at host rate fs to the FFT bins it reads: b = fk * 2048 / fs,
// e = floor(b) clamped to 1..1022, t = b - e clamped to 0..1; the magnitude is
// interpolated between bins e and e + 1. A non-finite b (fs 0 or NaN) gives
// e = 1 or 1022 instead of an undefined conversion. Pure, any thread.
void spectrumBin(int k, double fs, int& e, double& t);

// Editor thread only: analyses the 2048 most recent samples of the rings
// (ringWrite read once, oldest sample first) at host rate fs, advances the
// smoothed spectra by one step, S += (v - S) * 0.36, and copies them into the
// four caller arrays of kSpectrumPoints floats. Levels are 0..1: -72 dBFS and
// below read 0, +6 dBFS and above 1. Does not allocate.
void computeSpectrum(const AnalyzerRings& rings, SpectrumAnalyzer& analyzer, double fs,
                     float* pre, float* post, float* mid, float* side);

} // namespace orvane
