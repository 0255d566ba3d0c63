// The fault guard on Windows: a vectored exception handler and a per-thread
// chain of guard frames in a TLS slot.
//
// For a processor fault while a guard is active whose address lies in this
// module or in the C runtime it calls (a memcpy into a host's bad buffer
// faults in msvcrt), and for every stack overflow, the handler records code
// and address before anything unwinds and rewrites the context to resume at
// a landing function on the guard's intact stack, which jumps back into the
// guarded entry. Every other exception is passed on untouched, so that the
// frame-based handlers inside Windows itself (around IsBadReadPtr, say) and
// C++ exceptions, which the guard catches with catch (...), keep working.
// Compiler __try/__except is not used: it does not survive stack overflows
// under Wine.
#include "shield/guard.h"

#include <windows.h>

#include <malloc.h>

#include <mutex>

namespace orvane {

namespace {

DWORD gSlot = TLS_OUT_OF_INDEXES;
PVOID gHandler = nullptr;
std::mutex gInstallMutex;
int gInstallCount = 0;

struct CodeRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};
CodeRange gRanges[2];

CodeRange moduleRange(HMODULE module)
{
    if (!module) return {};
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(module) + dos->e_lfanew);
    const uintptr_t base = reinterpret_cast<uintptr_t>(module);
    return {base, base + nt->OptionalHeader.SizeOfImage};
}

bool inOurCode(uintptr_t pc)
{
    for (const CodeRange& r : gRanges)
        if (pc >= r.begin && pc < r.end) return true;
    return false;
}

// The processor faults the guard takes over; software exceptions (C++
// throws, debugger events, thread naming) are not among them.
bool isProcessorFault(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_STACK_OVERFLOW:
        return true;
    default:
        return false;
    }
}

GuardFrame* guardTop() { return static_cast<GuardFrame*>(TlsGetValue(gSlot)); }

// Runs on the guard's stack after the handler has rewritten the context.
__attribute__((noreturn, noinline)) void landOnGuard()
{
    __builtin_longjmp(guardTop()->jump, 1);
}

LONG CALLBACK onException(EXCEPTION_POINTERS* pointers)
{
    GuardFrame* frame = gSlot == TLS_OUT_OF_INDEXES ? nullptr : guardTop();
    if (!frame) return EXCEPTION_CONTINUE_SEARCH;
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    const uintptr_t pc = reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
    if (!isProcessorFault(code)) return EXCEPTION_CONTINUE_SEARCH;
    if (code != EXCEPTION_STACK_OVERFLOW && !inOurCode(pc)) return EXCEPTION_CONTINUE_SEARCH;
    frame->code = code;
    frame->address = pc;
    frame->threadId = GetCurrentThreadId();
    // Resume below the guard frame, in stack that only dead callees used,
    // aligned as at a function's entry.
    CONTEXT* context = pointers->ContextRecord;
    const uintptr_t stack = (reinterpret_cast<uintptr_t>(frame) - 512) & ~static_cast<uintptr_t>(15);
    context->Rsp = stack - 8;
    context->Rip = reinterpret_cast<DWORD64>(&landOnGuard);
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

void acquireFaultHandlers()
{
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (gInstallCount++ > 0) return;
    if (gSlot == TLS_OUT_OF_INDEXES) gSlot = TlsAlloc(); // kept for the life of the process
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&onException), &self);
    gRanges[0] = moduleRange(self);
    gRanges[1] = moduleRange(GetModuleHandleW(L"msvcrt.dll"));
    gHandler = AddVectoredExceptionHandler(1, onException);
}

void releaseFaultHandlers()
{
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (gInstallCount == 0 || --gInstallCount > 0) return;
    if (gHandler) RemoveVectoredExceptionHandler(gHandler);
    gHandler = nullptr;
}

void enterGuard(GuardFrame& frame)
{
    if (gSlot == TLS_OUT_OF_INDEXES) return;
    frame.previous = guardTop();
    TlsSetValue(gSlot, &frame);
}

void leaveGuard(GuardFrame& frame)
{
    if (gSlot != TLS_OUT_OF_INDEXES) TlsSetValue(gSlot, frame.previous);
}

bool addressInOwnModule(uintptr_t address) { return address >= gRanges[0].begin && address < gRanges[0].end; }

void afterGuardedFault(const GuardFrame& frame)
{
    // The overflow consumed the stack's guard page; put it back so that the
    // next overflow is detected too.
    if (frame.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
}

} // namespace orvane
