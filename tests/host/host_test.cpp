// Drives the built plug-in module through its exported entry point and its
// interface record only, as a VST 2.4 host does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "host/host_fixture.h"
#include "host/test_environment.h"

using namespace orvane;

// The definition behind the fixture's extern. main() fills it before RUN_ALL_TESTS, and each
// HostInstance created without a module uses it.
PluginModule gPlugin;
std::string gAppData; // --appdata FOLDER: where the plug-in may write its files
// Defined in host_audio_test.cpp, which is linked into the same program; main() here only fills
// them in.
extern std::string gWriteReference;
extern std::string gCompareReference;

intptr_t testHostCallback(VstEffectRecord*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

namespace {

// Copying the bytes compares floats exactly: unlike ==, it tells 0.0f from -0.0f.
uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(HostRecord, ExportsAndRecordFields)
{
    ASSERT_NE(gPlugin.main, nullptr);
    // Both exported names must lead to the same entry point.
    EXPECT_EQ(gPlugin.main, gPlugin.vstPluginMain);

    HostInstance plugin;
    VstEffectRecord* e = plugin.effect;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->numPrograms, 64);
    EXPECT_EQ(e->numParams, 90);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, 0x31);
    EXPECT_EQ(e->initialDelay, 0);
    // Four characters packed with the first in the highest byte. Hosts identify a VST 2 plug-in by
    // this number, so changing it would break saved sessions.
    EXPECT_EQ(e->uniqueID, ('O' << 24) | ('r' << 16) | ('E' << 8) | 'Q');
    EXPECT_EQ(e->version, 1110);
    EXPECT_NE(e->object, nullptr);
    // Both fields carry the same instance pointer, and closing must clear both, as
    // CallsAfterCloseFindNoInstance checks.
    EXPECT_EQ(e->object, e->user);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    // The older process entry is the same function as processReplacing, and there is no double
    // precision path.
    EXPECT_EQ(e->process, e->processReplacing);
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
}

TEST(HostDispatcher, IdentityTextsAndFixedAnswers)
{
    HostInstance plugin;
    intptr_t answer = 0;
    EXPECT_EQ(plugin.text(kVstGetEffectName, 0, 256, &answer), "OrvaneEQ");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(plugin.text(kVstGetVendorString), "Orvane Audio");
    EXPECT_EQ(plugin.text(kVstGetProductString), "OrvaneEQ");
    EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 1000);
    EXPECT_EQ(plugin.dispatch(kVstGetVstVersion), 2400);
    // Parameter indexes run from 0 to 89, so 90 is the first one refused.
    EXPECT_EQ(plugin.dispatch(kVstCanBeAutomated, 89), 1);
    EXPECT_EQ(plugin.dispatch(kVstCanBeAutomated, 90), 0);
    EXPECT_EQ(plugin.dispatch(kVstGetPlugCategory), 1);
    EXPECT_EQ(plugin.dispatch(kVstOpen), 1);
    EXPECT_EQ(plugin.dispatch(kVstEditIdle), 1);
    EXPECT_EQ(plugin.dispatch(kVstSetBypass, 0, 1), 0);
    // An opcode the plug-in doesn't know is answered 0.
    EXPECT_EQ(plugin.dispatch(9999), 0);
    EXPECT_EQ(plugin.dispatch(kVstGetProgram), 0);
    EXPECT_EQ(plugin.text(kVstGetProgramName), "Init Flat Reference");
}

TEST(HostDispatcher, CanDoMatchesExactTextsOnly)
{
    HostInstance plugin;
    // The refused texts differ from a supported one by case, a missing letter or a trailing space,
    // so neither prefix matching nor case folding would pass.
    const struct { const char* text; intptr_t answer; } cases[] = {
        {"receiveVstEvents", 1}, {"receiveVstTimeInfo", 1}, {"conformsToWindowRules", 1},
        {"bypass", 1}, {"sizeWindow", 1}, {"Bypass", 0}, {"bypas", 0}, {"bypass ", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugin.dispatch(kVstCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
    EXPECT_EQ(plugin.dispatch(kVstCanDo, 0, 0, nullptr), 0);
}

TEST(HostDispatcher, ParameterTextsRespectCapacities)
{
    HostInstance plugin;
    EXPECT_EQ(plugin.text(kVstGetParamName, 79), "B8Thresh");
    EXPECT_EQ(plugin.text(kVstGetParamName, 80), "Scale");
    // An index out of range still gets a text: a generic name, an empty label and "0.00" as
    // display, not an error.
    EXPECT_EQ(plugin.text(kVstGetParamName, 90), "Param");
    EXPECT_EQ(plugin.text(kVstGetParamLabel, 5), ""); // the display text carries the unit
    EXPECT_EQ(plugin.text(kVstGetParamLabel, -1), "");
    EXPECT_EQ(plugin.text(kVstGetParamDisplay, 5), "32.0 Hz");
    EXPECT_EQ(plugin.text(kVstGetParamDisplay, 89), "TIGHT");
    EXPECT_EQ(plugin.text(kVstGetParamDisplay, 1000), "0.00");

    // Missing pointers are answered and write nothing.
    EXPECT_EQ(plugin.dispatch(kVstGetParamName, 0, 0, nullptr), 1);
    EXPECT_EQ(plugin.dispatch(kVstGetParamDisplay, 0, 0, nullptr), 1);
    EXPECT_EQ(plugin.dispatch(kVstGetProgramName, 0, 0, nullptr), 1);
    // Unlike the text requests above, a missing rectangle pointer is answered 0.
    EXPECT_EQ(plugin.dispatch(kVstEditGetRect, 0, 0, nullptr), 0);

    // A long program name comes back cut to 23 characters and terminated in
    // the 24th byte; nothing beyond it is touched.
    char name[] = "A Thirty Character Long Name!!";
    EXPECT_EQ(plugin.dispatch(kVstSetProgramName, 0, 0, name), 1);
    char buffer[64];
    // The fill value makes any stray write visible: the 23 characters take bytes 0 to 22, the
    // terminator byte 23, and byte 24 must still hold 0x7F.
    std::memset(buffer, 0x7F, sizeof buffer);
    plugin.dispatch(kVstGetProgramName, 0, 0, buffer);
    EXPECT_EQ(std::string(buffer), std::string(name, 23));
    EXPECT_EQ(buffer[24], 0x7F);
    // Renaming affects the current program's name only; the indexed name of program 0 stays as it
    // was.
    EXPECT_EQ(plugin.text(kVstGetProgramNameIndexed, 0), "Init Flat Reference");
}

TEST(HostDispatcher, ProgramsAndIndexedNames)
{
    HostInstance plugin;
    intptr_t answer = 0;
    EXPECT_EQ(plugin.text(kVstGetProgramNameIndexed, 63, 256, &answer), "Underwater Deep Filter");
    EXPECT_EQ(answer, 1);
    // Indexed names refuse numbers outside 0 to 63 with an empty text and answer 0.
    EXPECT_EQ(plugin.text(kVstGetProgramNameIndexed, 64, 256, &answer), "");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(plugin.text(kVstGetProgramNameIndexed, -1, 256, &answer), "");
    EXPECT_EQ(answer, 0);

    EXPECT_EQ(plugin.dispatch(kVstSetProgram, 0, 55), 1);
    EXPECT_EQ(plugin.dispatch(kVstGetProgram), 55);
    // 24 characters: the host buffer holds 23 of them.
    EXPECT_EQ(plugin.text(kVstGetProgramName), "Mono Sub Anchor < 120 H");
    // Selecting a program also loads its parameters, not just its number.
    EXPECT_EQ(plugin.get(0), 1.0f);                    // band 1 on
    EXPECT_EQ(plugin.text(kVstGetParamDisplay, 3), "SIDE");
    // Program changes clamp where indexed names refuse: 99 becomes 63 and -5 becomes 0.
    plugin.dispatch(kVstSetProgram, 0, 99);
    EXPECT_EQ(plugin.dispatch(kVstGetProgram), 63);
    plugin.dispatch(kVstSetProgram, 0, -5);
    EXPECT_EQ(plugin.dispatch(kVstGetProgram), 0);
}

TEST(HostDispatcher, EditorRectangle)
{
    HostInstance plugin;
    // The request takes the address of a pointer, and the plug-in stores the address of its own
    // rectangle there; the host doesn't allocate one.
    VstRect* rect = nullptr;
    EXPECT_EQ(plugin.dispatch(kVstEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 760);
    EXPECT_EQ(rect->right, 1240);
}

TEST(HostParameters, SetAndGetThroughTheRecord)
{
    HostInstance plugin;
    plugin.set(5, 0.5f);
    EXPECT_EQ(plugin.get(5), 0.5f);
    EXPECT_EQ(plugin.text(kVstGetParamDisplay, 5), "632 Hz");
    // NaN is stored as 0 and values above 1 are clamped to 1, so a bad automation value can't
    // reach the filters unchanged.
    plugin.set(7, NAN);
    EXPECT_EQ(plugin.get(7), 0.0f);
    plugin.set(6, 1.7f);
    EXPECT_EQ(plugin.get(6), 1.0f);
    // Writes outside 0 to 89 must leave all parameters alone, and reads there return 0.
    const std::vector<float> before = plugin.params();
    plugin.set(90, 0.3f);
    plugin.set(-1, 0.3f);
    EXPECT_EQ(plugin.params(), before);
    EXPECT_EQ(plugin.get(90), 0.0f);
    EXPECT_EQ(plugin.get(-1), 0.0f);
}

TEST(HostChunk, NewInstanceChunkAndRoundTripBitForBit)
{
    HostInstance source;
    const std::string fresh = source.chunk();
    // The chunk is text: a version tag, the program number and the parameter values, each followed
    // by a comma. Nine significant digits, as in 0.200000003 for 0.2f, are enough to restore any
    // float exactly.
    EXPECT_EQ(fresh.rfind("OEQ1:0:0,0,0,0,0.200000003,", 0), 0u) << fresh;

    // Selected before the values are set, because a program change would overwrite them.
    source.dispatch(kVstSetProgram, 0, 17);
    // Values that need all nine digits, and a few odd ones.
    for (int i = 0; i < 90; ++i) source.set(i, std::fmod(0.1234567f * (i + 1) + 1e-7f * i, 1.0f));
    source.set(3, 1e-5f);
    source.set(4, 1.0f);
    const std::string saved = source.chunk();
    // Read back through the record, so the comparison covers only saving and restoring, not what
    // setParameter does to its input.
    const std::vector<float> expected = source.params();

    HostInstance target;
    EXPECT_EQ(target.setChunk(saved), 1);
    EXPECT_EQ(target.dispatch(kVstGetProgram), 17);
    const std::vector<float> restored = target.params();
    for (int i = 0; i < 90; ++i) EXPECT_EQ(bitsOf(restored[i]), bitsOf(expected[i])) << "param " << i;
    // Saving the restored state must give the same text again, which also covers the program
    // number.
    EXPECT_EQ(target.chunk(), saved);
}

TEST(HostChunk, RefusedChunksChangeNothing)
{
    HostInstance plugin;
    // A program and a value that differ from a new instance, so a refused chunk that reset the
    // state would be noticed.
    plugin.dispatch(kVstSetProgram, 0, 9);
    plugin.set(16, 0.3f);
    const std::string good = plugin.chunk();
    const std::vector<float> before = plugin.params();

    std::string trailingZero = good;
    // The string counts the zero byte in its size, so the chunk is one byte too long although it
    // would print the same.
    trailingZero.push_back('\0');
    // The chunk ends in a comma, so the search starts one character before it and finds the comma
    // after value 89. Everything up to there is kept, which drops only the last value.
    const std::string first89 = good.substr(0, good.rfind(',', good.size() - 2) + 1);
    // Just above 1: setParameter would clamp this value, but a chunk holding it is refused as a
    // whole.
    const std::string lastValueBad = first89 + "1.0000001,";
    std::string tooLong(16385, '0');
    // Replaces seven characters with seven, so the length stays 16385 behind a header that looks
    // valid.
    tooLong.replace(0, 7, "OEQ1:0:");
    // Searching from position 5 skips the colon after the tag and finds the one after the program
    // number. The entries with 64 and -1 therefore keep the good values and differ only in a
    // program number just outside 0 to 63.
    const std::string refused[] = {
        "", "OEQ1:", "OEQ2:0:0,", "OEQ1:64:" + good.substr(good.find(':', 5) + 1),
        "OEQ1:-1:" + good.substr(good.find(':', 5) + 1), trailingZero, lastValueBad, tooLong,
        good + "0,", first89,
    };
    for (const std::string& chunk : refused) {
        EXPECT_EQ(plugin.setChunk(chunk), 0) << chunk.substr(0, 60);
        EXPECT_EQ(plugin.params(), before);
        EXPECT_EQ(plugin.dispatch(kVstGetProgram), 9);
    }
    // Missing data and a negative length are refused before any text could be parsed.
    EXPECT_EQ(plugin.dispatch(kVstSetChunk, 0, 100, nullptr), 0);
    EXPECT_EQ(plugin.dispatch(kVstSetChunk, 0, -1, const_cast<char*>(good.data())), 0);
    EXPECT_EQ(plugin.chunk(), good);
}

TEST(HostInstances, TwoInstancesAreIndependent)
{
    HostInstance a;
    HostInstance b;
    ASSERT_NE(a.effect, b.effect);
    EXPECT_NE(a.effect->object, b.effect->object);
    a.dispatch(kVstSetProgram, 0, 3);
    a.set(82, 0.9f);
    EXPECT_EQ(b.dispatch(kVstGetProgram), 0);
    EXPECT_EQ(b.get(82), 0.5f);
    // Closing one instance must not take away anything the other still uses.
    a.close();
    EXPECT_EQ(b.text(kVstGetEffectName), "OrvaneEQ");
    EXPECT_EQ(b.get(82), 0.5f);
}

TEST(HostInstances, CallsAfterCloseFindNoInstance)
{
    HostInstance plugin;
    // The record itself is still read after the close; only its link to the instance is gone.
    VstEffectRecord* e = plugin.effect;
    EXPECT_EQ(plugin.close(), 1);
    EXPECT_EQ(e->object, nullptr);
    EXPECT_EQ(e->user, nullptr);
    // An open instance answers 1000 here, so 0 shows that the call no longer reaches one.
    EXPECT_EQ(e->dispatcher(e, kVstGetVendorVersion, 0, 0, nullptr, 0), 0);
    char buffer[32] = "unchanged";
    EXPECT_EQ(e->dispatcher(e, kVstGetEffectName, 0, 0, buffer, 0), 0);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(e->getParameter(e, 0), 0.0f);
    e->setParameter(e, 0, 1.0f);
    // The output starts at -1 so that a call that wrote silence or copied the input would be
    // noticed.
    std::vector<float> in(64, 0.5f), out(64, -1.0f);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    e->processReplacing(e, ins, outs, 64);
    EXPECT_EQ(out[0], -1.0f);
    // Closing again, or closing without a record, still counts as success.
    EXPECT_EQ(e->dispatcher(e, kVstClose, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(e->dispatcher(nullptr, kVstClose, 0, 0, nullptr, 0), 1);
}

TEST(HostAudio, BlocksOfManySizesComeOutFinite)
{
    HostInstance plugin;
    // No block size is announced here, so processing has to cope with up to 4096 frames without
    // that call.
    plugin.dispatch(kVstSetSampleRate, 0, 0, nullptr, 44100.0f);
    plugin.dispatch(kVstMainsChanged, 0, 1);
    for (int frames : {1, 7, 64, 512, 4096}) {
        std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
        for (int i = 0; i < frames; ++i) {
            inL[i] = std::sin(0.05f * i);
            inR[i] = std::cos(0.03f * i);
        }
        plugin.process(inL, inR, outL, outR);
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << frames;
        }
    }
}

// A host that hands over pointers it does not own: the request is answered 0,
// the shield logs it, and audio passes through from then on.
TEST(HostShield, InvalidHostPointersAreSurvived)
{
    // The shield's log is written below the application data folder, so without one there is
    // nothing to read back.
    if (gAppData.empty()) GTEST_SKIP() << "needs --appdata";
#if defined(ORVANE_SANITIZED)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    // Not null, so null checks let it pass, but it lies in a page that is never mapped, so
    // touching it faults.
    void* const invalid = reinterpret_cast<void*>(static_cast<uintptr_t>(16));
    // The value matters only for set chunk, where it is the length of the data the host claims to
    // pass.
    const struct { int32_t opcode; intptr_t value; const char* what; } requests[] = {
        {kVstGetEffectName, 0, "effect name"},
        {kVstGetParamDisplay, 0, "parameter display"},
        {kVstGetChunk, 0, "get chunk"},
        {kVstSetChunk, 400, "set chunk"},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.what);
        // A new instance for each request, because a fault leaves an instance passing audio
        // through from then on.
        HostInstance plugin;
        // Program 0 is a flat setting that could hide the difference between processing and
        // passing through.
        plugin.dispatch(kVstSetProgram, 0, 1);
        const size_t before = shieldLogEntries().size();
        EXPECT_EQ(plugin.dispatch(r.opcode, 0, r.value, invalid), 0);
        const auto entries = shieldLogEntries();
        // Exactly one new entry is expected per fault; the entry is a list of lines, of which the
        // third and fourth are compared.
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(entries.back()[2], "  Component: VSTDispatcher");
        EXPECT_EQ(entries.back()[3], "  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)");
        std::vector<float> inL(256), inR(256), outL(256), outR(256);
        for (int i = 0; i < 256; ++i) {
            inL[i] = 0.001f * i;
            inR[i] = -0.002f * i;
        }
        plugin.process(inL, inR, outL, outR);
        // Exact equality, with no tolerance: the samples must be copied, not processed.
        EXPECT_EQ(outL, inL);
        EXPECT_EQ(outR, inR);
        // The instance still answers valid requests after the fault; only its audio processing is
        // bypassed.
        EXPECT_EQ(plugin.text(kVstGetEffectName), "OrvaneEQ");
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string path;
    // Runs after InitGoogleTest, which removes its own flags from the arguments. The options
    // marked false may be left out, and the tests that need them then skip that work.
    if (!readTestOptions(argc, argv,
                         {{"--plugin", &path, "<OrvaneEQ module>"},
                          {"--write-reference", &gWriteReference, "<file>", false},
                          {"--compare-reference", &gCompareReference, "<file>", false},
                          {"--appdata", &gAppData, "<folder>", false}}))
        return 2;
    if (!gAppData.empty()) {
        // Done before the module is loaded, so the plug-in sees the test folder from the start.
        useAppDataFolder(gAppData);
        std::remove(shieldLogFile().c_str()); // each run reads only its own entries
    }
    std::string error;
    if (!openPluginModule(path, gPlugin, error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
        // Exit code 2 marks a setup problem, as opposed to the 1 that failed tests return.
        return 2;
    }
    return RUN_ALL_TESTS();
}
