// The shield's parts inside one process: exception names, the log entry's
// text and its busy flag, the guard catching faults in guarded code and
// passing every other fault on to the handler that was there before, and
// resuming after a trip.
#include <gtest/gtest.h>

#include <setjmp.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "dsp/float_mode.h"
#include "platform/platform.h"
#include "shield/exception_names.h"
#include "plugin/guarded_entry.h"
#include "plugin/writer_scope.h"
#include "shield/guard.h"
#include "shield/host_shield.h"
#include "shield/shield_log.h"
#include "sanitizer_build.h"
#include "test_folder.h"
#include "test_instance.h"

using namespace orvane;

namespace {

TEST(ShieldNames, KnownCodesAndTheRest)
{
    const struct { uint32_t code; const char* name; } cases[] = {
        {0xC0000005u, "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)"},
        {0xC0000094u, "0xC0000094 (INT_DIVIDE_BY_ZERO)"},
        {0xC00000FDu, "0xC00000FD (STACK_OVERFLOW)"},
        {0xC000001Du, "0xC000001D (ILLEGAL_INSTRUCTION)"},
        {0xE06D7363u, "0xE06D7363 (CPP_EXCEPTION)"},
        {0x80000004u, "0x80000004 (SINGLE_STEP)"},
        {0xC0000096u, "0xC0000096 (PRIV_INSTRUCTION)"},
        {0x40010005u, "UNKNOWN_EXCEPTION"}, // a debugger control event
        {0u, "UNKNOWN_EXCEPTION"},
    };
    for (const auto& c : cases) EXPECT_STREQ(exceptionName(c.code), c.name) << std::hex << c.code;
}

TEST(ShieldLogText, SevenLinesAndAnEmptyOne)
{
    char text[kShieldEntryCapacity];
    const unsigned n = formatShieldEntry(FaultRecord{0xC0000094u, 0x7FF6A1B2C3D4ull, 4660}, "SetParameter",
                                         "2026-12-20 10:11:12", text);
    const std::string nl = kTextNewline;
    const std::string expected = "[2026-12-20 10:11:12] [ORVANE HOST SHIELD ACTIVE]" + nl
        + "  Plugin:    OrvaneEQ" + nl + "  Component: SetParameter" + nl
        + "  Exception: 0xC0000094 (INT_DIVIDE_BY_ZERO)" + nl + "  Address:   0x00007FF6A1B2C3D4" + nl
        + "  Thread ID: 4660 (0x1234)" + nl
        + "  Action:    DAW SHIELDED. Auto-bypassed cleanly without host crash." + nl + nl;
    EXPECT_EQ(std::string(text, n), expected);
    formatShieldEntry(FaultRecord{1, 0, 0}, nullptr, "t", text);
    EXPECT_NE(std::string(text).find("  Component: Unknown"), std::string::npos);
    EXPECT_NE(std::string(text).find("  Address:   0x0000000000000000"), std::string::npos);
    EXPECT_NE(std::string(text).find("  Thread ID: 0 (0x0)"), std::string::npos);
}

TEST(ShieldLogFile, AppendsEntriesUnlessAnotherWriterIsBusy)
{
    TestFolder folder;
    char path[kMaxPath];
    ASSERT_TRUE(shieldLogPath(path, sizeof path));
    EXPECT_EQ(std::string(path), folder.path + "/OrvaneAudio/CrashReports/host_shield_log.txt");
    writeShieldLog(FaultRecord{0xC0000005u, 0x1000, 7}, "VSTDispatcher");
    writeShieldLog(FaultRecord{0xC0000094u, 0x2000, 7}, "ProcessReplacing");
    std::string log;
    ASSERT_TRUE(readWholeFile(path, log));
    EXPECT_EQ(std::count(log.begin(), log.end(), '['), 4); // two first lines of two brackets each
    shieldLogBusyFlag().store(1);
    writeShieldLog(FaultRecord{0xC0000005u, 0x3000, 7}, "SetParameter");
    shieldLogBusyFlag().store(0);
    std::string after;
    ASSERT_TRUE(readWholeFile(path, after));
    EXPECT_EQ(after, log);
}

TEST(ShieldLogFile, MissingParentFoldersAreCreated)
{
    TestFolder folder;
    const std::string config = folder.path + "/not/yet";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    writeShieldLog(FaultRecord{0xC0000005u, 0x1000, 7}, "VSTDispatcher");
    std::string log;
    ASSERT_TRUE(readWholeFile(config + "/OrvaneAudio/CrashReports/host_shield_log.txt", log));
    EXPECT_NE(log.find("  Component: VSTDispatcher"), std::string::npos);
    struct stat st{};
    ASSERT_EQ(stat((config + "/OrvaneAudio/CrashReports").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ShieldLogFile, WithoutAnAppDataFolderNothingIsWritten)
{
    TestFolder folder;
    folder.unsetAppData();
    char path[kMaxPath];
    EXPECT_FALSE(shieldLogPath(path, sizeof path));
    writeShieldLog(FaultRecord{0xC0000005u, 0x1000, 7}, "VSTDispatcher"); // silently nothing
    EXPECT_EQ(shieldLogBusyFlag().load(), 0);
}

volatile int gZero = 0;
volatile int gSeven = 7;
volatile int* volatile gNowhere = nullptr;

__attribute__((noinline, no_sanitize("undefined"))) void divideByZero() { gZero = gSeven / gZero; }
__attribute__((noinline, no_sanitize("undefined"))) void writeToNowhere() { *gNowhere = 1; }


struct GuardFixture : ::testing::Test {
    TestFolder folder; // the faults below are logged here
    TestInstance plugin; // keeps the fault handlers installed
    void SetUp() override
    {
        if (kSanitized) GTEST_SKIP() << "sanitizers own the fault signals";
    }
};

TEST_F(GuardFixture, FaultsAndEscapingExceptionsInGuardedCodeAreCaught)
{
    EXPECT_TRUE(runGuarded("VSTDispatcher", [] {}));
    EXPECT_FALSE(runGuarded("VSTDispatcher", [] { writeToNowhere(); }));
    EXPECT_FALSE(runGuarded("SetParameter", [] { divideByZero(); }));
    EXPECT_FALSE(runGuarded("ProcessReplacing", [] { throw std::runtime_error("escaped"); }));
    EXPECT_FALSE(runGuarded("ProcessReplacing", [] { __builtin_trap(); }));
    // An inner guard catches its own fault; the outer one finishes normally.
    bool inner = true;
    EXPECT_TRUE(runGuarded("VSTDispatcher", [&] { inner = runGuarded("WndProc", [] { writeToNowhere(); }); }));
    EXPECT_FALSE(inner);

    std::string log;
    ASSERT_TRUE(readWholeFile(folder.path + "/OrvaneAudio/CrashReports/host_shield_log.txt", log));
    for (const char* line : {"  Component: VSTDispatcher\n  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)",
                             "  Component: SetParameter\n  Exception: 0xC0000094 (INT_DIVIDE_BY_ZERO)",
                             "  Component: ProcessReplacing\n  Exception: 0xE06D7363 (CPP_EXCEPTION)",
                             "  Component: ProcessReplacing\n  Exception: 0xC000001D (ILLEGAL_INSTRUCTION)",
                             "  Component: WndProc\n  Exception: 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(GuardFixture, AFaultInsideTheLogWriterEndsTheWriteAndFreesTheLog)
{
    // A component text the writer cannot read faults while the entry is
    // formatted: the writer's own guard catches it and the busy flag is free.
    const char* unreadable = reinterpret_cast<const char*>(static_cast<uintptr_t>(16));
    const std::string path = folder.path + "/OrvaneAudio/CrashReports/host_shield_log.txt";
    writeShieldLog(FaultRecord{0xC0000005u, 0x1000, 7}, "VSTDispatcher");
    std::string before;
    ASSERT_TRUE(readWholeFile(path, before));
    writeShieldLog(FaultRecord{0xC0000005u, 0x2000, 7}, unreadable);
    EXPECT_EQ(shieldLogBusyFlag().load(), 0);
    std::string after;
    ASSERT_TRUE(readWholeFile(path, after));
    EXPECT_EQ(after, before);
    // A fault in guarded work whose log write faults too is still answered.
    EXPECT_FALSE(runGuarded(unreadable, [] { writeToNowhere(); }));
    EXPECT_EQ(shieldLogBusyFlag().load(), 0);
    writeShieldLog(FaultRecord{0xC0000094u, 0x3000, 7}, "SetParameter");
    ASSERT_TRUE(readWholeFile(path, after));
    EXPECT_NE(after.find("  Component: SetParameter"), std::string::npos);
}

TEST_F(GuardFixture, AThreadsFirstGuardTakesAnAlternateStackMappedAhead)
{
    const int prepared = pooledGuardStacks();
    ASSERT_GT(prepared, 0); // the instance's making filled the pool
    bool hadNone = false, hasOne = false, caught = false;
    int left = -1;
    std::thread audio([&] {
        stack_t before{};
        sigaltstack(nullptr, &before);
        hadNone = (before.ss_flags & SS_DISABLE) != 0;
        EXPECT_TRUE(runGuarded("ProcessReplacing", [] {}));
        left = pooledGuardStacks();
        stack_t after{};
        sigaltstack(nullptr, &after);
        hasOne = !(after.ss_flags & SS_DISABLE) && after.ss_size >= 64 * 1024;
        caught = !runGuarded("ProcessReplacing", [] { writeToNowhere(); });
    });
    audio.join();
    EXPECT_TRUE(hadNone);
    EXPECT_TRUE(hasOne);
    EXPECT_TRUE(caught);
    EXPECT_EQ(left, prepared - 1); // taken from the pool, nothing mapped on the thread
    TestInstance another;          // the next instance fills it again
    EXPECT_EQ(pooledGuardStacks(), prepared);
}

TEST_F(GuardFixture, FloatModeIsRestoredAfterAFault)
{
    const FloatControlWord before = readFloatControl();
    EXPECT_FALSE(runGuarded("ProcessReplacing", [] {
        FloatModeScope scope; // its destructor is skipped by the fault
        writeToNowhere();
    }));
    EXPECT_EQ(readFloatControl(), before);
}

TEST_F(GuardFixture, TrippedInstanceReleasesItsWriterLockAndResumes)
{
    EXPECT_FALSE(runInstanceGuarded(*plugin, "SetParameter", [&] {
        WriterScope scope(*plugin);
        divideByZero();
    }));
    tripShield(*plugin);
    EXPECT_TRUE(plugin->shieldTripped.load());
    // The lock is free again: another thread can take it.
    std::thread other([&] { WriterScope scope(*plugin); });
    other.join();

    std::vector<float> in(64, 0.25f), out(64, 0.0f);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    plugin->effect->processReplacing(plugin->effect, ins, outs, 64);
    EXPECT_EQ(out, in);
    resumeProcessing(*plugin);
    EXPECT_FALSE(plugin->shieldTripped.load());
    plugin->effect->processReplacing(plugin->effect, ins, outs, 64);
    EXPECT_NE(out, in); // processed again: program 0 runs NAT 2X, which delays the signal
}

// A guarded entry that holds the writer lock calls the host, and the host
// re-enters another guarded entry that faults while holding the lock deeper:
// the fault gives the lock back to the outer entry's depth, not to nothing.
TEST_F(GuardFixture, NestedFaultKeepsTheOuterEntrysHold)
{
    bool outerFinished = false;
    EXPECT_TRUE(runInstanceGuarded(*plugin, "VSTDispatcher", [&] {
        WriterScope outer(*plugin);
        EXPECT_FALSE(runInstanceGuarded(*plugin, "SetParameter", [&] {
            WriterScope inner(*plugin);
            WriterScope deeper(*plugin);
            divideByZero();
        }));
        EXPECT_EQ(writerDepthOnEntry(*plugin), 1);
        outerFinished = true;
    }));
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(writerDepthOnEntry(*plugin), 0);
    std::thread other([&] { WriterScope scope(*plugin); }); // free, and owned by nobody
    other.join();
}

// A host's own handler, installed before the plug-in's.
sigjmp_buf gHostJump;
volatile int gHostCalls = 0;
void hostHandler(int, siginfo_t*, void*)
{
    ++gHostCalls;
    siglongjmp(gHostJump, 1);
}

TEST(GuardChaining, FaultsOutsideGuardsGoToTheHandlerThatWasThereBefore)
{
    if (kSanitized) GTEST_SKIP() << "sanitizers own the fault signals";
    struct sigaction host{}, original{};
    host.sa_sigaction = hostHandler;
    host.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&host.sa_mask);
    sigaction(SIGSEGV, &host, &original);
    gHostCalls = 0;
    {
        TestFolder folder;
        TestInstance plugin; // installs the plug-in's handlers over the host's
        if (sigsetjmp(gHostJump, 1) == 0) writeToNowhere(); // not in a guard
        EXPECT_EQ(gHostCalls, 1);
        if (sigsetjmp(gHostJump, 1) == 0) raise(SIGSEGV); // sent, not a fault
        EXPECT_EQ(gHostCalls, 2);
        EXPECT_FALSE(runGuarded("VSTDispatcher", [] { writeToNowhere(); }));
        EXPECT_EQ(gHostCalls, 2); // the plug-in's own fault stays with the plug-in
    }
    // With the last instance gone, the host's handler is back in place.
    struct sigaction now{};
    sigaction(SIGSEGV, nullptr, &now);
    EXPECT_EQ(now.sa_sigaction, hostHandler);
    sigaction(SIGSEGV, &original, nullptr);
}

} // namespace
