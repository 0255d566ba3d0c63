// Cost of one editor-thread analyzer update: four 2048-point frames, four
// FFTs and 128 points of level mapping and smoothing.
#include "dsp/analyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

void BM_computeSpectrum(benchmark::State& state)
{
    using namespace orvane;
    auto rings = std::make_unique<AnalyzerRings>();
    auto analyzer = std::make_unique<SpectrumAnalyzer>();
    clearAnalyzerRings(*rings);
    initSpectrumAnalyzer(*analyzer);
    // The fixed seed repeats the same noise from run to run.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    // The samples are captured before the timed loop, so the cost of capture stays out of the
    // figure and no iteration gets new input.
    for (int n = 0; n < kAnalyzerRingSize; ++n)
        captureAnalyzerSample(*rings, uni(rng), uni(rng), uni(rng), uni(rng));

    float pre[kSpectrumPoints], post[kSpectrumPoints], mid[kSpectrumPoints], side[kSpectrumPoints];
    for (auto _ : state) {
        computeSpectrum(*rings, *analyzer, 48000.0, pre, post, mid, side);
        benchmark::DoNotOptimize(pre);
        benchmark::DoNotOptimize(side);
        benchmark::ClobberMemory();
    }
}
// The minimum is taken over repetitions of the whole benchmark, so it is reported only when more
// than one is asked for, as with --benchmark_repetitions.
BENCHMARK(BM_computeSpectrum)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

} // namespace

BENCHMARK_MAIN();
