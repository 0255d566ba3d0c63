// Dispatcher requests whose effect is seen inside the instance: sample rate,
// block size, mains, editor rectangle, key down and get chunk; and the
// answers real hosts depend on: every parameter automatable, the interface
// version, and each unit shown once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plugin/dispatcher.h"
#include "plugin/parameter_writes.h"
#include "plugin/state_chunk.h"
#include "test_instance.h"

using namespace orvane;

namespace {

// Sends one request as a host would and returns the dispatcher's answer; arguments that an opcode
// does not use stay zero.
intptr_t request(TestInstance& plugin, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                 void* ptr = nullptr, float opt = 0.0f)
{
    return dispatch(*plugin, opcode, index, value, ptr, opt);
}

// The lower bound is exclusive: 8000 itself is replaced, while 8000.5 is kept. NAN has its own row
// because it compares false with every number, so a plain range check can let it through.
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
    // Taken after the first change of rate, so that only later resets move it.
    const uint32_t serial = plugin->engine.control.resetSerial;
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 44100.0f);
    // Half a hertz away: the instance stores the new rate, but the engine keeps 44100.
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 44100.5f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 44100.0);
    EXPECT_EQ(plugin->engine.control.resetSerial, serial); // the engine was not told, so not reset
    EXPECT_EQ(plugin->sampleRate, 44100.5f);
    // Two hertz from the engine's rate, so this one is passed on and resets the engine once.
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 44102.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 44102.0);
    EXPECT_EQ(plugin->engine.control.resetSerial, serial + 1);

    // A rate above what the engine runs at is announced to it once only.
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, 500000.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 384000.0);
    // The quarter hertz is within the tolerance of one, so it causes no announcement by itself; a
    // second announcement would put 384000.0 back. Comparing the unlimited 500000 with the
    // engine's rate would find a change on each request.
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
    // JSON has no way to write infinity, so the stored rate must be finite for the state text to
    // stay readable.
    EXPECT_NE(buildStateJson(*plugin).find("\"sr\":384000,"), std::string::npos) << buildStateJson(*plugin);
    request(plugin, kVstSetSampleRate, 0, 0, nullptr, -INFINITY);
    EXPECT_EQ(plugin->sampleRate, 48000.0f);
    EXPECT_EQ(engineSampleRate(plugin->engine), 48000.0);
}

// Block sizes are held between 16 and 16384; 300 passes unchanged, so there is no rounding to a
// power of two. Switching the mains on leaves the engine alone, and switching them off resets it.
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
    // The host receives a pointer to the rectangle inside the instance, not a copy, so it must not
    // free it.
    VstRect* rect = nullptr;
    EXPECT_EQ(request(plugin, kVstEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(rect, &plugin->editor.editorRect);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    // 760 times 0.8 is 608, and 1240 times 0.8 is 992.
    EXPECT_EQ(rect->bottom, 608);
    EXPECT_EQ(rect->right, 992);
}

// The index carries the character and the value the virtual key. An answer of 0 hands the key back
// to the host, so Escape is taken only while the browser is open.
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
    // The text belongs to the instance and the next get replaces it, so the pointer has to be
    // fetched anew each time.
    const char* data = nullptr;
    const intptr_t first = request(plugin, kVstGetChunk, 0, 0, &data);
    EXPECT_EQ(data, plugin->chunkText.data());
    EXPECT_EQ(static_cast<size_t>(first), plugin->chunkText.size());
    // Another program makes the second text differ from the first; its number appears in the
    // prefix checked below.
    request(plugin, kVstSetProgram, 0, 12);
    const intptr_t second = request(plugin, kVstGetChunk, 0, 0, &data);
    EXPECT_EQ(data, plugin->chunkText.data());
    EXPECT_EQ(std::string(data, static_cast<size_t>(second)).rfind("OEQ1:12:", 0), 0u);
    // Without a place for the pointer the request still answers with the length.
    EXPECT_EQ(request(plugin, kVstGetChunk, 0, 0, nullptr), second);
}

TEST(DispatcherHostConventions, EveryParameterCanBeAutomatedAndTheVersionIs2400)
{
    TestInstance plugin;
    // The ids run past both ends of the valid range, so the refusals are checked too.
    for (int id = -2; id <= kParamCount + 1; ++id)
        EXPECT_EQ(request(plugin, kVstCanBeAutomated, id), isValidParamId(id) ? 1 : 0) << id;
    EXPECT_EQ(request(plugin, kVstGetVstVersion), 2400);
}

// What a host shows for a parameter: its display text followed by its label,
// as Ardour and Qtractor print them.
std::string hostShows(TestInstance& plugin, int id)
{
    // The preset text shows up in the result if a request leaves its buffer untouched.
    char display[64] = "unset", label[64] = "unset";
    request(plugin, kVstGetParamDisplay, id, 0, display);
    request(plugin, kVstGetParamLabel, id, 0, label);
    return label[0] ? std::string(display) + " " + label : std::string(display);
}

// Word must not be empty, since an empty one is found at every position; the caller below handles
// parameters without a unit separately.
int occurrences(const std::string& text, const std::string& word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(DispatcherHostConventions, EachUnitIsShownOnceWhateverTheValue)
{
    // By kind: the unit a host must show once, or none. Values span each
    // range, so every text form (32.0 Hz, 632 Hz, 2.40 kHz, 12.5 kHz) is met.
    const char* const bandUnits[kParamsPerBand] = {"", "", "", "", "dB", "Hz", "dB", "", "dB", "dB"};
    const char* const globalUnits[kParamCount - kParamScale] = {"%", "%", "dB", "", "", "", "", "dB", "", ""};
    TestInstance plugin;
    for (int id = 0; id < kParamCount; ++id) {
        // Band parameters come first and repeat the same kinds every kParamsPerBand ids, so the
        // remainder picks the unit. The global ones follow from kParamScale on.
        const std::string unit = id < kParamScale ? bandUnits[id % kParamsPerBand] : globalUnits[id - kParamScale];
        for (float x : {0.0f, 0.1f, 0.35f, 0.5f, 0.7f, 0.9f, 1.0f}) {
            setParamNormalized(*plugin, id, x);
            const std::string shown = hostShows(plugin, id);
            if (unit.empty()) {
                for (const char* u : {"Hz", "dB", "%"}) EXPECT_EQ(occurrences(shown, u), 0) << id << " " << shown;
            } else {
                // "kHz" contains "Hz", so one count covers both forms. A unit in both the display
                // text and the label would give 2.
                EXPECT_EQ(occurrences(shown, unit), 1) << id << " " << shown;
            }
        }
    }
    // Undoes the frequency scale of 20 Hz times 1000 to the power x: log10(120) / 3 is about
    // 0.693.
    setParamNormalized(*plugin, bandParamId(1, kKindFreq), std::log10(2400.0f / 20.0f) / 3.0f);
    EXPECT_EQ(hostShows(plugin, bandParamId(1, kKindFreq)), "2.40 kHz");
    setParamNormalized(*plugin, kParamMix, 1.0f);
    // There is no space before the sign, so it comes from the display text and the label is empty.
    EXPECT_EQ(hostShows(plugin, kParamMix), "100%");
}

} // namespace
