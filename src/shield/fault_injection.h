// Faults on request, for the tests of the guards. Only a test build
// (ORVANE_FAULT_INJECTION) contains the mechanism; in the shipped plug-in
// injectFaultIfArmed is empty and nothing can arm it.
#pragma once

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
};

#if defined(ORVANE_FAULT_INJECTION)
// Raises the armed fault when `entry` of the instance behind `record` runs.
void injectFaultIfArmed(GuardedEntry entry, const void* record);
#else
inline void injectFaultIfArmed(GuardedEntry, const void*) {}
#endif

} // namespace orvane
