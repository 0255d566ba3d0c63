// The settings the benchmarks time, shared by the engine and the record
// benchmarks: eight bells at the frequencies of the comparison with LSP's
// Parametric Equalizer (Q 1, gains of 3 to 6 dB), all bands off, and the
// heaviest setting (eight dynamic bells, TIGHT, NAT 2X, TUBE, MATCH); each
// of the bell cases also with the even bands on MID and the odd ones on SIDE.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/engine_settings.h"

namespace orvane {

enum class BenchCase { AllOff, BellsZero, BellsNat2x, Heavy, MidSideZero, HeavyMidSide };

constexpr float kBenchBellHz[kBandCount] = {60, 128, 273, 581, 1240, 2640, 5630, 12000};

inline float benchBellGainDb(int band) { return 3.0f + 3.0f * static_cast<float>(band) / (kBandCount - 1); }

inline EngineSettings benchSettings(BenchCase which)
{
    EngineSettings s;
    const bool heavy = which == BenchCase::Heavy || which == BenchCase::HeavyMidSide;
    const bool midSide = which == BenchCase::MidSideZero || which == BenchCase::HeavyMidSide;
    s.natPhase = which == BenchCase::BellsNat2x || heavy;
    s.tight = 1;
    if (which == BenchCase::AllOff) return s;
    for (int b = 0; b < kBandCount; ++b) {
        BandSettings& band = s.bands[b];
        band.on = 1;
        band.shape = kShapeBell;
        band.freq = kBenchBellHz[b];
        band.gain = benchBellGainDb(b);
        band.q = 1.0f;
        if (midSide) band.route = b % 2 == 0 ? kRouteMid : kRouteSide;
        if (heavy) {
            band.dyn = -6.0f;
            band.thresh = -30.0f;
        }
    }
    if (heavy) {
        s.character = kCharacterTube;
        s.autoGain = 1;
    }
    return s;
}

// White noise, uniform in -0.5..0.5 and independent on both channels, from
// a fixed seed.
inline void fillBenchNoise(std::vector<float>& left, std::vector<float>& right, size_t frames)
{
    left.resize(frames);
    right.resize(frames);
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state)) * (0.5f / 2147483648.0f);
    };
    for (size_t i = 0; i < frames; ++i) {
        left[i] = next();
        right[i] = next();
    }
}

} // namespace orvane
