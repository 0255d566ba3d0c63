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
#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace orvane {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = 4;

// The innermost active guard of this thread, and what the outermost one
// found and installed. Initial-exec TLS: reading it in a signal handler and
// first use on an audio thread never allocate.
__thread GuardFrame* tGuardTop __attribute__((tls_model("initial-exec"))) = nullptr;
__thread int tAltSlot __attribute__((tls_model("initial-exec"))) = -1;
__thread stack_t tHostAltStack __attribute__((tls_model("initial-exec")));

// Alternate stacks, so that a stack overflow still finds a stack to run the
// handler on. A thread holds one only while a guard is active on it: the
// outermost guard takes a free slot and installs it, and on leaving puts
// the thread's previous alternate stack back and frees the slot. So no
// thread's alternate stack points into this module once it is unloaded, and
// any number of threads take turns. Static storage: taking one never
// allocates or waits. Without a free slot (more threads inside guards at
// once than slots) the guard works all the same; only a stack overflow on
// that thread then goes unhandled.
constexpr int kAltStacks = 64;
constexpr size_t kAltStackBytes = 64 * 1024;
alignas(64) char gAltStacks[kAltStacks][kAltStackBytes];
std::atomic<uint64_t> gAltStacksTaken{0}; // bit i: slot i is in use

int takeAltSlot()
{
    uint64_t taken = gAltStacksTaken.load(std::memory_order_relaxed);
    while (~taken != 0) {
        const int slot = __builtin_ctzll(~taken);
        if (gAltStacksTaken.compare_exchange_weak(taken, taken | (uint64_t{1} << slot),
                                                  std::memory_order_acquire))
            return slot;
    }
    return -1;
}

void freeAltSlot(int slot)
{
    gAltStacksTaken.fetch_and(~(uint64_t{1} << slot), std::memory_order_release);
}

// Entering the outermost guard: our stack replaces whatever the thread had.
void installAltStack()
{
    const int slot = takeAltSlot();
    if (slot < 0) return;
    stack_t mine{};
    mine.ss_sp = gAltStacks[slot];
    mine.ss_size = kAltStackBytes;
    // Refused while the thread runs on its alternate stack (a host calling
    // us from its own signal handler): the thread keeps that one then.
    if (sigaltstack(&mine, &tHostAltStack) != 0) {
        freeAltSlot(slot);
        return;
    }
    tAltSlot = slot;
}

// Leaving the outermost guard: the thread's own alternate stack comes back.
void restoreAltStack()
{
    const int slot = tAltSlot;
    if (slot < 0) return;
    stack_t previous = tHostAltStack;
    previous.ss_flags &= ~SS_ONSTACK; // a reading, not a request
    if (previous.ss_flags & SS_DISABLE) {
        previous.ss_sp = nullptr;
        previous.ss_size = 0;
    }
    sigaltstack(&previous, nullptr);
    tAltSlot = -1;
    freeAltSlot(slot);
}

struct CodeRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};
constexpr int kMaxRanges = 8;
CodeRange gRanges[kMaxRanges];
int gRangeCount = 0;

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
    if (gInstallCount++ > 0) return;
    if (gRangeCount == 0) {
        addModuleRanges(reinterpret_cast<const void*>(&onFault));  // this module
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
    if (!tGuardTop) installAltStack();
    frame.previous = tGuardTop;
    tGuardTop = &frame;
}

void leaveGuard(GuardFrame& frame)
{
    tGuardTop = frame.previous;
    if (!tGuardTop) restoreAltStack();
}

void afterGuardedFault(const GuardFrame&)
{
    // Nothing to restore: the kernel's guard gap stays in place, so a second
    // overflow is caught like the first.
}

} // namespace orvane
