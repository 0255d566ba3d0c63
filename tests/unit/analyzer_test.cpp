// Analyzer: FFT against a direct DFT, spectrum levels against the analytic
// response of a Hann-windowed sine, the point-to-bin mapping, smoothing, and
// ring reads across the position and counter wrap-arounds.
#include "dsp/analyzer.h"
#include "dsp/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace orvane {
namespace {

const double kPi = 3.141592653589793;

// ---------------------------------------------------------------- FFT

std::vector<std::complex<double>> directDft(const std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<long double>> twiddle(n);
    for (size_t r = 0; r < n; ++r) {
        const long double angle = -2.0L * 3.14159265358979323846L * (long double)r / (long double)n;
        twiddle[r] = {std::cos(angle), std::sin(angle)};
    }
    std::vector<std::complex<double>> out(n);
    for (size_t m = 0; m < n; ++m) {
        std::complex<long double> sum = 0.0L;
        for (size_t i = 0; i < n; ++i)
            sum += std::complex<long double>(x[i].real(), x[i].imag()) * twiddle[(m * i) % n];
        out[m] = {double(sum.real()), double(sum.imag())};
    }
    return out;
}

TEST(FftInPlace, MatchesDirectDftOnRandomData)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    for (int size : {1, 2, 8, 64, 2048}) {
        std::vector<std::complex<double>> x(size);
        for (auto& v : x) v = {uni(rng), uni(rng)};
        const auto expected = directDft(x);
        fftInPlace(x.data(), size);
        // Error bound relative to the transform's RMS (sqrt(size) for unit-range data):
        // the recursive twiddles lose a few ulps per stage, far below 1e-10.
        double worst = 0.0;
        for (int m = 0; m < size; ++m) worst = std::fmax(worst, std::abs(x[m] - expected[m]));
        EXPECT_LT(worst, 1e-10 * std::sqrt(double(size))) << "size " << size;
    }
}

TEST(FftInPlace, CosineAtBinGivesTwoLinesOfHalfTheSize)
{
    const int size = 2048, bin = 5;
    std::vector<std::complex<double>> x(size);
    for (int i = 0; i < size; ++i) x[i] = std::cos(2.0 * kPi * bin * i / size);
    fftInPlace(x.data(), size);
    for (int m = 0; m < size; ++m) {
        const double expected = (m == bin || m == size - bin) ? size / 2.0 : 0.0;
        EXPECT_NEAR(x[m].real(), expected, 1e-9) << "bin " << m;
        EXPECT_NEAR(x[m].imag(), 0.0, 1e-9) << "bin " << m;
    }
}

// ---------------------------------------------------------------- point -> bin mapping

TEST(SpectrumBin, MapsPointsToBinsWithClamping)
{
    struct Case { int k; double fs; int e; double t; };
    const Case cases[] = {
        {0, 48000.0, 1, 0.0},                                    // b = 0.853, below bin 1
        {72, 48000.0, 42, 1004.19 * 2048.0 / 48000.0 - 42.0},    // fk = 1004.19 Hz, closest to 1 kHz
        {127, 44100.0, 928, 20000.0 * 2048.0 / 44100.0 - 928.0}, // b = 928.80
        {127, 48000.0, 853, 20000.0 * 2048.0 / 48000.0 - 853.0}, // b = 853.33
        {127, 22050.0, 1022, 1.0},                               // b = 1857.6, above bin 1023
    };
    for (const Case& c : cases) {
        int e = -1;
        double t = -1.0;
        spectrumBin(c.k, c.fs, e, t);
        EXPECT_EQ(e, c.e) << "k " << c.k << " fs " << c.fs;
        EXPECT_NEAR(t, c.t, 2e-4) << "k " << c.k << " fs " << c.fs;
    }
    EXPECT_DOUBLE_EQ(spectrumPointFrequency(0), 20.0);
    EXPECT_NEAR(spectrumPointFrequency(127), 20000.0, 1e-9);
}

// ---------------------------------------------------------------- spectra

// Level of a full-band sine of amplitude a at frequency f as point k reads it:
// the Hann kernel |W(d)| = |sinc(d)| / |1 - d^2| (d = distance in bins, peak
// N/4 = 512) interpolated between bins e and e+1, mapped to 0..1.
double expectedSineLevel(double a, double f, double fs, int k)
{
    int e = 0;
    double t = 0.0;
    spectrumBin(k, fs, e, t);
    auto kernel = [&](int bin) {
        const double d = bin - f * 2048.0 / fs;
        if (std::fabs(d) < 1e-12) return 1.0;
        return std::fabs(std::sin(kPi * d) / (kPi * d) / (1.0 - d * d));
    };
    const double m = a * (kernel(e) + (kernel(e + 1) - kernel(e)) * t);
    const double v = (20.0 * std::log10(std::fmax(m, 1e-5)) + 72.0) / 78.0;
    return std::fmin(std::fmax(v, 0.0), 1.0);
}

class Analyzer : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearAnalyzerRings(*rings);
        initSpectrumAnalyzer(*analyzer);
    }

    // One sample per call, amplitudes per ring of a sine at f.
    void captureSine(double f, double fs, int count, float aPreL, float aPreR, float aPostL,
                     float aPostR)
    {
        for (int n = 0; n < count; ++n) {
            const float s = float(std::sin(2.0 * kPi * f * n / fs));
            captureAnalyzerSample(*rings, aPreL * s, aPreR * s, aPostL * s, aPostR * s);
        }
    }

    void compute(double fs) { computeSpectrum(*rings, *analyzer, fs, out[0], out[1], out[2], out[3]); }

    // Runs the smoothing to within 1e-8 of the steady state.
    void settle(double fs)
    {
        for (int n = 0; n < 45; ++n) compute(fs);
    }

    std::unique_ptr<AnalyzerRings> rings = std::make_unique<AnalyzerRings>();
    std::unique_ptr<SpectrumAnalyzer> analyzer = std::make_unique<SpectrumAnalyzer>();
    float out[4][kSpectrumPoints] = {};
};

TEST_F(Analyzer, FullScaleSineReadsHannLevelAndFirstCallIsOneSmoothingStep)
{
    const double fs = 48000.0;
    captureSine(1000.0, fs, 2048, 1.0f, 1.0f, 1.0f, 1.0f);
    const double v = expectedSineLevel(1.0, 1000.0, fs, 72);
    EXPECT_NEAR(v, 0.92, 0.015); // 0 dBFS less about 0.9 dB of scalloping at 1004.2 Hz

    compute(fs);
    EXPECT_NEAR(out[1][72], 0.36 * v, 0.36 * 0.002);
    EXPECT_EQ(out[3][72], 0.0f);

    settle(fs);
    // 0.002 level units = 0.16 dB: the closed-form kernel ignores the
    // 2047-point window length and the negative-frequency image.
    EXPECT_NEAR(out[0][72], v, 0.002);
    EXPECT_NEAR(out[1][72], v, 0.002);
    for (int k = 0; k < kSpectrumPoints; ++k) EXPECT_EQ(out[3][k], 0.0f) << "side k " << k;
}

// Which ring carries the sine decides which spectra see it, and at what amplitude:
// pre = (L+R)/2, post = (L+R)/2, mid = (L+R)/sqrt2, side = (L-R)/sqrt2.
TEST_F(Analyzer, RingsFeedTheirSpectraWithTheirScaling)
{
    struct Case {
        const char* name;
        float preL, preR, postL, postR;
        double pre, post, mid, side; // expected sine amplitude per spectrum
    };
    const double h = 0.7071067811865476;
    const Case cases[] = {
        {"pre left only", 1, 0, 0, 0, 0.5, 0, 0, 0},
        {"pre right only", 0, 1, 0, 0, 0.5, 0, 0, 0},
        {"post left only", 0, 0, 1, 0, 0, 0.5, h, h},
        {"post right only", 0, 0, 0, 1, 0, 0.5, h, h},
        {"post antiphase", 0, 0, 0.5f, -0.5f, 0, 0, 0, h},
        {"all in phase", 0.5f, 0.5f, 0.5f, 0.5f, 0.5, 0.5, h, 0},
    };
    const double fs = 48000.0;
    for (const Case& c : cases) {
        SetUp();
        captureSine(1000.0, fs, 2048, c.preL, c.preR, c.postL, c.postR);
        settle(fs);
        const double amplitude[4] = {c.pre, c.post, c.mid, c.side};
        for (int f = 0; f < 4; ++f) {
            const double expected = amplitude[f] == 0.0 ? 0.0 : expectedSineLevel(amplitude[f], 1000.0, fs, 72);
            EXPECT_NEAR(out[f][72], expected, 0.002) << c.name << ", spectrum " << f;
        }
    }
}

TEST_F(Analyzer, IdenticalChannelsGiveMidThreeDecibelsAbovePostAndNoSide)
{
    // Broadband noise so that every point carries signal.
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.0f, 0.25f);
    for (int n = 0; n < 2048; ++n) {
        const float s = noise(rng);
        captureAnalyzerSample(*rings, s, s, s, s);
    }
    const double fs = 44100.0;
    settle(fs);
    const double gain = 20.0 * std::log10(std::sqrt(2.0)) / 78.0; // 3.01 dB in level units
    int compared = 0;
    for (int k = 0; k < kSpectrumPoints; ++k) {
        EXPECT_EQ(out[3][k], 0.0f) << "side k " << k;
        EXPECT_EQ(out[0][k], out[1][k]) << "pre vs post k " << k;
        if (out[1][k] > 0.0f && out[2][k] < 1.0f) {
            EXPECT_NEAR(out[2][k] - out[1][k], gain, 1e-5) << "k " << k;
            ++compared;
        }
    }
    EXPECT_GT(compared, 120);
}

TEST_F(Analyzer, SilentRingsDecayEverySpectrumByPointSixFourPerCall)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    for (int n = 0; n < 2048; ++n) captureAnalyzerSample(*rings, uni(rng), uni(rng), uni(rng), uni(rng));
    settle(48000.0);
    for (int n = 0; n < 2048; ++n) captureAnalyzerSample(*rings, 0.0f, 0.0f, 0.0f, 0.0f);

    for (int call = 0; call < 3; ++call) {
        float before[4][kSpectrumPoints];
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < kSpectrumPoints; ++k) before[f][k] = out[f][k];
        compute(48000.0);
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < kSpectrumPoints; ++k) {
                ASSERT_GT(before[f][k], 0.0f) << "spectrum " << f << " k " << k;
                EXPECT_NEAR(out[f][k], 0.64f * before[f][k], 1e-6f * before[f][k])
                    << "call " << call << " spectrum " << f << " k " << k;
            }
    }
}

// The frame is the newest 2048 samples wherever the ring position and the
// counter stand: capturing older noise and then the same recent block from
// any starting ringWrite gives bit-identical spectra to that block alone.
TEST_F(Analyzer, ReadsNewestFrameAcrossPositionAndCounterWrap)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    std::vector<float> recent(4 * 2048);
    for (float& s : recent) s = uni(rng) * (1.0f + float(&s - recent.data()) / 2048.0f); // non-stationary
    auto captureRecent = [&] {
        for (int n = 0; n < 2048; ++n)
            captureAnalyzerSample(*rings, recent[4 * n], recent[4 * n + 1], recent[4 * n + 2], recent[4 * n + 3]);
    };

    captureRecent(); // reference: ringWrite 0 -> 2048, positions 0..2047
    compute(44100.0);
    float reference[4][kSpectrumPoints];
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < kSpectrumPoints; ++k) reference[f][k] = out[f][k];

    struct Case { const char* name; uint32_t start; int olderSamples; };
    const Case cases[] = {
        {"position wraps inside the frame", 1000u, 3000},         // frame spans positions 4000..4095, 0..1951
        {"counter wraps inside the frame", 0xFFFFFFFFu - 999u, 0}, // frame spans ringWrite 2^32-1000 .. 1047
        {"counter wraps before the frame", 0xFFFFF000u, 4096},
        {"frame ends exactly at the wrap", 0xFFFFF800u - 4096u, 4096},
    };
    for (const Case& c : cases) {
        SetUp();
        rings->ringWrite.store(c.start, std::memory_order_relaxed);
        for (int n = 0; n < c.olderSamples; ++n) captureAnalyzerSample(*rings, 4.0f, -3.0f, uni(rng), 2.0f);
        captureRecent();
        const uint32_t end = c.start + uint32_t(c.olderSamples) + 2048u;
        ASSERT_EQ(rings->ringWrite.load(), end) << c.name;
        EXPECT_EQ(rings->postR[(end - 1u) & 4095u].load(), recent[4 * 2047 + 3]) << c.name;
        compute(44100.0);
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < kSpectrumPoints; ++k)
                ASSERT_EQ(out[f][k], reference[f][k]) << c.name << ", spectrum " << f << " k " << k;
    }
}

// The block capture of the engine's chunks stores what one sample at a time
// stores, in either encoding: from every position in a vector, across the
// ring's end, and for a chunk longer than a vector or shorter.
TEST_F(Analyzer, BlockCaptureStoresWhatSampleCaptureStores)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    struct Case { uint32_t start; int count; };
    const Case cases[] = {{0u, 512}, {1u, 3}, {2u, 7}, {3u, 64}, {4093u, 9}, {4090u, 517},
                          {0xFFFFFFFEu, 4100}, {17u, 1}, {96u, 0}};
    auto snapshot = [&](std::vector<float>& into) {
        into.clear();
        for (int j = 0; j < kAnalyzerRingSize; ++j) {
            into.push_back(rings->preL[j].load());
            into.push_back(rings->preR[j].load());
            into.push_back(rings->postL[j].load());
            into.push_back(rings->postR[j].load());
        }
    };
    for (bool vex : {false, true}) {
        if (vex && !__builtin_cpu_supports("avx")) continue;
        for (const Case& c : cases) {
            std::vector<float> in[4];
            for (auto& v : in) {
                v.resize(size_t(c.count));
                for (float& x : v) x = uni(rng);
            }
            std::vector<float> expected, got;
            SetUp();
            rings->ringWrite.store(c.start);
            for (int n = 0; n < c.count; ++n) captureAnalyzerSample(*rings, in[0][n], in[1][n], in[2][n], in[3][n]);
            snapshot(expected);
            SetUp();
            rings->ringWrite.store(c.start);
            if (vex) captureAnalyzerSamples<true>(*rings, in[0].data(), in[1].data(), in[2].data(), in[3].data(), c.count);
            else captureAnalyzerSamples<false>(*rings, in[0].data(), in[1].data(), in[2].data(), in[3].data(), c.count);
            snapshot(got);
            EXPECT_EQ(rings->ringWrite.load(), c.start + uint32_t(c.count)) << c.start << " " << c.count;
            ASSERT_EQ(got, expected) << (vex ? "vex " : "") << "start " << c.start << " count " << c.count;
        }
    }
}

// Capture and analysis running at the same time: the editor may see a frame
// being overwritten, which must only disturb the picture (levels stay in
// 0..1); built with -fsanitize=thread this also checks the hand-over is race-free.
TEST_F(Analyzer, ConcurrentCaptureOnlyDisturbsThePicture)
{
    std::atomic<bool> done{false};
    std::thread audio([&] {
        uint32_t n = 0;
        while (!done.load(std::memory_order_relaxed)) {
            const float s = float(std::sin(0.13 * double(n++ % 4096)));
            captureAnalyzerSample(*rings, s, -s, 2.0f * s, s);
        }
    });
    for (int call = 0; call < 50; ++call) {
        compute(48000.0);
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < kSpectrumPoints; ++k) {
                ASSERT_GE(out[f][k], 0.0f);
                ASSERT_LE(out[f][k], 1.0f);
            }
    }
    done.store(true, std::memory_order_relaxed);
    audio.join();
}

} // namespace
} // namespace orvane
