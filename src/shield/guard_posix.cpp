// The fault guard on Linux: handlers for SIGSEGV, SIGBUS, SIGFPE and SIGILL
// on an alternate signal stack, and a per-thread chain of guard frames.
//
// A fault counts as ours when a guard is active on the faulting thread, the
// kernel raised it (not kill()), and the faulting instruction lies in this
// module or in the C runtime it calls (a memcpy into a host's bad buffer
// faults in libc). Anything else goes to the handler the host had installed
// before us, or to the default action: it is never swallowed.
#include "shield/guard.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace orvane {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = 4;

// The innermost active guard of this thread. Initial-exec TLS: reading it
// in a signal handler and first use on an audio thread never allocate.
__thread GuardFrame* tGuardTop __attribute__((tls_model("initial-exec"))) = nullptr;
__thread bool tAltStackChecked __attribute__((tls_model("initial-exec"))) = false;

// Each thread that enters a guard gets an alternate signal stack of its own,
// so that a stack overflow still finds a stack to run the handler on. It is
// mapped memory, not part of this module: a host that unloads the module and
// then takes a signal on the alternate stack still finds it there. It is
// given back when the thread ends while the module is loaded; a thread that
// outlives the module keeps it (and a reloaded module finds it and uses it).
// A thread whose host gave it an alternate stack keeps that one.
//
// The stacks are mapped ahead, into a small pool, whenever an instance is
// made: a thread's first guard (the audio thread's first block among them)
// then only installs one, and never waits for the system to map memory.
// A stack taken from the pool is the thread's from then on; the ones still
// in the pool when the module goes away are unmapped with it.
constexpr size_t kAltStackBytes = 64 * 1024;
constexpr int kPooledStacks = 8;
std::atomic<void*> gStackPool[kPooledStacks];
pthread_key_t gAltStackKey;
std::atomic<bool> gAltStackKeyMade{false};

void* mapAltStack()
{
    void* stack = mmap(nullptr, kAltStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return stack == MAP_FAILED ? nullptr : stack;
}

// Control thread: maps the stacks the pool lacks.
void fillStackPool()
{
    for (std::atomic<void*>& slot : gStackPool) {
        if (slot.load(std::memory_order_acquire)) continue;
        void* stack = mapAltStack();
        if (!stack) return;
        void* empty = nullptr;
        if (!slot.compare_exchange_strong(empty, stack)) munmap(stack, kAltStackBytes);
    }
}

// Any thread, never waits: a prepared stack, or null when the pool is empty.
void* takePooledStack()
{
    for (std::atomic<void*>& slot : gStackPool)
        if (slot.load(std::memory_order_relaxed))
            if (void* stack = slot.exchange(nullptr, std::memory_order_acq_rel)) return stack;
    return nullptr;
}

// At the end of a thread, while the module is loaded.
void releaseThreadAltStack(void* stack)
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == stack) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    munmap(stack, kAltStackBytes);
}

// The module going away: no thread's end may call into it any more, and the
// stacks no thread took go with it.
__attribute__((destructor)) void forgetThreadAltStacks()
{
    if (gAltStackKeyMade.exchange(false)) pthread_key_delete(gAltStackKey);
    for (std::atomic<void*>& slot : gStackPool)
        if (void* stack = slot.exchange(nullptr)) munmap(stack, kAltStackBytes);
}

// Once per thread and module load, on the thread's first guard.
void ensureAltStack()
{
    tAltStackChecked = true;
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    void* stack = takePooledStack();
    if (!stack) stack = mapAltStack();
    if (!stack) return; // without one, only a stack overflow goes unhandled
    stack_t mine{};
    mine.ss_sp = stack;
    mine.ss_size = kAltStackBytes;
    if (sigaltstack(&mine, nullptr) != 0) {
        munmap(stack, kAltStackBytes);
        return;
    }
    if (gAltStackKeyMade.load(std::memory_order_acquire)) pthread_setspecific(gAltStackKey, stack);
}

struct CodeRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};
constexpr int kMaxRanges = 8;
CodeRange gRanges[kMaxRanges];
int gRangeCount = 0;
int gOwnRangeCount = 0; // the first ones: this module's own

struct sigaction gPrevious[kSignalCount];
std::mutex gInstallMutex;
int gInstallCount = 0;

int signalIndex(int sig)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) return i;
    return -1;
}

// Records the executable segments of the modules that contain `inModule`.
void addModuleRanges(const void* inModule)
{
    Dl_info info;
    if (!dladdr(inModule, &info) || !info.dli_fbase) return;
    struct Search {
        uintptr_t base;
    } search{reinterpret_cast<uintptr_t>(info.dli_fbase)};
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void* data) -> int {
            const Search* s = static_cast<const Search*>(data);
            bool matches = false;
            for (int i = 0; i < module->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = module->dlpi_phdr[i];
                if (ph.p_type == PT_LOAD && module->dlpi_addr + ph.p_vaddr - ph.p_offset == s->base)
                    matches = true;
            }
            if (!matches) return 0;
            for (int i = 0; i < module->dlpi_phnum && gRangeCount < kMaxRanges; ++i) {
                const ElfW(Phdr)& ph = module->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
                gRanges[gRangeCount++] = {module->dlpi_addr + ph.p_vaddr,
                                          module->dlpi_addr + ph.p_vaddr + ph.p_memsz};
            }
            return 1;
        },
        &search);
}

bool inOurCode(uintptr_t pc)
{
    for (int i = 0; i < gRangeCount; ++i)
        if (pc >= gRanges[i].begin && pc < gRanges[i].end) return true;
    return false;
}

uintptr_t programCounter(const void* context)
{
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

uintptr_t stackPointer(const void* context)
{
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
    (void)uc;
    return 0;
#endif
}

// The Windows code of the equivalent fault, so that the log reads the same
// on both systems.
uint32_t faultCode(int sig, const siginfo_t* info, const void* context)
{
    switch (sig) {
    case SIGSEGV: {
        // An access right at the stack pointer is the stack running out.
        const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
        const uintptr_t sp = stackPointer(context);
        const uintptr_t distance = at > sp ? at - sp : sp - at;
        return distance < 64 * 1024 ? kExceptionStackOverflow : kExceptionAccessViolation;
    }
    case SIGBUS: return info->si_code == BUS_ADRALN ? kExceptionDatatypeMisalignment : kExceptionInPageError;
    case SIGFPE:
        switch (info->si_code) {
        case FPE_INTDIV: return kExceptionIntDivideByZero;
        case FPE_INTOVF: return kExceptionIntOverflow;
        case FPE_FLTDIV: return kExceptionFltDivideByZero;
        case FPE_FLTOVF: return kExceptionFltOverflow;
        case FPE_FLTUND: return kExceptionFltUnderflow;
        case FPE_FLTRES: return kExceptionFltInexactResult;
        case FPE_FLTSUB: return 0xC000008Cu; // ARRAY_BOUNDS_EXCEEDED
        default: return kExceptionFltInvalidOperation;
        }
    case SIGILL:
        return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG ? kExceptionPrivInstruction
                                                                          : kExceptionIllegalInstruction;
    default: return 0;
    }
}

// Hands a fault that is not ours to whoever was there before us.
void passOn(int sig, siginfo_t* info, void* context)
{
    const int index = signalIndex(sig);
    const struct sigaction& previous = gPrevious[index];
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) {
            previous.sa_sigaction(sig, info, context);
            return;
        }
    } else if (previous.sa_handler == SIG_IGN) {
        return;
    } else if (previous.sa_handler != SIG_DFL) {
        previous.sa_handler(sig);
        return;
    }
    // The default action: restore it and let the instruction fault again.
    signal(sig, SIG_DFL);
}

void onFault(int sig, siginfo_t* info, void* context)
{
    GuardFrame* frame = tGuardTop;
    const uintptr_t pc = programCounter(context);
    if (frame && info && info->si_code > 0 && inOurCode(pc)) {
        frame->code = faultCode(sig, info, context);
        frame->address = pc;
        frame->threadId = currentThreadId();
        siglongjmp(frame->jump, 1);
    }
    passOn(sig, info, context);
}

} // namespace

void acquireFaultHandlers()
{
    std::lock_guard<std::mutex> lock(gInstallMutex);
    fillStackPool();
    if (gInstallCount++ > 0) return;
    if (!gAltStackKeyMade.load() && pthread_key_create(&gAltStackKey, releaseThreadAltStack) == 0)
        gAltStackKeyMade.store(true, std::memory_order_release);
    if (gRangeCount == 0) {
        addModuleRanges(reinterpret_cast<const void*>(&onFault));  // this module
        gOwnRangeCount = gRangeCount;
        addModuleRanges(reinterpret_cast<const void*>(&memcpy));   // the C library
        double (*sine)(double) = std::sin;
        addModuleRanges(reinterpret_cast<const void*>(sine));      // the maths library
    }
    struct sigaction ours{};
    ours.sa_sigaction = onFault;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&ours.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &ours, &gPrevious[i]);
}

void releaseFaultHandlers()
{
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (gInstallCount == 0 || --gInstallCount > 0) return;
    for (int i = 0; i < kSignalCount; ++i) {
        // Put the host's handler back only where ours is still the one in place.
        struct sigaction current;
        if (sigaction(kSignals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO)
            && current.sa_sigaction == onFault)
            sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
}

void enterGuard(GuardFrame& frame)
{
    if (!tAltStackChecked) ensureAltStack();
    frame.previous = tGuardTop;
    tGuardTop = &frame;
}

void leaveGuard(GuardFrame& frame) { tGuardTop = frame.previous; }

bool addressInOwnModule(uintptr_t address)
{
    for (int i = 0; i < gOwnRangeCount; ++i)
        if (address >= gRanges[i].begin && address < gRanges[i].end) return true;
    return false;
}

int pooledGuardStacks()
{
    int count = 0;
    for (const std::atomic<void*>& slot : gStackPool) count += slot.load() ? 1 : 0;
    return count;
}

void afterGuardedFault(const GuardFrame&)
{
    // Nothing to restore: the kernel's guard gap stays in place, so a second
    // overflow is caught like the first.
}

} // namespace orvane
