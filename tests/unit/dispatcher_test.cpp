// Dispatcher requests whose effect is seen inside the instance: sample rate,
// block size, mains, editor rectangle, key down and get chunk.
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/dispatcher.h"
#include "plugin/state_chunk.h"
#include "test_instance.h"

using namespace orvane;

namespace {

intptr_t request(TestInstance& plugin, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                 void* ptr = nullptr, float opt = 0.0f)
{
    return dispatch(*plugin, opcode, index, value, ptr, opt);
}

TEST(DispatcherRate, LowAndInvalidRatesBecome48k)
{
    const struct { float announced; float stored; } cases[] = {
        {8000.0f, 48000.0f}, {8000.5f, 8000.5f}, {NAN, 48000.0f}, {-44100.0f, 48000.0f},
        {0.0f, 48000.0f},    {96000.0f, 96000.0f},
    };
    for (const auto& c : cases) {
        TestInstance plugin;
        EXPECT_EQ(request(plugin, kVstSetSampleRate, 0, 0, nullptr, c.announced), 1);
        EXPECT_EQ(plugin->sampleRate, c.stored) << c.announced;
        EXPECT_EQ(engineSampleRate(plugin->engine), c.stored);
    }
}

TEST(DispatcherRate, EngineIsToldOnlyAboutChangesBeyondOneHertz)
{
    TestInstance plugin;
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 44100.0f);
    const uint32_t serial = plugin->engine.control.resetSerial;
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 44100.0f);
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 44100.5f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 44100.0);
    EXPECT_EQ(plugin->engine.control.resetSerial, serial); // the engine was not told, so not reset
    EXPECT_EQ(plugin->sampleRate, 44100.5f);
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 44102.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 44102.0);
    EXPECT_EQ(plugin->engine.control.resetSerial, serial + 1);

    // A rate above what the engine runs at is announced to it once only.
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 500000.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 384000.0);
    plugin->engine.control.sampleRate = 384000.25; // marks whether it is told again
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 500000.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 384000.25);
}

TEST(DispatcherRate, InfinityIsTheHighestRateAndStaysFinite)
{
    TestInstance plugin;
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, INFINITY);
    EXPECT_EQ(plugin->sampleRate, 384000.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 384000.0);
    EXPECT_NE(buildStateJson(*plugin).find("\"sr\":384000,"), std::string::npos) << buildStateJson(*plugin);
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, -INFINITY);
    EXPECT_EQ(plugin->sampleRate, 48000.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 48000.0);
}

TEST(DispatcherBlockAndMains, ClampsAndResets)
{
    TestInstance plugin;
    request(plugin, kVstSetBlockSize, 0, 0);
    EXPECT_EQ(plugin->blockSize, 16);
    request(plugin, kVstSetBlockSize, 0, 100000);
    EXPECT_EQ(plugin->blockSize, 16384);
    request(plugin, kVstSetBlockSize, 0, 300);
    EXPECT_EQ(plugin->blockSize, 300);

    const uint32_t serial = plugin->engine.control.resetSerial;
    EXPECT_EQ(request(plugin, kVstMainsChanged, 0, 1), 1);
    EXPECT_EQ(plugin->engine.control.resetSerial, serial);
    EXPECT_EQ(request(plugin, kVstMainsChanged, 0, 0), 1);
    EXPECT_EQ(plugin->engine.control.resetSerial, serial + 1);
}

TEST(DispatcherEditor, RectangleFollowsTheScale)
{
    TestInstance plugin;
    plugin->editor.editorScale = 0.8f;
    VstRect* rect = nullptr;
    EXPECT_EQ(request(plugin, kVstEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(rect, &plugin->editor.editorRect);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 608);
    EXPECT_EQ(rect->right, 992);
}

TEST(DispatcherKeys, EscapeClosesTheBrowserAndOtherKeysGoBackToTheHost)
{
    TestInstance plugin;
    EXPECT_EQ(request(plugin, kVstEditKeyDown, 'a', 0), 0);
    EXPECT_EQ(request(plugin, kVstEditKeyDown, 27, 0), 0); // Escape, nothing open
    plugin->editor.vaultOpen = true;
    EXPECT_EQ(request(plugin, kVstEditKeyDown, 27, 1), 0);  // character 27 with a named key
    EXPECT_TRUE(plugin->editor.vaultOpen);
    EXPECT_EQ(request(plugin, kVstEditKeyDown, 27, 0), 1);
    EXPECT_FALSE(plugin->editor.vaultOpen);
    plugin->editor.vaultOpen = true;
    EXPECT_EQ(request(plugin, kVstEditKeyDown, 0, 6), 1);   // the Escape virtual key
    EXPECT_FALSE(plugin->editor.vaultOpen);
}

TEST(DispatcherChunk, SecondGetReplacesTheText)
{
    TestInstance plugin;
    const char* data = nullptr;
    const intptr_t first = request(plugin, kVstGetChunk, 0, 0, &data);
    EXPECT_EQ(data, plugin->chunkText.data());
    EXPECT_EQ(static_cast<size_t>(first), plugin->chunkText.size());
    request(plugin, kVstSetProgram, 0, 12);
    const intptr_t second = request(plugin, kVstGetChunk, 0, 0, &data);
    EXPECT_EQ(data, plugin->chunkText.data());
    EXPECT_EQ(std::string(data, static_cast<size_t>(second)).rfind("OEQ1:12:", 0), 0u);
    EXPECT_EQ(request(plugin, kVstGetChunk, 0, 0, nullptr), second);
}

} // namespace
