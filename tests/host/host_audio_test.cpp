// Audio through the record: no allocation, no non-finite or subnormal output
// across rates and block sizes, and a reference render that the Windows build
// must reproduce.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/allocation_counter.h"
#include "host/host_fixture.h"

using namespace orvane;

// Both paths stay empty unless main() in host_test.cpp fills them from the command line. An empty
// path skips that half of ReferenceRenderAgreesAcrossBuilds, so a plain run only checks that the
// render is finite.
std::string gWriteReference;   // --write-reference FILE
std::string gCompareReference; // --compare-reference FILE

namespace {

// Deterministic across platforms: integer noise, no transcendental functions.
struct NoiseSource {
    uint32_t state;
    float next()
    {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so one seed gives the same sequence
        // on every platform.
        state = state * 1664525u + 1013904223u;
        // Reading the state as signed and scaling by 2^-31 gives values from -1 to 1; the largest
        // integers round up to exactly 1.0f.
        return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

// Bursts of noise at several levels, separated by silence in which tails decay.
void fillTestSignal(std::vector<float>& l, std::vector<float>& r, size_t frames, uint32_t seed)
{
    NoiseSource n{seed};
    l.resize(frames);
    r.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        // Each level lasts 2048 frames and the pattern repeats after 8192: frame 5000 gives 5000 /
        // 2048 = 2, the silent phase.
        const size_t phase = (i / 2048) % 4;
        const float level = phase == 0 ? 0.9f : phase == 1 ? 0.05f : phase == 2 ? 0.0f : 0.3f;
        // Three draws are made per frame, in silence too, so the noise at a frame depends only on
        // the seed and the frame number. One draw per statement also keeps their order fixed. The
        // shared part makes left and right correlated, and the opposite signs below add a side
        // signal.
        const float common = n.next();
        l[i] = level * (0.7f * common + 0.3f * n.next());
        r[i] = level * (0.7f * common - 0.3f * n.next());
    }
}

// Every band on, dynamic where it can be, NAT 2X, TUBE, MATCH: the heaviest path.
void setHeavyConfiguration(HostInstance& plugin)
{
    // Each band owns ten consecutive parameters, so bands 0 to 7 cover 0 to 79; base + 1 keeps its
    // default.
    for (int b = 0; b < 8; ++b) {
        const int base = 10 * b;
        plugin.set(base + 0, 1.0f);                              // on
        // Normalised steps of 1/6: bands 0 to 6 run from 0 to 1 and band 7 starts again at 0.
        plugin.set(base + 2, (b % 7) / 6.0f);                    // every shape
        plugin.set(base + 3, (b % 5) * 0.25f);                   // every route
        plugin.set(base + 4, (b % 6) / 5.0f);                    // every slope
        plugin.set(base + 5, 0.1f + 0.11f * b);                  // 40 Hz .. 12 kHz
        plugin.set(base + 6, b % 2 ? 0.8f : 0.25f);              // +14.4 / -12 dB
        plugin.set(base + 7, 0.3f + 0.08f * b);                  // Q
        plugin.set(base + 8, b % 2 ? 0.1f : 0.9f);               // dyn -9.6 / +9.6 dB
        plugin.set(base + 9, 0.5f);                              // thresh -24 dB
    }
    plugin.set(83, 1.0f); // TUBE
    plugin.set(84, 1.0f); // MATCH
    plugin.set(88, 1.0f); // NAT 2X
    plugin.set(89, 1.0f); // TIGHT
    plugin.set(81, 0.7f); // mix
}

// The limit is the smallest normal float. Exact zero is allowed, since silence must not count as
// subnormal.
bool isBadSample(float v) { return !std::isfinite(v) || (v != 0.0f && std::fabs(v) < 1.17549435e-38f); }

TEST(HostAudio, AllocationCounterSeesTheModulesAllocations)
{
    // Without this test a count of zero below could just mean that the counter misses the module's
    // allocations.
    if (!allocationCountingAvailable()) GTEST_SKIP() << "no allocation counting in this build";
    HostInstance plugin;
    startCountingAllocations();
    plugin.chunk(); // builds a new text inside the plug-in
    EXPECT_GT(stopCountingAllocations(), 0);
}

TEST(HostAudio, NoAllocationNoNonFiniteNoSubnormalAcrossRatesAndBlocks)
{
    const float rates[] = {8000.5f, 11025.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f};
    const int blocks[] = {1, 2, 3, 16, 64, 100, 512, 1000, 4096, 16384};
    std::vector<float> inL, inR;
    // Twice the largest block: a start offset of at most 16383 plus 16384 frames ends inside the
    // 32768 available.
    fillTestSignal(inL, inR, 16384 * 2, 7);
    std::vector<float> outL(16384), outR(16384);
    for (float rate : rates) {
        HostInstance plugin;
        // Rate and largest block size are announced before the plug-in is switched on, and all of
        // the setup happens outside the counted region.
        plugin.dispatch(kVstSetSampleRate, 0, 0, nullptr, rate);
        plugin.dispatch(kVstSetBlockSize, 0, 16384);
        plugin.dispatch(kVstMainsChanged, 0, 1);
        setHeavyConfiguration(plugin);
        float* out[2] = {outL.data(), outR.data()};
        long allocations = 0;
        for (int frames : blocks) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                // The offset moves with repeat and block size so that the blocks see different
                // input: 1000 frames at repeat 2 start at (15838 + 1000) % 16384 = 454.
                const size_t at = static_cast<size_t>((repeat * 7919 + frames) % 16384);
                float* in[2] = {inL.data() + at, inR.data() + at};
                // Only the processing call is bracketed, so allocations made by the checks or by
                // parameter changes are not charged to it.
                if (allocationCountingAvailable()) startCountingAllocations();
                plugin.effect->processReplacing(plugin.effect, in, out, frames);
                if (allocationCountingAvailable()) allocations += stopCountingAllocations();
                for (int i = 0; i < frames; ++i) {
                    ASSERT_FALSE(isBadSample(outL[i]) || isBadSample(outR[i]))
                        << "rate " << rate << " block " << frames << " sample " << i;
                }
            }
            // Of the block sizes only 1 and 3 are odd, so NAT 2X goes off, on, off, on and then
            // stays on from 16 frames upwards.
            plugin.set(88, frames % 2 ? 0.0f : 1.0f); // switch NAT 2X between blocks
        }
        EXPECT_EQ(allocations, 0) << "rate " << rate;
    }
    if (!allocationCountingAvailable()) std::printf("(allocation counting is not available here)\n");
}

// A few presets, one after the other, on the same deterministic signal.
std::vector<float> renderReference()
{
    // One instance renders all the programs, so filter state and tails carry over from one to the
    // next. Changing the order or the list changes the reference.
    HostInstance plugin;
    plugin.dispatch(kVstSetSampleRate, 0, 0, nullptr, 44100.0f);
    plugin.dispatch(kVstSetBlockSize, 0, 512);
    plugin.dispatch(kVstMainsChanged, 0, 1);
    std::vector<float> inL, inR;
    fillTestSignal(inL, inR, 44100, 11);
    std::vector<float> outL(512), outR(512), rendered;
    for (int program : {1, 2, 6, 24, 30, 35, 55, 58, 61, 63}) {
        plugin.dispatch(kVstSetProgram, 0, program);
        // Set after the program change, because selecting a program loads its own parameter
        // values.
        if (program == 30) plugin.set(84, 1.0f); // MATCH
        if (program == 58) plugin.set(88, 0.0f); // ZERO
        // Only whole blocks are rendered: 44100 frames give 86 blocks, and the last 68 frames are
        // left out.
        for (size_t at = 0; at + 512 <= inL.size(); at += 512) {
            float* in[2] = {inL.data() + at, inR.data() + at};
            float* out[2] = {outL.data(), outR.data()};
            plugin.effect->processReplacing(plugin.effect, in, out, 512);
            for (int i = 0; i < 512; ++i) {
                rendered.push_back(outL[i]);
                rendered.push_back(outR[i]);
            }
        }
    }
    return rendered;
}

TEST(HostAudio, ReferenceRenderAgreesAcrossBuilds)
{
    const std::vector<float> rendered = renderReference();
    for (float v : rendered) ASSERT_TRUE(std::isfinite(v));
    // The file holds raw interleaved floats with no header, so it is only readable where float
    // layout and byte order match.
    if (!gWriteReference.empty()) {
        FILE* f = std::fopen(gWriteReference.c_str(), "wb");
        ASSERT_NE(f, nullptr) << gWriteReference;
        ASSERT_EQ(std::fwrite(rendered.data(), sizeof(float), rendered.size(), f), rendered.size());
        std::fclose(f);
    }
    if (!gCompareReference.empty()) {
        FILE* f = std::fopen(gCompareReference.c_str(), "rb");
        ASSERT_NE(f, nullptr) << gCompareReference;
        // One element more than expected, so that a reference file that is too long shows up as a
        // wrong count instead of being cut silently.
        std::vector<float> reference(rendered.size() + 1);
        const size_t n = std::fread(reference.data(), sizeof(float), reference.size(), f);
        std::fclose(f);
        ASSERT_EQ(n, rendered.size());
        double worst = 0.0;
        for (size_t i = 0; i < n; ++i)
            worst = std::fmax(worst, std::fabs(static_cast<double>(reference[i]) - rendered[i]));
        std::printf("largest difference from the reference: %.3g\n", worst);
        // An absolute limit on the worst single sample, which leaves room for rounding differences
        // between compilers but not for a different filter result.
        EXPECT_LE(worst, 1e-5);
    }
}

} // namespace
