// Every thread a host and the editor use, at once, against one instance: the
// audio thread processes blocks of varying sizes (writing plain values before
// them, as the LV2 front end does) while other threads automate
// every parameter, change programs, load chunks, change the sample rate and
// switch mains, and an editor thread reads responses, meters and spectra.
// Run under ThreadSanitizer, which must stay silent.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "plugin/plugin_instance.h"
#include "plugin/writer_scope.h"
#include "plugin/vst2_abi.h"

using namespace orvane;

namespace {

// The result is passed back because callers need it: the control thread takes the chunk length
// from it and the final close is checked against 1.
intptr_t dispatchOn(VstEffectRecord* e, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                    void* ptr = nullptr, float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

TEST(Stress, AllThreadsAtOnce)
{
    PluginInstance* instance = createPluginInstance(nullptr);
    // Fatal assertions belong before the first thread starts: one returns from the test, and
    // destroying a std::thread that is still joinable ends the process.
    ASSERT_NE(instance, nullptr);
    VstEffectRecord* e = instance->effect;
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> badOutput{false};

    std::thread audio([&] {
        std::mt19937 rng(1);
        std::vector<float> inL(4096), inR(4096), outL(4096), outR(4096);
        for (int i = 0; i < 4096; ++i) {
            inL[i] = 0.5f * std::sin(0.01f * i);
            inR[i] = 0.5f * std::sin(0.013f * i);
        }
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        // The largest size equals the length of the four buffers, so a bigger entry here needs
        // bigger buffers too.
        const int sizes[] = {1, 3, 16, 64, 200, 512, 1024, 4096};
        while (!stop.load()) {
            const int n = sizes[rng() % 8];
            // As the LV2 run call does: a batch of plain port values before the block.
            PlainWrite writes[8];
            for (PlainWrite& w : writes) {
                w.id = static_cast<int>(rng() % 90);
                float low = 0.0f, high = 0.0f;
                plainRange(w.id, low, high);
                // The draw runs from 0 to 999 and is divided by 999, so both ends of the range are
                // reached. With a range of -12 to 12, a draw of 333 gives -12 + 24 * 333 / 999 =
                // -4.
                w.value = low + (high - low) * static_cast<float>(rng() % 1000) / 999.0f;
            }
            // The count is 0 to 8, so empty and full batches both occur; entries past the count
            // are filled but not passed on.
            setPlainParametersFromHost(*instance, writes, static_cast<int>(rng() % 9));
            e->processReplacing(e, in, out, n);
            // Only the first n samples belong to this block. The flag is never cleared, so one NaN
            // or infinity fails the test at the end.
            for (int i = 0; i < n; ++i)
                if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) badOutput = true;
            ++blocks;
        }
    });

    std::vector<std::thread> automation;
    // Both threads sweep the same 90 parameters, so they also compete with each other. The seed is
    // captured by value because the loop variable is gone while the thread still runs.
    for (unsigned seed : {2u, 3u}) {
        automation.emplace_back([&, seed] {
            std::mt19937 rng(seed);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            while (!stop.load()) {
                for (int id = 0; id < 90; ++id) e->setParameter(e, id, value(rng));
                (void)e->getParameter(e, static_cast<int>(rng() % 90));
            }
        });
    }

    std::thread control([&] {
        std::mt19937 rng(4);
        const float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
        char text[64];
        while (!stop.load()) {
            dispatchOn(e, kVstSetProgram, 0, static_cast<intptr_t>(rng() % 64));
            void* data = nullptr;
            const intptr_t length = dispatchOn(e, kVstGetChunk, 0, 0, &data);
            // The chunk is copied into the test's own memory, so the load below does not read from
            // the buffer the plug-in returned.
            const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(length));
            dispatchOn(e, kVstSetChunk, 0, length, const_cast<char*>(chunk.data()));
            // No lock holds the audio thread off here, so the rate and mains changes can land in
            // the middle of a block.
            dispatchOn(e, kVstSetSampleRate, 0, 0, nullptr, rates[rng() % 4]);
            dispatchOn(e, kVstMainsChanged, 0, 0);
            dispatchOn(e, kVstMainsChanged, 0, 1);
            dispatchOn(e, kVstGetParamDisplay, static_cast<int32_t>(rng() % 90), 0, text);
            dispatchOn(e, kVstGetProgramName, 0, 0, text);
            dispatchOn(e, kVstSetBlockSize, 0, 512);
        }
    });

    std::thread editor([&] {
        float pre[128], post[128], mid[128], side[128];
        double sink = 0.0;
        while (!stop.load()) {
            {
                // The scope covers the calls that work on the engine itself and ends before the
                // atomic readouts, which are loaded without it.
                WriterScope scope(*instance);
                for (int b = 0; b < 8; ++b) sink += bandResponseDb(instance->engine, b, 1000.0, true);
                sink += compositeResponseDb(instance->engine, 5000.0, -1, true);
                computeSpectrum(instance->engine, pre, post, mid, side);
            }
            sink += instance->engine.readouts.peakOutL.load(std::memory_order_relaxed);
            sink += instance->engine.readouts.autoGainDb.load(std::memory_order_relaxed);
            sink += instance->signalPresent.load(std::memory_order_relaxed) ? 1.0 : 0.0;
            std::this_thread::yield();
        }
        // A NaN or infinity never leaves a running sum, so one check after the loop covers every
        // value added.
        EXPECT_TRUE(std::isfinite(sink));
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // Each loop ends only on this flag, so it must be set before the joins.
    stop = true;
    audio.join();
    for (std::thread& t : automation) t.join();
    control.join();
    editor.join();

    EXPECT_GT(blocks.load(), 10);
    EXPECT_FALSE(badOutput.load());
    // Closing comes last because every thread uses the instance until it is joined.
    EXPECT_EQ(dispatchOn(e, kVstClose), 1);
}

} // namespace
