// The fault guard around every host entry. A processor fault inside the
// guarded work (an access violation, a division by zero, an illegal
// instruction, a stack overflow) or a C++ exception that escapes it is
// caught here, logged, and reported to the caller, which then gives its
// neutral answer. Nothing crosses the host boundary.
//
//   guarded entry ── runGuarded ── pushes a GuardFrame on this thread's chain
//        │                          and marks the frame with setjmp
//        └── work ... fault ──▶ platform handler (vectored handler on Windows,
//                               signal handler on Linux): records code and
//                               address, jumps back into runGuarded
//
// Destructors between the guard and the fault are skipped; guarded work
// therefore never holds a lock that only a destructor would release (the
// instance's writer lock is released by the caller after a fault).
#pragma once

#include <cstdint>

#include "dsp/float_mode.h"
#include "platform/platform.h"
#include "shield/exception_names.h"
#include "shield/shield_log.h"

#if defined(_WIN32)
#define ORVANE_GUARD_MARK(frame) __builtin_setjmp((frame).jump)
#else
#include <setjmp.h>
#define ORVANE_GUARD_MARK(frame) sigsetjmp((frame).jump, 0)
#endif

namespace orvane {

struct GuardFrame {
#if defined(_WIN32)
    void* jump[5]; // __builtin_setjmp buffer
#else
    sigjmp_buf jump;
#endif
    GuardFrame* previous = nullptr;
    volatile uint32_t code = 0;
    volatile uintptr_t address = 0;
    volatile uint64_t threadId = 0;
};

// Installs the process-wide handlers while any instance lives (the first
// acquire installs, the last release removes). Every acquire also prepares
// what a thread's first guard needs (on Linux, a pool of alternate signal
// stacks), so that the first guard on the audio thread does not map memory.
// Control thread.
void acquireFaultHandlers();
void releaseFaultHandlers();

#if !defined(_WIN32)
// The alternate signal stacks mapped ahead and not yet taken by a thread.
int pooledGuardStacks();
#endif

// This thread's chain of active guards (any thread).
void enterGuard(GuardFrame& frame);
void leaveGuard(GuardFrame& frame);

// After a fault has been caught: restores what the fault left behind (the
// stack's guard page after a stack overflow).
void afterGuardedFault(const GuardFrame& frame);

// Whether `address` lies in this module's own code (not in the C runtime or
// another library the guards also take faults from). Any thread, once the
// handlers are installed.
bool addressInOwnModule(uintptr_t address);

// A caught fault that may have struck inside a system library while it held
// a lock of its own (the heap's, say), which then stays owned by the
// faulting thread for good: every stack overflow (it strikes wherever the
// stack runs out) and every fault outside this module's code. A language
// exception (no address) and a fault in our own code hold none.
inline bool faultMayHoldSystemLock(const FaultRecord& fault)
{
    if (fault.code == kExceptionStackOverflow) return true;
    return fault.code != kExceptionCpp && fault.address != 0 && !addressInOwnModule(fault.address);
}

// Runs work() inside a guard that logs nothing: true when the work finished;
// false when a fault or an escaping C++ exception was caught, which `fault`
// then describes. Any thread.
template <class Work>
bool runGuardedQuietly(Work&& work, FaultRecord& fault)
{
    GuardFrame frame;
    const FloatControlWord floatControl = readFloatControl();
    enterGuard(frame);
    if (ORVANE_GUARD_MARK(frame) == 0) {
        bool escaped = false;
        try {
            work();
        } catch (...) {
            escaped = true;
        }
        leaveGuard(frame);
        if (!escaped) return true;
        // A language exception has no faulting instruction to name.
        fault = FaultRecord{kExceptionCpp, 0, currentThreadId()};
        return false;
    }
    leaveGuard(frame);
    writeFloatControl(floatControl); // the skipped scopes could not restore it
    afterGuardedFault(frame);
    fault = FaultRecord{frame.code, frame.address, frame.threadId};
    return false;
}

// Runs work() inside the guard named `name` ("VSTDispatcher",
// "ProcessReplacing", "SetParameter", "WndProc"). True when the work
// finished; false when a fault or an escaping C++ exception was caught and
// logged. Any thread.
template <class Work>
bool runGuarded(const char* name, Work&& work)
{
    FaultRecord fault;
    if (runGuardedQuietly(work, fault)) return true;
    writeShieldLog(fault, name);
    return false;
}

} // namespace orvane
