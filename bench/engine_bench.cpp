// Nanoseconds per stereo frame of the engine itself at 48 kHz (processBlock,
// no host entry): the benchmark settings, block sizes, and each kernel level
// (a level this processor lacks is skipped); and beside them the per-sample
// model the equivalence tests hold the engine to, on the same settings, so
// that a change that costs the engine its lead over the plain loop shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "../tests/unit/reference_engine.h"
#include "bench_settings.h"
#include "dsp/eq_engine.h"

using namespace orvane;

namespace {

struct BenchSignal {
    std::vector<float> l, r, outL, outR;
    explicit BenchSignal(int frames) : outL(frames), outR(frames) { fillBenchNoise(l, r, static_cast<size_t>(frames)); }
};

void runEngine(benchmark::State& state, BenchCase setup, int block, KernelLevel level = bestKernelLevel())
{
    if (!kernelLevelSupported(level)) {
        state.SkipWithError("this processor lacks the instruction set");
        return;
    }
    auto engine = std::make_unique<EqEngine>();
    useKernelLevel(*engine, level);
    setSampleRate(*engine, 48000.0);
    setEngineSettings(*engine, benchSettings(setup));
    BenchSignal signal(block);
    for (auto _ : state) {
        processBlock(*engine, signal.l.data(), signal.r.data(), signal.outL.data(), signal.outR.data(), block);
        benchmark::DoNotOptimize(signal.outL.data());
        benchmark::ClobberMemory();
    }
    // Seconds per stereo frame, printed with an SI prefix (24.2n = 24.2 ns).
    state.counters["time/frame"] = benchmark::Counter(
        static_cast<double>(block), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AllBandsOff(benchmark::State& s) { runEngine(s, BenchCase::AllOff, 512); }
void BM_EightBellsZero(benchmark::State& s) { runEngine(s, BenchCase::BellsZero, 512); }
void BM_EightBellsNat2x(benchmark::State& s) { runEngine(s, BenchCase::BellsNat2x, 512); }
void BM_HeavyDynamicNat2xTubeMatch(benchmark::State& s) { runEngine(s, BenchCase::Heavy, 512); }
void BM_FourMidFourSideBellsZero(benchmark::State& s) { runEngine(s, BenchCase::MidSideZero, 512); }
void BM_HeavyMidSide(benchmark::State& s) { runEngine(s, BenchCase::HeavyMidSide, 512); }
void BM_EightBellsZeroBlock(benchmark::State& s) { runEngine(s, BenchCase::BellsZero, static_cast<int>(s.range(0))); }
void BM_HeavyBlock(benchmark::State& s) { runEngine(s, BenchCase::Heavy, static_cast<int>(s.range(0))); }
void BM_EightBellsZeroLevel(benchmark::State& s)
{
    runEngine(s, BenchCase::BellsZero, 512, static_cast<KernelLevel>(s.range(0)));
}
void BM_EightBellsNat2xLevel(benchmark::State& s)
{
    runEngine(s, BenchCase::BellsNat2x, 512, static_cast<KernelLevel>(s.range(0)));
}

// The per-sample model (tests/unit/reference_engine.h) on the same work.
void runModel(benchmark::State& state, BenchCase setup)
{
    auto model = std::make_unique<ReferenceEngine>();
    model->setRate(48000.0);
    model->apply(benchSettings(setup));
    BenchSignal signal(512);
    for (auto _ : state) {
        model->process(signal.l.data(), signal.r.data(), signal.outL.data(), signal.outR.data(), 512);
        benchmark::DoNotOptimize(signal.outL.data());
        benchmark::ClobberMemory();
    }
    state.counters["time/frame"] = benchmark::Counter(
        512.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ModelEightBellsZero(benchmark::State& s) { runModel(s, BenchCase::BellsZero); }
void BM_ModelFourMidFourSideBellsZero(benchmark::State& s) { runModel(s, BenchCase::MidSideZero); }
void BM_ModelHeavyDynamicNat2xTubeMatch(benchmark::State& s) { runModel(s, BenchCase::Heavy); }

// On a shared machine the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

} // namespace

BENCHMARK(BM_AllBandsOff)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsZero)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsNat2x)->ComputeStatistics("min", fastest);
BENCHMARK(BM_HeavyDynamicNat2xTubeMatch)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FourMidFourSideBellsZero)->ComputeStatistics("min", fastest);
BENCHMARK(BM_HeavyMidSide)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ModelEightBellsZero)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ModelFourMidFourSideBellsZero)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ModelHeavyDynamicNat2xTubeMatch)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsZeroBlock)->Arg(1)->Arg(32)->Arg(512)->Arg(4096)->ComputeStatistics("min", fastest);
BENCHMARK(BM_HeavyBlock)->Arg(32)->Arg(64)->Arg(128)->Arg(512)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsZeroLevel)->DenseRange(0, 2)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsNat2xLevel)->DenseRange(0, 2)->ComputeStatistics("min", fastest);
