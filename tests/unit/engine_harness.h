// An engine driven the way the instance drives it: settings published through
// the writer side, audio through processBlock.
#pragma once

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "dsp/eq_engine.h"

struct EngineHarness {
    std::unique_ptr<orvane::EqEngine> engine = std::make_unique<orvane::EqEngine>();
    orvane::EngineSettings settings = flatSettings();

    // Every band off, unity globals, CLEAN, ZERO mode.
    static orvane::EngineSettings flatSettings()
    {
        orvane::EngineSettings s;
        s.natPhase = 0;
        return s;
    }

    EngineHarness() { apply(); }
    explicit EngineHarness(double fs)
    {
        orvane::setSampleRate(*engine, fs);
        apply();
    }

    void apply() { orvane::setEngineSettings(*engine, settings); }

    orvane::BandSettings& band(int b, int shape, double freq, double gain = 0.0, double q = 0.707)
    {
        orvane::BandSettings& s = settings.bands[b];
        s.on = 1;
        s.shape = shape;
        s.freq = static_cast<float>(freq);
        s.gain = static_cast<float>(gain);
        s.q = static_cast<float>(q);
        return s;
    }

    // Processes in blocks of `block` frames; outputs have the inputs' length.
    void run(const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL,
             std::vector<float>& outR, int block = 256)
    {
        outL.assign(inL.size(), 0.0f);
        outR.assign(inR.size(), 0.0f);
        for (size_t at = 0; at < inL.size(); at += static_cast<size_t>(block)) {
            const int n = static_cast<int>(std::min(inL.size() - at, static_cast<size_t>(block)));
            orvane::processBlock(*engine, inL.data() + at, inR.data() + at, outL.data() + at,
                                 outR.data() + at, n);
        }
    }

    // Mono in, left output out.
    std::vector<float> runMono(const std::vector<float>& in, int block = 256)
    {
        std::vector<float> l, r;
        run(in, in, l, r, block);
        return l;
    }
};

inline std::vector<float> impulse(size_t length)
{
    std::vector<float> x(length, 0.0f);
    x[0] = 1.0f;
    return x;
}

inline std::vector<float> sine(size_t length, double hz, double fs, double amplitude = 1.0)
{
    std::vector<float> x(length);
    for (size_t i = 0; i < length; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / fs));
    return x;
}

// |DFT| of a response at one frequency, in dB.
inline double responseDbAt(const std::vector<float>& h, double hz, double fs)
{
    std::complex<double> sum = 0.0;
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * hz / fs);
    std::complex<double> w = 1.0;
    for (size_t i = 0; i < h.size(); ++i) {
        sum += static_cast<double>(h[i]) * w;
        w *= step;
        if ((i & 1023) == 1023) w /= std::abs(w); // keep the rotation on the unit circle
    }
    return 20.0 * std::log10(std::abs(sum));
}

inline double rms(const std::vector<float>& x, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(x.size() - from));
}
