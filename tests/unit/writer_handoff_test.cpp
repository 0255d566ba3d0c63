// The writers' lock and the audio thread: set-parameter never waits for
// another writer, the newest value of a parameter wins, and a program change
// or chunk load reaches the audio thread as one whole record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/parameter_writes.h"
#include "plugin/state_chunk.h"
#include "plugin/writer_scope.h"
#include "test_instance.h"

using namespace orvane;

namespace {

// A writer thread that holds the instance's lock until let go. It may write
// band 1's gain right after taking the lock and right before letting go.
struct LockHolder {
    PluginInstance& instance;
    std::mutex m;
    std::condition_variable cv;
    bool holding = false;
    bool release = false;
    float gainLast = -1.0f;
    std::thread thread;

    explicit LockHolder(PluginInstance& i, float gainFirst = -1.0f) : instance(i)
    {
        thread = std::thread([this, gainFirst] {
            WriterScope scope(instance);
            if (gainFirst >= 0.0f) setParamNormalized(instance, bandParamId(0, kKindGain), gainFirst);
            std::unique_lock<std::mutex> lock(m);
            holding = true;
            cv.notify_all();
            cv.wait(lock, [this] { return release; });
            if (gainLast >= 0.0f) setParamNormalized(instance, bandParamId(0, kKindGain), gainLast);
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return holding; });
    }
    void letGo(float gainBeforeRelease = -1.0f)
    {
        {
            std::lock_guard<std::mutex> lock(m);
            gainLast = gainBeforeRelease;
            release = true;
        }
        cv.notify_all();
        thread.join();
    }
};

// Runs `call` on another thread; true when it returned within ten seconds
// (a call that waited for the held lock would not return before the release).
template <class Call>
bool returnsWhileLockIsHeld(Call call)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([call, done] {
        call();
        *done = true;
    }).detach();
    for (int i = 0; i < 1000 && !*done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return *done;
}

TEST(WriterHandoff, SetParameterReturnsWhileAnotherWriterHoldsTheLock)
{
    TestInstance plugin;
    VstEffectRecord* e = plugin->effect;
    const int gain = bandParamId(0, kKindGain);
    LockHolder holder(*plugin);

    EXPECT_TRUE(returnsWhileLockIsHeld([e, gain] { e->setParameter(e, gain, 0.75f); }));
    EXPECT_EQ(e->getParameter(e, gain), 0.75f); // the host reads its value back at once
    EXPECT_EQ(plugin->engine.control.settings.bands[0].gain, 0.0f); // not applied yet

    holder.letGo(); // the holder applies the handed-over value and publishes it
    EXPECT_EQ(plugin->settings.bands[0].gain, 12.0f);
    EXPECT_EQ(plugin->engine.control.settings.bands[0].gain, 12.0f);
    EXPECT_EQ(e->getParameter(e, gain), 0.75f);
}

TEST(WriterHandoff, NewestValueOfEachParameterWins)
{
    TestInstance plugin;
    VstEffectRecord* e = plugin->effect;
    const int gain = bandParamId(0, kKindGain);
    const int freq = bandParamId(0, kKindFreq);
    {
        // Handed over after the holder's own write: the handed-over value wins.
        LockHolder holder(*plugin, 0.25f);
        e->setParameter(e, gain, 0.75f);
        e->setParameter(e, freq, 0.1f);
        e->setParameter(e, freq, 0.2f);
        holder.letGo();
    }
    EXPECT_EQ(paramValue(*plugin, gain), 0.75f);
    EXPECT_EQ(paramValue(*plugin, freq), 0.2f);
    {
        // Handed over before the holder's own later write: the later write wins.
        LockHolder holder(*plugin);
        e->setParameter(e, gain, 0.9f);
        holder.letGo(0.5f);
    }
    EXPECT_EQ(paramValue(*plugin, gain), 0.5f);
    EXPECT_EQ(plugin->settings.bands[0].gain, 0.0f);
    EXPECT_EQ(plugin->engine.control.settings.bands[0].gain, 0.0f);
}

// The LV2 ports' writes: plain values, a batch per block, handed over like
// set-parameter's when another writer holds the lock, and applied as the very
// float the port held (a trip through the normalised value would move 1 kHz
// off by a step of the float).
TEST(WriterHandoff, PlainValuesAreHandedOverAndAppliedExactly)
{
    TestInstance plugin;
    VstEffectRecord* e = plugin->effect;
    const int gain = bandParamId(0, kKindGain);
    const int freq = bandParamId(0, kKindFreq);
    const int shape = bandParamId(0, kKindShape);
    const float hz = 1234.567f;
    const PlainWrite writes[] = {{freq, hz}, {shape, 4.0f}, {gain, 7.25f}, {kParamCount, 1.0f}};
    const float freqBefore = plugin->settings.bands[0].freq;
    {
        LockHolder holder(*plugin);
        EXPECT_TRUE(returnsWhileLockIsHeld([&] { setPlainParametersFromHost(*plugin, writes, 4); }));
        EXPECT_EQ(paramValue(*plugin, shape), 4.0f / 6.0f); // read back at once, normalised
        EXPECT_EQ(plugin->engine.control.settings.bands[0].freq, freqBefore); // not applied yet
        e->setParameter(e, gain, 0.75f); // a later normalised write of the same parameter wins
        holder.letGo();
    }
    EXPECT_EQ(plugin->settings.bands[0].freq, hz);
    EXPECT_EQ(plugin->engine.control.settings.bands[0].freq, hz);
    EXPECT_EQ(plugin->settings.bands[0].shape, kShapeLowPass);
    EXPECT_EQ(plugin->settings.bands[0].gain, 12.0f);
    EXPECT_EQ(paramValue(*plugin, freq), normalizedValue(plugin->settings, freq));

    // With the lock free the batch is applied at once, published once.
    const uint32_t published = plugin->writeCount.load();
    const PlainWrite more[] = {{freq, 20000.0f}, {gain, -30.0f}};
    setPlainParametersFromHost(*plugin, more, 2);
    EXPECT_EQ(plugin->engine.control.settings.bands[0].freq, 20000.0f);
    EXPECT_EQ(plugin->engine.control.settings.bands[0].gain, -24.0f); // clamped to the range
    EXPECT_EQ(plugin->writeCount.load(), published + 1);
}

std::string lowPassChunk()
{
    TestInstance source;
    const struct { int kind; float value; } band[] = {
        {kKindOn, 1.0f}, {kKindShape, 4.0f / 6.0f}, {kKindSlope, 3.0f / 5.0f}, {kKindFreq, 0.0f},
    };
    for (const auto& b : band) setParamNormalized(*source, bandParamId(0, b.kind), b.value);
    setParamNormalized(*source, kParamNatPhase, 0.0f);
    return buildStateChunk(*source);
}

// A chunk that puts band 1 at a 20 Hz 48 dB low-pass, loaded again and again
// while a 1 kHz sine plays: every block must play the low-pass, none the flat
// curve of the program change half-way through the load.
TEST(WriterHandoff, ChunkLoadsReachTheAudioThreadWhole)
{
    TestInstance plugin;
    const std::string chunk = lowPassChunk();
    ASSERT_TRUE(loadStateChunk(*plugin, chunk.data(), chunk.size()));
    VstEffectRecord* e = plugin->effect;

    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop) loadStateChunk(*plugin, chunk.data(), chunk.size());
    });
    constexpr int kFrames = 64;
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    long n = 0;
    int loudBlocks = 0;
    const int blocks = 20000;
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < kFrames; ++i, ++n)
            inL[i] = inR[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * n / 48000.0));
        e->processReplacing(e, in, out, kFrames);
        float peak = 0.0f;
        for (int i = 0; i < kFrames; ++i) peak = std::fmax(peak, std::fabs(outL[i]));
        if (peak > 0.05f) ++loudBlocks;
    }
    stop = true;
    loader.join();
    EXPECT_EQ(loudBlocks, 0) << "of " << blocks << " blocks played the flat curve";
}

// An audio thread paced like a real one (64 frames at 48 kHz) automates a
// parameter between blocks while other threads load chunks, change programs
// and read display texts. Prints the slowest set-parameter call.
TEST(WriterHandoff, PacedAudioThreadSetParameterWorstCase)
{
    TestInstance plugin;
    VstEffectRecord* e = plugin->effect;
    const std::string chunk = lowPassChunk();
    std::atomic<bool> stop{false};
    std::vector<std::thread> others;
    others.emplace_back([&] {
        while (!stop) loadStateChunk(*plugin, chunk.data(), chunk.size());
    });
    others.emplace_back([&] {
        for (int p = 0; !stop; p = (p + 1) % 64) e->dispatcher(e, kVstSetProgram, 0, p, nullptr, 0.0f);
    });
    others.emplace_back([&] {
        char text[64];
        for (int id = 0; !stop; id = (id + 1) % 90)
            e->dispatcher(e, kVstGetParamDisplay, id, 0, text, 0.0f);
    });

    constexpr int kFrames = 64;
    std::vector<float> buffer(kFrames, 0.1f);
    float* io[2] = {buffer.data(), buffer.data()};
    double worstUs = 0.0;
    const auto period = std::chrono::microseconds(1333);
    auto next = std::chrono::steady_clock::now();
    for (int block = 0; block < 1500; ++block) {
        e->processReplacing(e, io, io, kFrames);
        const auto before = std::chrono::steady_clock::now();
        e->setParameter(e, bandParamId(block % 8, kKindGain), (block % 100) / 100.0f);
        const auto after = std::chrono::steady_clock::now();
        worstUs = std::fmax(worstUs, std::chrono::duration<double, std::micro>(after - before).count());
        next += period;
        std::this_thread::sleep_until(next);
    }
    stop = true;
    for (std::thread& t : others) t.join();
    std::printf("slowest set-parameter on the audio thread: %.1f us\n", worstUs);
}

} // namespace
