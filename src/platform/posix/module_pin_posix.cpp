// This module's own reference count and detached threads on Linux.
//
// A pin is one more dlopen of the module's own file (found with dladdr from
// an address inside it). A thread that holds a pin must give it back as its
// very last act: once dlclose has returned, the module may be gone, so the
// thread cannot return into its own code. The release therefore runs from a
// few instructions placed outside the module, in a page of their own that
// outlives every load of it: they call dlclose(pin), then pthread_exit.
// pthread_exit unwinds no frame of ours: the frames below that page carry no
// unwind information, so it goes straight back to the thread's start in the
// C library. Where the page cannot be made (another processor, a system that
// forbids code in mapped memory) the pin is simply kept: the module then
// stays loaded, which is safe.
#include "platform/platform.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __asan_handle_no_return();
#endif

namespace orvane {

namespace {

using ReleaseAndExit = void (*)(void* pin);

void anchor() {}

// The release code; null when none can be made.
ReleaseAndExit makeReleaseTrampoline()
{
#if defined(__x86_64__)
    // sub rsp, 8 ; mov rax, dlclose ; call rax ; xor edi, edi ;
    // mov rax, pthread_exit ; call rax ; ud2   (the pin arrives in rdi)
    unsigned char code[] = {0x48, 0x83, 0xEC, 0x08, 0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xD0,
                            0x31, 0xFF, 0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xD0, 0x0F, 0x0B};
    const auto close = reinterpret_cast<uintptr_t>(&dlclose);
    const auto exitThread = reinterpret_cast<uintptr_t>(&pthread_exit);
    std::memcpy(code + 6, &close, 8);
    std::memcpy(code + 20, &exitThread, 8);
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return nullptr;
    std::memcpy(page, code, sizeof code);
    if (mprotect(page, 4096, PROT_READ | PROT_EXEC) != 0) {
        munmap(page, 4096);
        return nullptr;
    }
    return reinterpret_cast<ReleaseAndExit>(page);
#else
    return nullptr;
#endif
}

// Made once per load of the module, on first use; the page is never unmapped.
ReleaseAndExit releaseTrampoline()
{
    static const ReleaseAndExit trampoline = makeReleaseTrampoline();
    return trampoline;
}

struct ThreadStart {
    void (*body)(void*);
    void* context;
};

void* threadMain(void* start)
{
    const ThreadStart s = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    s.body(s.context);
    return nullptr;
}

} // namespace

std::string ownModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&anchor), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

void* pinOwnModule()
{
    // The release must be possible before a pin is worth taking.
    if (!releaseTrampoline()) return nullptr;
    const std::string path = ownModulePath();
    // Only a module already loaded: the program itself is not one.
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

void releaseModulePin(void* pin)
{
    if (pin) dlclose(pin);
}

bool startDetachedThread(void (*body)(void*), void* context)
{
    auto* start = new (std::nothrow) ThreadStart{body, context};
    if (!start) return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete start;
        return false;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, threadMain, start) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) delete start;
    return started;
}

void releasePinAndExitThread(void* pin)
{
    if (!pin) return;
#if defined(__SANITIZE_ADDRESS__)
    // The frames below never return: under AddressSanitizer their stack
    // poisoning must be cleared first, as before any call that does not
    // return, or the thread's own teardown trips over it.
    __asan_handle_no_return();
#endif
    releaseTrampoline()(pin); // never returns
}

} // namespace orvane
