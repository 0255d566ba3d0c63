// The plug-in module's life in a host process, natively: loaded, used and
// unloaded again and again, as plug-in scanners and hosts do. Nothing of it
// may stay behind: no alternate signal stack pointing into the unloaded
// module, no memory that grows with every load.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "host/host_fixture.h"
#include "host/test_environment.h"

using namespace orvane;

PluginModule gPlugin; // the module of the current cycle
std::string gPath;    // --plugin

intptr_t testHostCallback(VstEffectRecord*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

namespace {

bool loadModule()
{
    std::string error;
    if (!openPluginModule(gPath, gPlugin, error)) {
        ADD_FAILURE() << "cannot load " << gPath << ": " << error;
        return false;
    }
    return true;
}

bool moduleIsMapped() { return dlopen(gPath.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// Runs `body` in a child process and answers its exit status; a crash of
// the child (the fault these tests look for) is a failure of the test, not
// of the whole test program.
int inChild(void (*body)())
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

volatile sig_atomic_t gHostSignals = 0;
void hostSignalHandler(int) { gHostSignals = gHostSignals + 1; }

// A host's own handler that asks for the alternate stack, as many do.
void installHostHandler()
{
    struct sigaction action{};
    action.sa_handler = hostSignalHandler;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

void useOnceAndUnload()
{
    if (!loadModule()) _exit(2);
    {
        HostInstance plugin;
        if (plugin.dispatch(kVstGetVendorVersion) != 1000) _exit(3);
    }
    closePluginModule(gPlugin);
    if (moduleIsMapped()) _exit(4); // still loaded: the scenario would prove nothing
}

// Load, one dispatcher call, close, unload; then the host raises a signal
// that its handler takes on the alternate stack.
void unloadThenHostSignal()
{
    useOnceAndUnload();
    installHostHandler();
    raise(SIGUSR1);
    _exit(gHostSignals == 1 ? 0 : 5);
}

// A thread that has an alternate stack of its own gets exactly that one back.
void hostAltStackSurvives()
{
    static char hostStack[64 * 1024];
    stack_t mine{};
    mine.ss_sp = hostStack;
    mine.ss_size = sizeof hostStack;
    sigaltstack(&mine, nullptr);
    useOnceAndUnload();
    stack_t now{};
    sigaltstack(nullptr, &now);
    if (now.ss_sp != hostStack || now.ss_size != sizeof hostStack || (now.ss_flags & SS_DISABLE)) _exit(6);
    installHostHandler();
    raise(SIGUSR1);
    _exit(gHostSignals == 1 ? 0 : 5);
}

TEST(ModuleLife, UnloadLeavesNoAlternateStackPointingIntoTheModule)
{
    EXPECT_EQ(inChild(unloadThenHostSignal), 0) << "1011 is a SIGSEGV in the host's signal handler";
    EXPECT_EQ(inChild(hostAltStackSurvives), 0);
}

size_t heapInUse() { return mallinfo2().uordblks; }

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// One host session: an instance, a few requests and a block of audio.
void loadUseUnload()
{
    if (!loadModule()) return;
    {
        HostInstance plugin;
        plugin.dispatch(kVstSetSampleRate, 0, 0, nullptr, 44100.0f);
        plugin.dispatch(kVstSetProgram, 0, 9);
        plugin.set(6, 0.7f);
        std::vector<float> inL(256, 0.25f), inR(256, -0.25f), outL(256), outR(256);
        plugin.dispatch(kVstMainsChanged, 0, 1);
        plugin.process(inL, inR, outL, outR);
        const std::string chunk = plugin.chunk();
        EXPECT_EQ(plugin.setChunk(chunk), 1);
    }
    closePluginModule(gPlugin);
}

TEST(ModuleLife, ThousandLoadsAndUnloadsKeepTheHeapAndResidentSizeFlat)
{
    // Warm up: the loader, the C library and the allocator settle first.
    for (int i = 0; i < 20; ++i) loadUseUnload();
    ASSERT_FALSE(moduleIsMapped());
    const size_t heapBefore = heapInUse();
    const size_t residentBefore = residentBytes();
    for (int i = 0; i < 1000; ++i) loadUseUnload();
    const long long heapGrowth = static_cast<long long>(heapInUse()) - static_cast<long long>(heapBefore);
    const long long residentGrowth =
        static_cast<long long>(residentBytes()) - static_cast<long long>(residentBefore);
    std::printf("after 1000 cycles: heap %+lld bytes, resident %+lld bytes\n", heapGrowth, residentGrowth);
    // The runtime's exception pool alone was 72 KB per load, and each closed
    // instance's interface record stays until its module goes away.
    EXPECT_LT(heapGrowth, 1000 * 64);
    EXPECT_LT(residentGrowth, 4 * 1024 * 1024);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string folder;
    if (!readTestOptions(argc, argv, {{"--plugin", &gPath, "<OrvaneEQ module>"}, {"--appdata", &folder, "<folder>"}}))
        return 2;
    useAppDataFolder(folder);
    return RUN_ALL_TESTS();
}
