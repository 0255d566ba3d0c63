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
#include <cstring>

namespace orvane {

constexpr int kAnalyzerRingSize = 4096;
constexpr int kAnalyzerFrame = 2048;
constexpr int kSpectrumPoints = 128;

static_assert(std::atomic<float>::is_always_lock_free, "analyzer capture must not lock");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "analyzer capture must not lock");
static_assert(sizeof(std::atomic<float>) == sizeof(float), "the rings are stored in vectors of floats");

// Shared between the audio thread (sole writer) and the editor thread (reader),
// without a lock: elements are relaxed atomics, ringWrite is published with a
// release store. A frame read while it is being overwritten only disturbs the
// picture. ringWrite counts samples written and wraps at 2^32; the ring
// position is ringWrite & (kAnalyzerRingSize - 1).
struct AnalyzerRings {
    alignas(64) std::atomic<float> preL[kAnalyzerRingSize];
    alignas(64) std::atomic<float> preR[kAnalyzerRingSize];
    alignas(64) std::atomic<float> postL[kAnalyzerRingSize];
    alignas(64) std::atomic<float> postR[kAnalyzerRingSize];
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

// Audio thread only: stores `count` floats at `to`, inside one ring. Each
// float is written whole, as a relaxed atomic store writes it: the 16-byte
// aligned middle four at a time, the ends one by one. The vector stores are
// assembly, so that neither the compiler nor the thread sanitizer takes them
// for plain writes racing the editor's relaxed loads; Vex picks the AVX
// encoding for the AVX kernels, so that their code never switches encodings.
template <bool Vex>
__attribute__((always_inline)) inline void storeRingFloats(std::atomic<float>* to, const float* from, int count)
{
    typedef float Float4 __attribute__((vector_size(16)));
    struct alignas(16) RingQuad {
        float at[4];
    };
    int i = 0;
    for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15u) != 0; ++i)
        to[i].store(from[i], std::memory_order_relaxed);
    for (; i + 4 <= count; i += 4) {
        Float4 quad;
        std::memcpy(&quad, from + i, sizeof quad);
        RingQuad* const target = reinterpret_cast<RingQuad*>(to + i);
        if constexpr (Vex) asm volatile("vmovaps %1, %0" : "=m"(*target) : "x"(quad));
        else asm volatile("movaps %1, %0" : "=m"(*target) : "x"(quad));
    }
    for (; i < count; ++i) to[i].store(from[i], std::memory_order_relaxed);
}

// Audio thread only: the same as captureAnalyzerSample for `count`
// consecutive samples, publishing the new ringWrite once at the end. Taken
// in stretches that do not wrap, each ring copied in vectors.
template <bool Vex>
__attribute__((always_inline)) inline void captureAnalyzerSamples(AnalyzerRings& rings, const float* preL,
                                                                  const float* preR, const float* postL,
                                                                  const float* postR, int count)
{
    const uint32_t w = rings.ringWrite.load(std::memory_order_relaxed);
    for (int done = 0; done < count;) {
        const int j = static_cast<int>((w + static_cast<uint32_t>(done)) & uint32_t(kAnalyzerRingSize - 1));
        const int stretch = std::min(count - done, kAnalyzerRingSize - j);
        storeRingFloats<Vex>(rings.preL + j, preL + done, stretch);
        storeRingFloats<Vex>(rings.preR + j, preR + done, stretch);
        storeRingFloats<Vex>(rings.postL + j, postL + done, stretch);
        storeRingFloats<Vex>(rings.postR + j, postR + done, stretch);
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
