// The host shield, driven through the record of the fault-injecting test
// build: every fault kind in every guarded entry is caught, logged with the
// exact lines, and answered neutrally; the block that faulted and every later
// block pass through; the other instances and the other requests go on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/host_fixture.h"
#include "host/test_environment.h"

using namespace orvane;

PluginModule gPlugin;

intptr_t testHostCallback(VstEffectRecord*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

namespace {

using ArmFault = void (*)(const void* record, int entry, int kind);
using HoldLog = void (*)(int hold);
// Both are filled in by main from symbols of the loaded module. It refuses to run the tests
// without them, so no test checks for null.
ArmFault gArm = nullptr;
HoldLog gHold = nullptr;

enum Entry { kDispatcher = 0, kProcess = 1, kSetParameter = 2 };
// The values go into the module as plain ints through gArm, so an enumerator can't be renumbered
// on this side alone.
enum Kind { kAccessViolation = 1, kIntDivide = 2, kIllegal = 3, kStackOverflow = 4, kCpp = 5, kSystemHandled = 6 };

const char* componentOf(int entry)
{
    return entry == kDispatcher ? "VSTDispatcher" : entry == kProcess ? "ProcessReplacing" : "SetParameter";
}

const char* exceptionOf(int kind)
{
    switch (kind) {
    case kAccessViolation: return "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)";
    case kIntDivide: return "0xC0000094 (INT_DIVIDE_BY_ZERO)";
    case kIllegal: return "0xC000001D (ILLEGAL_INSTRUCTION)";
    case kStackOverflow: return "0xC00000FD (STACK_OVERFLOW)";
    default: return "0xE06D7363 (CPP_EXCEPTION)";
    }
}

// The outputs start at 7.0, far outside the input's range, so an entry that writes nothing can't
// be mistaken for one that passes the input through. The left input stays within plus or minus
// `seed`, and the right one differs from it, so swapped channels would show. With seed 0.25, frame
// 0 gives (0 - 50) / 50 * 0.25 = -0.25 on the left and 0.125 + 0.01 = 0.135 on the right.
struct Block {
    std::vector<float> inL, inR, outL, outR;
    explicit Block(int frames, float seed = 0.25f) : inL(frames), inR(frames), outL(frames, 7.0f), outR(frames, 7.0f)
    {
        for (int i = 0; i < frames; ++i) {
            inL[i] = seed * static_cast<float>((i * 37) % 101 - 50) / 50.0f;
            inR[i] = -0.5f * inL[i] + 0.01f;
        }
    }
};

// Runs the entry the fault was armed for, the way a host calls it.
intptr_t callEntry(HostInstance& plugin, int entry, Block& block)
{
    // Only the dispatcher has an answer to check. The other two return a filler 0, so their effect
    // is read from the block or from plugin.get.
    switch (entry) {
    case kDispatcher: return plugin.dispatch(kVstGetVendorVersion);
    case kProcess: plugin.process(block.inL, block.inR, block.outL, block.outR); return 0;
    default: plugin.set(6, 0.9f); return 0;
    }
}

// Reads and parses the log file again on each call. Tests in a run share that file, so they
// compare with a count taken beforehand.
size_t entryCount() { return shieldLogEntries().size(); }

TEST(ShieldFaults, EveryKindInEveryEntryIsCaughtLoggedAndPassedThrough)
{
    for (int entry : {kDispatcher, kProcess, kSetParameter})
        for (int kind : {kAccessViolation, kIntDivide, kIllegal, kStackOverflow, kCpp}) {
            SCOPED_TRACE(std::string(componentOf(entry)) + " / " + exceptionOf(kind));
            HostInstance plugin;
            plugin.dispatch(kVstSetProgram, 0, 1); // a preset that changes the sound
            const size_t before = entryCount();
            const float gainBefore = plugin.get(6);
            Block faulted(256);
            // Armed after the preset and the gain are set up, so that those calls don't meet the
            // fault. One arming stands for one fault: the same entries are called again below and
            // must then work.
            gArm(plugin.effect, entry, kind);
            const intptr_t answer = callEntry(plugin, entry, faulted);

            const auto entries = shieldLogEntries();
            ASSERT_EQ(entries.size(), before + 1);
            // An ASSERT, because the checks below index into the entry's lines.
            ASSERT_EQ(entries.back().size(), 7u);
            EXPECT_EQ(entries.back()[2], std::string("  Component: ") + componentOf(entry));
            EXPECT_EQ(entries.back()[3], std::string("  Exception: ") + exceptionOf(kind));
            if (entry == kDispatcher) {
                EXPECT_EQ(answer, 0);
            }
            if (entry == kProcess) {
                EXPECT_EQ(faulted.outL, faulted.inL);
                EXPECT_EQ(faulted.outR, faulted.inR);
            }
            if (entry == kSetParameter) {
                // callEntry asked for 0.9; the call that faulted must leave the old value in
                // place.
                EXPECT_EQ(plugin.get(6), gainBefore);
            }

            // Tripped: later blocks pass through unchanged, everything else works.
            Block later(512, 0.5f);
            // Checked for each entry, not just for process: a fault in the dispatcher or in
            // SetParameter bypasses the audio too.
            plugin.process(later.inL, later.inR, later.outL, later.outR);
            EXPECT_EQ(later.outL, later.inL);
            EXPECT_EQ(later.outR, later.inR);
            EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 1000);
            plugin.set(6, 0.25f);
            EXPECT_EQ(plugin.get(6), 0.25f);
            EXPECT_EQ(plugin.dispatch(kVstSetProgram, 0, 7), 1);
            EXPECT_EQ(plugin.dispatch(kVstGetProgram), 7);
            const std::string chunk = plugin.chunk();
            EXPECT_EQ(plugin.setChunk(chunk), 1);
            EXPECT_EQ(entryCount(), before + 1);
        }
}

TEST(ShieldLog, EntryHasTheExactLines)
{
    HostInstance plugin;
    gArm(plugin.effect, kSetParameter, kIntDivide);
    plugin.set(3, 0.5f);
    const std::string log = readShieldLog();
    const std::string nl = expectedNewline();
    // Finds where the last entry begins. The log ends with an empty line, so the search starts one
    // character before that final pair of newlines and meets the pair that closes the previous
    // entry. For "A\n\nB\n\n" (6 characters) it searches back from 3, finds 1 and cuts at 1 + 2 =
    // 3, leaving "B\n\n". With a single entry nothing is found and the whole log is taken.
    const size_t start = log.rfind(nl + nl, log.size() - 2 * nl.size() - 1);
    const std::string entry = log.substr(start == std::string::npos ? 0 : start + 2 * nl.size());
    const auto lines = shieldLogEntries().back();
    ASSERT_EQ(lines.size(), 7u);
    // [YYYY-MM-DD HH:MM:SS] [ORVANE HOST SHIELD ACTIVE]
    const std::string& first = lines[0];
    // 21 characters of time stamp, a space and 27 of title.
    ASSERT_EQ(first.size(), 49u) << first;
    const std::string shape = "[0000-00-00 00:00:00] [ORVANE HOST SHIELD ACTIVE]";
    // A '0' in the shape accepts any digit; every other character must match exactly.
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '0') EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(first[i]))) << first;
        else EXPECT_EQ(first[i], shape[i]) << first;
    }
    EXPECT_EQ(lines[1], "  Plugin:    OrvaneEQ");
    EXPECT_EQ(lines[2], "  Component: SetParameter");
    EXPECT_EQ(lines[3], "  Exception: 0xC0000094 (INT_DIVIDE_BY_ZERO)");
    // 15 characters up to and including "0x", then 16 upper-case hex digits, so the address is
    // padded to 64 bits.
    ASSERT_EQ(lines[4].size(), 31u) << lines[4];
    EXPECT_EQ(lines[4].substr(0, 15), "  Address:   0x");
    for (char c : lines[4].substr(15)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << lines[4];
    EXPECT_NE(lines[4].substr(15), "0000000000000000");
    unsigned long decimal = 0, hex = 0;
    ASSERT_EQ(std::sscanf(lines[5].c_str(), "  Thread ID: %lu (0x%lX)", &decimal, &hex), 2) << lines[5];
    EXPECT_EQ(decimal, hex);
    EXPECT_NE(decimal, 0ul);
    EXPECT_EQ(lines[6], "  Action:    DAW SHIELDED. Auto-bypassed cleanly without host crash.");
    // Seven lines and an empty one, each ended as text files are here.
    EXPECT_EQ(entry.size() >= 2 * nl.size() ? entry.substr(entry.size() - 2 * nl.size()) : "", nl + nl);
    size_t breaks = 0;
    // Seven line ends plus the one of the empty line make eight.
    for (size_t at = entry.find(nl); at != std::string::npos; at = entry.find(nl, at + nl.size())) ++breaks;
    EXPECT_EQ(breaks, 8u);
}

TEST(ShieldFaults, InPlaceBlockIsLeftAsItCame)
{
    HostInstance plugin;
    plugin.dispatch(kVstSetProgram, 0, 1);
    Block block(300);
    // Input and output share the buffers here, so the expected samples have to be copied before
    // the call.
    const std::vector<float> l = block.inL, r = block.inR;
    gArm(plugin.effect, kProcess, kAccessViolation);
    float* io[2] = {block.inL.data(), block.inR.data()};
    plugin.effect->processReplacing(plugin.effect, io, io, 300);
    EXPECT_EQ(block.inL, l);
    EXPECT_EQ(block.inR, r);
}

// A second overflow is a case of its own: on Windows the first one uses up the stack's guard page,
// which has to be restored before another can be caught. On POSIX systems the alternate signal
// stack belongs to a single thread, hence the second thread.
TEST(ShieldFaults, StackOverflowIsCaughtTwiceInARowAndOnASecondThread)
{
    HostInstance plugin;
    const size_t before = entryCount();
    for (int round = 0; round < 2; ++round) {
        gArm(plugin.effect, kDispatcher, kStackOverflow);
        EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 0) << round;
        EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 1000) << round;
    }
    std::thread second([&] {
        gArm(plugin.effect, kDispatcher, kStackOverflow);
        EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 0);
        gArm(plugin.effect, kProcess, kStackOverflow);
        Block block(64);
        // The dispatcher faults have already tripped this instance, so pass-through alone proves
        // little. It is the count of four entries below, two from the rounds and two from this
        // thread, that shows this fault was raised and caught as well.
        plugin.process(block.inL, block.inR, block.outL, block.outR);
        EXPECT_EQ(block.outL, block.inL);
    });
    second.join();
    const auto entries = shieldLogEntries();
    ASSERT_EQ(entries.size(), before + 4);
    for (size_t i = before; i < entries.size(); ++i)
        EXPECT_EQ(entries[i][3], "  Exception: 0xC00000FD (STACK_OVERFLOW)");
}

TEST(ShieldFaults, StackOverflowsOnAHundredShortLivedThreadsAreAllCaught)
{
    // Hosts start and end threads all the time: every one of them gets its
    // overflow caught, not just the first few dozen.
    HostInstance plugin;
    const size_t before = entryCount();
    int caught = 0;
    for (int i = 0; i < 100; ++i) {
        std::thread worker([&] {
            gArm(plugin.effect, kDispatcher, kStackOverflow);
            // A plain int is enough, as each worker is joined before the next one starts.
            if (plugin.dispatch(kVstGetVendorVersion) == 0) ++caught;
        });
        worker.join();
    }
    EXPECT_EQ(caught, 100);
    EXPECT_EQ(entryCount(), before + 100);
    EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 1000);
}

TEST(ShieldFaults, AnotherInstanceKeepsProcessing)
{
    HostInstance faulty, healthy;
    faulty.dispatch(kVstSetProgram, 0, 1);
    healthy.dispatch(kVstSetProgram, 0, 1);
    gArm(faulty.effect, kProcess, kIntDivide);
    Block a(512), b(512);
    faulty.process(a.inL, a.inR, a.outL, a.outR);
    healthy.process(b.inL, b.inR, b.outL, b.outR);
    EXPECT_EQ(a.outL, a.inL);
    // Same preset and same input as the faulty instance, so the difference comes from the fault
    // being kept to one instance.
    EXPECT_NE(b.outL, b.inL); // still equalised
    Block c(512);
    faulty.process(c.inL, c.inR, c.outL, c.outR);
    EXPECT_EQ(c.outL, c.inL);
}

TEST(ShieldLog, FaultWhileTheLogIsBusyIsHandledButNotLogged)
{
    HostInstance plugin;
    const size_t before = entryCount();
    gHold(1);
    gArm(plugin.effect, kDispatcher, kAccessViolation);
    EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 0);
    gHold(0);
    // The fault met during the hold is dropped, not queued: the count is unchanged after the
    // release, and the next fault adds one entry, not two.
    EXPECT_EQ(entryCount(), before);
    gArm(plugin.effect, kDispatcher, kAccessViolation);
    EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 0);
    EXPECT_EQ(entryCount(), before + 1);
}

// A missing file counts as size 0, and so does a failed ftell, which returns -1.
uint64_t logSize()
{
    FILE* f = std::fopen(shieldLogFile().c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

TEST(ShieldLog, StaysBoundedKeepingTheNewestWholeEntries)
{
    // Enough faults to take the log past its 1 MiB limit twice. Each time,
    // only the newest whole entries that fit in half of it are kept.
    constexpr uint64_t kLimit = 1 << 20;
    HostInstance plugin;
    uint64_t previous = logSize();
    int trims = 0;
    // A trim is noticed by the file getting smaller. The cap of 20000 only ends the loop if that
    // never happens; the check on `trims` below then fails.
    for (int i = 0; i < 20000 && trims < 2; ++i) {
        gArm(plugin.effect, kDispatcher, kIntDivide);
        ASSERT_EQ(plugin.dispatch(kVstGetVendorVersion), 0);
        const uint64_t size = logSize();
        ASSERT_LE(size, kLimit) << "after fault " << i;
        if (size < previous) {
            ++trims;
            // Whole entries rarely fill half the limit exactly, so 1024 bytes of slack are allowed
            // around 524288: 523264 to 525312.
            EXPECT_LE(size, kLimit / 2 + 1024);
            EXPECT_GE(size, kLimit / 2 - 1024);
        }
        previous = size;
    }
    EXPECT_EQ(trims, 2);
    gArm(plugin.effect, kSetParameter, kAccessViolation);
    plugin.set(3, 0.5f);
    const std::string log = readShieldLog();
    EXPECT_EQ(log.rfind("[", 0), 0u) << "the log starts with a whole entry";
    const auto entries = shieldLogEntries();
    for (const auto& entry : entries) ASSERT_EQ(entry.size(), 7u);
    EXPECT_EQ(entries.back()[2], "  Component: SetParameter");
    // The entry before the newest is still the loop's last dispatcher fault, so trimming has kept
    // the order.
    EXPECT_EQ(entries[entries.size() - 2][2], "  Component: VSTDispatcher");
    std::remove(shieldLogFile().c_str()); // the next tests read a small log
}

TEST(ShieldFaults, FaultsTheSystemHandlesItselfArePassedOn)
{
    // A fault inside the system's own code, caught by its own handler, is not
    // the plug-in's: the request is answered normally and nothing is logged.
    HostInstance plugin;
    const size_t before = entryCount();
    gArm(plugin.effect, kDispatcher, kSystemHandled);
    EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 1000);
    EXPECT_EQ(entryCount(), before);
    Block block(64);
    plugin.process(block.inL, block.inR, block.outL, block.outR);
    EXPECT_NE(block.outL, block.inL); // not tripped: still processed (NAT 2X delays it)
}

TEST(ShieldFaults, BadOutputBufferGetsNoWriteAndTheGoodOneSilence)
{
    HostInstance plugin;
    plugin.dispatch(kVstSetProgram, 0, 1);
    Block block(128);
    float* in[2] = {block.inL.data(), block.inR.data()};
    // Nothing is armed here; the fault is a real one. Address 64 is not null, so a plain null
    // check lets it through, but it lies in the lowest page, which is normally unmapped. The good
    // channel must end up silent, neither left at 7.0 nor filled with input.
    float* out[2] = {reinterpret_cast<float*>(static_cast<uintptr_t>(64)), block.outR.data()};
    plugin.effect->processReplacing(plugin.effect, in, out, 128);
    EXPECT_EQ(block.outR, std::vector<float>(128, 0.0f));
    EXPECT_EQ(plugin.dispatch(kVstGetVendorVersion), 1000);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string path, folder;
    if (!readTestOptions(argc, argv,
                         {{"--plugin", &path, "<OrvaneEQFaultTest module>"}, {"--appdata", &folder, "<empty folder>"}}))
        return 2;
    // Has to come before the log is removed, since the log's path is built from this folder, and
    // before the module is loaded, so that its code finds the environment variable already set.
    useAppDataFolder(folder);
    std::remove(shieldLogFile().c_str()); // each run reads only its own entries
    std::string error;
    if (!openPluginModule(path, gPlugin, error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    gArm = reinterpret_cast<ArmFault>(findModuleSymbol(gPlugin, "orvaneTestArmFault"));
    gHold = reinterpret_cast<HoldLog>(findModuleSymbol(gPlugin, "orvaneTestHoldShieldLog"));
    if (!gArm || !gHold) {
        std::fprintf(stderr, "%s is not the fault-injecting test build\n", path.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
