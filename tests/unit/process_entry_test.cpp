// The host's block-processing entry: missing buffers, the tripped shield's
// pass-through, signal detection and the floating-point mode around a block.
#include <gtest/gtest.h>

#include "dsp/float_mode.h"
#include "plugin/process_entry.h"
#include "plugin/programs.h"
#include "test_instance.h"

using namespace orvane;

namespace {

// Packs the channel pointers into the arrays the entry expects. A null pointer is passed on as it
// is, so a test can leave out one channel, and the same buffer may serve as input and output.
void process(TestInstance& plugin, float* inL, float* inR, float* outL, float* outR, int frames)
{
    float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    plugin->effect->processReplacing(plugin->effect, in, out, frames);
}

TEST(ProcessEntry, SignalPresenceFollowsTheInputPeak)
{
    TestInstance plugin;
    // The quiet level is not digital silence: it is a peak of 0.000005, which must still count as
    // no signal.
    std::vector<float> loud(64, 0.01f), quiet(64, 0.5e-5f), out(64);
    process(plugin, loud.data(), loud.data(), out.data(), out.data(), 64);
    EXPECT_TRUE(plugin->signalPresent.load());
    // Presence is held for a while after the last loud block. With 64 frames each, 45 quiet blocks
    // (2880 frames) keep the flag on and the 46th clears it.
    for (int block = 1; block <= 45; ++block) {
        process(plugin, quiet.data(), quiet.data(), out.data(), out.data(), 64);
        ASSERT_TRUE(plugin->signalPresent.load()) << block;
    }
    process(plugin, quiet.data(), quiet.data(), out.data(), out.data(), 64);
    EXPECT_FALSE(plugin->signalPresent.load());
    // A long quiet stretch must not bring the flag back, as a hold counter that ran past its end
    // could do. After it, one loud block is enough to set the flag.
    for (int block = 0; block < 1000; ++block)
        process(plugin, quiet.data(), quiet.data(), out.data(), out.data(), 64);
    EXPECT_FALSE(plugin->signalPresent.load());
    process(plugin, loud.data(), loud.data(), out.data(), out.data(), 64);
    EXPECT_TRUE(plugin->signalPresent.load());
}

TEST(ProcessEntry, TrippedShieldCopiesInputAndFreezesTheEngine)
{
    TestInstance plugin;
    setProgram(*plugin, 1);
    // The outputs start at 9, a value the inputs never reach, so equality below proves that every
    // frame was copied.
    std::vector<float> inL(256), inR(256), outL(256, 9.0f), outR(256, 9.0f);
    for (int i = 0; i < 256; ++i) {
        inL[i] = 0.001f * i;
        inR[i] = -0.002f * i;
    }
    plugin->shieldTripped = true;
    // The ring position stands for the engine's progress: if it has not moved after the block, the
    // engine did not write to its rings. The input peak and the signal flag must stay untouched
    // too, although the ramp is well above the quiet level.
    const uint32_t written = plugin->engine.rings.ringWrite.load();
    process(plugin, inL.data(), inR.data(), outL.data(), outR.data(), 256);
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
    EXPECT_EQ(plugin->engine.rings.ringWrite.load(), written);
    EXPECT_EQ(plugin->engine.readouts.peakInL.load(), 0.0f);
    EXPECT_FALSE(plugin->signalPresent.load());
    // Input and output are now the same memory. outL still holds the earlier copy, so it serves as
    // the reference for the unchanged buffer.
    process(plugin, inL.data(), inR.data(), inL.data(), inR.data(), 256); // in place
    EXPECT_EQ(outL, inL);
}

TEST(ProcessEntry, MissingBuffersAreResolvedOrRefused)
{
    TestInstance plugin;
    setParamNormalized(*plugin, kParamNatPhase, 0.0f); // flat and undelayed
    std::vector<float> a(32, 0.25f), b(32, -0.25f), out(32, 7.0f);
    // No second output: the right channel writes into the left buffer.
    process(plugin, a.data(), b.data(), out.data(), nullptr, 32);
    // Both channels went into one buffer and the right sample landed last, so only -0.25 remains.
    EXPECT_EQ(out, b);
    // No inputs: the engine reads the outputs, in place.
    std::vector<float> l(32, 0.5f), r(32, 0.125f);
    float* outs[2] = {l.data(), r.data()};
    plugin->effect->processReplacing(plugin->effect, nullptr, outs, 32);
    EXPECT_EQ(l, std::vector<float>(32, 0.5f));
    EXPECT_EQ(r, std::vector<float>(32, 0.5f)); // inR falls back to inL, which is outL
    // No output array, or no frames: nothing is written.
    plugin->effect->processReplacing(plugin->effect, nullptr, nullptr, 32);
    std::vector<float> untouched(8, 3.0f);
    process(plugin, a.data(), b.data(), untouched.data(), untouched.data(), 0);
    EXPECT_EQ(untouched, std::vector<float>(8, 3.0f));
}

TEST(ProcessEntry, FloatModeIsRestoredAfterEveryBlock)
{
    TestInstance plugin;
    // Taken before the first block. The calls with no frames and with no output array process
    // nothing, but must leave the same control word behind.
    const FloatControlWord before = readFloatControl();
    std::vector<float> a(16, 0.1f), out(16);
    process(plugin, a.data(), a.data(), out.data(), out.data(), 16);
    EXPECT_EQ(readFloatControl(), before);
    process(plugin, a.data(), a.data(), out.data(), out.data(), 0);
    EXPECT_EQ(readFloatControl(), before);
    plugin->effect->processReplacing(plugin->effect, nullptr, nullptr, 16);
    EXPECT_EQ(readFloatControl(), before);
}

TEST(ProcessEntry, BlocksRunWithDenormalsFlushedAndAHostsFlushModeStaysOn)
{
    if (kFlushToZeroBits == 0) GTEST_SKIP() << "no flush-to-zero control on this processor";
    TestInstance plugin;
    setProgram(*plugin, 1);
    // A denormal input reads as 0 inside the block: the output is exactly 0.
    std::vector<float> tiny(64, 1e-40f), out(64, 1.0f);
    // 1e-40 is below the smallest normal float, about 1.18e-38, so it is a denormal. The output
    // starts at 1, so the zeros must have been written by the block.
    process(plugin, tiny.data(), tiny.data(), out.data(), out.data(), 64);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));

    const FloatControlWord before = readFloatControl();
    writeFloatControl(before | kFlushToZeroBits); // a host that keeps the mode on
    std::vector<float> a(64, 0.1f);
    process(plugin, a.data(), a.data(), out.data(), out.data(), 64);
    const FloatControlWord after = readFloatControl();
    // The mode is put back before the expectation, from the copy taken above, so a failure here
    // cannot leave later tests running with flushing on.
    writeFloatControl(before);
    EXPECT_EQ(after & kFlushToZeroBits, kFlushToZeroBits);
}

} // namespace
