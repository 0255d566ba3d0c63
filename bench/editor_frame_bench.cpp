// Cost of one whole editor frame at 1240 x 760 through the Cairo backend, with
// signal flowing (so the analyzer is refreshed every frame), the PRE+POST
// analyzer and eight bands on: the still frame (nobody touches anything), and
// the frame while host automation moves two parameters between frames (the
// selected band's gain, shown by its knob, its matrix cell and the info line,
// and another band's frequency). The editor repaints every 20 ms while signal
// flows, so a frame must stay well below that.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/widgets.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "snapshot/editor_picture.h"

namespace {

using namespace orvane;

void editorFrame(benchmark::State& state, bool automation)
{
    PluginInstance* instance = createPluginInstance(nullptr);
    VstEffectRecord* e = instance->effect;
    const float freqs[8] = {60, 128, 273, 581, 1240, 2640, 5630, 12000};
    for (int b = 0; b < kBandCount; ++b) {
        setParamNormalized(*instance, bandParamId(b, kKindOn), 1.0f);
        setParamNormalized(*instance, bandParamId(b, kKindFreq), std::log10(freqs[b] / 20.0f) / 3.0f);
        setParamNormalized(*instance, bandParamId(b, kKindGain), 0.5f + 0.01f * float(b + 3));
        setParamNormalized(*instance, bandParamId(b, kKindRoute), 0.25f * float(b % 3));
    }
    setParamNormalized(*instance, kParamAnaMode, 1.0f / 3.0f); // PRE+POST
    CanvasBitmap* bitmap = createBitmap(1240, 760);
    std::vector<float> left(960), right(960);
    float* io[2] = {left.data(), right.data()};
    uint32_t seed = 1;
    auto block = [&] {
        for (size_t i = 0; i < left.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            left[i] = right[i] = 0.3f * (float(seed >> 8) / 8388608.0f - 1.0f);
        }
        e->processReplacing(e, io, io, int(left.size())); // 20 ms at 48 kHz
    };
    for (int i = 0; i < 50; ++i) block();
    paintPicture(*instance, *bitmap); // the knob body and the fonts are made once
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        block();
        if (automation) {
            ++frame;
            const float sweep = 0.5f + 0.4f * float(std::sin(0.05 * frame));
            e->setParameter(e, bandParamId(0, kKindGain), sweep);
            e->setParameter(e, bandParamId(3, kKindFreq), 0.3f + 0.2f * sweep);
        }
        state.ResumeTiming();
        paintPicture(*instance, *bitmap);
    }
    destroyBitmap(bitmap);
    releaseEditorDrawing(instance->editor);
    e->dispatcher(e, kVstClose, 0, 0, nullptr, 0.0f);
}
void BM_editorFrame(benchmark::State& state) { editorFrame(state, false); }
void BM_editorFrameWithAutomation(benchmark::State& state) { editorFrame(state, true); }

BENCHMARK(BM_editorFrameWithAutomation)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});
BENCHMARK(BM_editorFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

} // namespace

BENCHMARK_MAIN();
