// Faults on request, for the tests of the guards. Only a test build
// (ORVANE_FAULT_INJECTION) contains the mechanism; in the shipped plug-in
// injectFaultIfArmed is empty and nothing can arm it.
#pragma once

#include <atomic>

namespace orvane {

enum class GuardedEntry : int {
    Dispatcher = 0,
    ProcessReplacing = 1,
    SetParameter = 2,
    WindowProc = 3,
};

enum class InjectedFault : int {
    None = 0,
    AccessViolation = 1,
    IntDivideByZero = 2,
    IllegalInstruction = 3,
    StackOverflow = 4,
    CppException = 5,
    SystemHandled = 6, // a fault the system raises and handles itself (Windows: IsBadReadPtr)
    InCRuntime = 7,    // an access violation inside the C runtime's memcpy
};

#if defined(ORVANE_FAULT_INJECTION)
// Raises the armed fault when `entry` of the instance behind `record` runs.
void injectFaultIfArmed(GuardedEntry entry, const void* record);
// Raises `kind` in the drawing call `callsFromNow` calls from now (1: the
// next one), on whichever thread makes it. Any thread.
void armDrawingFault(int callsFromNow, InjectedFault kind);
#else
inline void injectFaultIfArmed(GuardedEntry, const void*) {}
#endif

// The canvas's drawing calls (fills, strokes, text) pass the probe below, so
// that a test can fault in the middle of a frame. The drawing code is shared
// by the shipped and the test builds, so the probe is a hook that only a test
// build's armDrawingFault sets; in the shipped plug-in it stays null and a
// drawing call costs one relaxed load.
using DrawingFaultHook = void (*)();
extern std::atomic<DrawingFaultHook> gDrawingFaultHook;

inline void probeDrawingCall()
{
    if (DrawingFaultHook hook = gDrawingFaultHook.load(std::memory_order_relaxed)) hook();
}

} // namespace orvane
