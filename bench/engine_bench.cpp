// Nanoseconds per stereo frame of the engine at 48 kHz for the typical and
// the heaviest settings, and across block sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/eq_engine.h"

using namespace orvane;

namespace {

enum class Setup { AllOff, AllOffNat2x, BellsZero, BellsNat2x, Heavy };

EngineSettings settingsFor(Setup setup)
{
    EngineSettings s;
    s.natPhase = setup == Setup::BellsNat2x || setup == Setup::Heavy || setup == Setup::AllOffNat2x;
    s.tight = 1;
    if (setup == Setup::AllOff || setup == Setup::AllOffNat2x) return s;
    const float freqs[8] = {60, 150, 400, 900, 2000, 4500, 9000, 14000};
    for (int b = 0; b < 8; ++b) {
        BandSettings& band = s.bands[b];
        band.on = 1;
        band.shape = kShapeBell;
        band.freq = freqs[b];
        band.gain = b % 2 ? 3.0f : -3.0f;
        band.q = 1.0f;
        if (setup == Setup::Heavy) {
            band.dyn = -6.0f;
            band.thresh = -30.0f;
        }
    }
    if (setup == Setup::Heavy) {
        s.character = kCharacterTube;
        s.autoGain = 1;
    }
    return s;
}

struct BenchSignal {
    std::vector<float> l, r, outL, outR;
    explicit BenchSignal(int frames) : l(frames), r(frames), outL(frames), outR(frames)
    {
        uint32_t state = 12345;
        for (int i = 0; i < frames; ++i) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(static_cast<int32_t>(state)) * (0.25f / 2147483648.0f);
            l[i] = noise + 0.3f * std::sin(0.05f * i);
            r[i] = -noise + 0.3f * std::sin(0.031f * i);
        }
    }
};

void runEngine(benchmark::State& state, Setup setup, int block, KernelLevel level = bestKernelLevel())
{
    if (!kernelLevelSupported(level)) {
        state.SkipWithError("this processor lacks the instruction set");
        return;
    }
    auto engine = std::make_unique<EqEngine>();
    useKernelLevel(*engine, level);
    setSampleRate(*engine, 48000.0);
    setEngineSettings(*engine, settingsFor(setup));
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

void BM_AllBandsOff(benchmark::State& s) { runEngine(s, Setup::AllOff, 512); }
void BM_EightBellsZero(benchmark::State& s) { runEngine(s, Setup::BellsZero, 512); }
void BM_EightBellsNat2x(benchmark::State& s) { runEngine(s, Setup::BellsNat2x, 512); }
void BM_HeavyDynamicNat2xTubeMatch(benchmark::State& s) { runEngine(s, Setup::Heavy, 512); }
void BM_EightBellsZeroBlock(benchmark::State& s) { runEngine(s, Setup::BellsZero, static_cast<int>(s.range(0))); }
void BM_EightBellsZeroLevel(benchmark::State& s)
{
    runEngine(s, Setup::BellsZero, 512, static_cast<KernelLevel>(s.range(0)));
}
void BM_AllOffNat2xLevel(benchmark::State& s)
{
    runEngine(s, Setup::AllOffNat2x, 512, static_cast<KernelLevel>(s.range(0)));
}
void BM_EightBellsNat2xLevel(benchmark::State& s)
{
    runEngine(s, Setup::BellsNat2x, 512, static_cast<KernelLevel>(s.range(0)));
}

// On a shared machine the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

} // namespace

BENCHMARK(BM_AllBandsOff)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsZero)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsNat2x)->ComputeStatistics("min", fastest);
BENCHMARK(BM_HeavyDynamicNat2xTubeMatch)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsZeroBlock)->Arg(1)->Arg(32)->Arg(512)->Arg(4096)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsZeroLevel)->DenseRange(0, 2)->ComputeStatistics("min", fastest);
BENCHMARK(BM_AllOffNat2xLevel)->DenseRange(0, 2)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EightBellsNat2xLevel)->DenseRange(0, 2)->ComputeStatistics("min", fastest);
