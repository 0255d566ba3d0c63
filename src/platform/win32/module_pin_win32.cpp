// This module's own reference count and detached threads on Windows: a pin
// is GetModuleHandleExW on an address inside the module, and a pinned thread
// ends with FreeLibraryAndExitThread, which gives the reference back and
// ends the thread in one call, never returning into the module.
#include "platform/platform.h"

#include <windows.h>

#include <new>

namespace orvane {

namespace {

struct ThreadStart {
    void (*body)(void*);
    void* context;
};

DWORD WINAPI threadMain(void* start)
{
    const ThreadStart s = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    s.body(s.context);
    return 0;
}

HMODULE moduleOfThisCode(DWORD flags)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flags,
                            reinterpret_cast<LPCWSTR>(&threadMain), &module))
        return nullptr;
    return module;
}

} // namespace

std::string ownModulePath()
{
    HMODULE module = moduleOfThisCode(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
    wchar_t wide[1024];
    const DWORD n = module ? GetModuleFileNameW(module, wide, 1024) : 0;
    if (n == 0 || n >= 1024) return {};
    char utf8[1024 * 3];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), utf8, sizeof utf8, nullptr, nullptr);
    return bytes > 0 ? std::string(utf8, static_cast<size_t>(bytes)) : std::string();
}

void* pinOwnModule()
{
    // A program is never unloaded: only a library is worth a pin.
    HMODULE module = moduleOfThisCode(0);
    if (module && module == GetModuleHandleW(nullptr)) {
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

void releaseModulePin(void* pin)
{
    if (pin) FreeLibrary(static_cast<HMODULE>(pin));
}

bool startDetachedThread(void (*body)(void*), void* context)
{
    auto* start = new (std::nothrow) ThreadStart{body, context};
    if (!start) return false;
    HANDLE thread = CreateThread(nullptr, 0, threadMain, start, 0, nullptr);
    if (!thread) {
        delete start;
        return false;
    }
    CloseHandle(thread);
    return true;
}

void releasePinAndExitThread(void* pin)
{
    if (pin) FreeLibraryAndExitThread(static_cast<HMODULE>(pin), 0);
}

} // namespace orvane
