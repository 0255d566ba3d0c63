// The test build's fault injection: a test arms one fault for one entry of
// one instance (or of any), and the next call of that entry raises it.
#include "shield/fault_injection.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "shield/shield_log.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#if defined(_WIN32)
#define ORVANE_TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define ORVANE_TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace orvane {

namespace {

std::atomic<int> gArmedEntry{-1};
std::atomic<int> gArmedKind{0};
std::atomic<const void*> gArmedRecord{nullptr};

volatile int gZero = 0;
volatile int gSeven = 7; // 1 / x would be folded into a comparison, with no division left
volatile int* volatile gNowhere = nullptr;

// Recurses until the stack runs out long before the depth limit.
__attribute__((noinline)) int recurseForever(int depth)
{
    if (depth > (1 << 30)) return 0;
    volatile char frame[192];
    frame[0] = static_cast<char>(depth);
    frame[sizeof frame - 1] = frame[0];
    return recurseForever(depth + 1) + frame[sizeof frame - 1];
}

// The faults are the point: the undefined-behaviour sanitizer must let them happen.
__attribute__((noinline, no_sanitize("undefined"))) void raise(InjectedFault kind)
{
    switch (kind) {
    case InjectedFault::AccessViolation: *gNowhere = 1; break;
    case InjectedFault::IntDivideByZero: gZero = gSeven / gZero; break;
    case InjectedFault::IllegalInstruction: __builtin_trap(); break;
    case InjectedFault::StackOverflow: gZero = recurseForever(0); break;
    case InjectedFault::CppException: throw std::runtime_error("injected");
    case InjectedFault::SystemHandled:
#if defined(_WIN32)
        // Faults inside Windows, which catches it with a handler of its own.
        gZero = IsBadReadPtr(reinterpret_cast<const void*>(static_cast<uintptr_t>(16)), 4) ? 0 : 1;
#endif
        break;
    case InjectedFault::InCRuntime: {
        // Through a pointer, so that the copy is the library's, not inlined.
        void* (*volatile copy)(void*, const void*, size_t) = std::memcpy;
        static const char source[256] = {};
        copy(const_cast<int*>(gNowhere), source, sizeof source);
        break;
    }
    case InjectedFault::None: break;
    }
}

} // namespace

namespace {

std::atomic<int> gDrawingCallsLeft{0};
std::atomic<int> gDrawingFaultKind{0};

// The probe's hook while a drawing fault is armed: counts the calls down and
// raises the fault in the last one, disarmed first.
void onDrawingCall()
{
    if (gDrawingCallsLeft.fetch_sub(1) != 1) return;
    gDrawingFaultHook.store(nullptr, std::memory_order_relaxed);
    raise(static_cast<InjectedFault>(gDrawingFaultKind.load(std::memory_order_relaxed)));
}

} // namespace

void armDrawingFault(int callsFromNow, InjectedFault kind)
{
    gDrawingFaultHook.store(nullptr);
    if (callsFromNow < 1 || kind == InjectedFault::None) return;
    gDrawingFaultKind.store(static_cast<int>(kind));
    gDrawingCallsLeft.store(callsFromNow);
    gDrawingFaultHook.store(onDrawingCall);
}

void injectFaultIfArmed(GuardedEntry entry, const void* record)
{
    if (gArmedEntry.load(std::memory_order_acquire) != static_cast<int>(entry)) return;
    const void* target = gArmedRecord.load(std::memory_order_relaxed);
    if (target && target != record) return;
    int expected = static_cast<int>(entry);
    if (!gArmedEntry.compare_exchange_strong(expected, -1)) return; // someone else took it
    raise(static_cast<InjectedFault>(gArmedKind.load(std::memory_order_relaxed)));
}

} // namespace orvane

// Arms `kind` for the next call of `entry` on the instance behind `record`
// (any instance when null).
ORVANE_TEST_EXPORT void orvaneTestArmFault(const void* record, int entry, int kind)
{
    orvane::gArmedRecord.store(record, std::memory_order_relaxed);
    orvane::gArmedKind.store(kind, std::memory_order_relaxed);
    orvane::gArmedEntry.store(entry, std::memory_order_release);
}

// Raises `kind` in the drawing call `calls` calls from now (0 disarms).
ORVANE_TEST_EXPORT void orvaneTestArmDrawingFault(int calls, int kind)
{
    orvane::armDrawingFault(calls, static_cast<orvane::InjectedFault>(kind));
}

// Holds (1) or frees (0) the shield log's busy flag, as a writing thread would.
ORVANE_TEST_EXPORT void orvaneTestHoldShieldLog(int hold)
{
    orvane::shieldLogBusyFlag().store(hold ? 1 : 0);
}
