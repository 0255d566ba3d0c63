/*
 * Loads a plug-in library with LoadLibrary or dlopen and keeps its handle and entry points
 * together in the caller's PluginModule. Opening fills that struct, symbol lookups use its handle,
 * and closing unloads the library and empties the struct.
 */
#include "plugin_host/plugin_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

bool openPluginModule(const std::string& path, PluginModule& module, std::string& error)
{
#if defined(_WIN32)
    HMODULE handle = LoadLibraryA(path.c_str());
    if (!handle) {
        error = "LoadLibrary failed with error " + std::to_string(GetLastError());
        return false;
    }
    module.handle = handle;
    module.vstPluginMain = reinterpret_cast<PluginEntry>(
        reinterpret_cast<void*>(GetProcAddress(handle, "VSTPluginMain")));
    module.main = reinterpret_cast<PluginEntry>(
        reinterpret_cast<void*>(GetProcAddress(handle, "main")));
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = dlerror();
        return false;
    }
    module.handle = handle;
    module.vstPluginMain = reinterpret_cast<PluginEntry>(dlsym(handle, "VSTPluginMain"));
    module.main = reinterpret_cast<PluginEntry>(dlsym(handle, "main"));
#endif
    // VSTPluginMain alone decides success; a missing `main` only leaves a null pointer. On this
    // failure the handle is already stored, so the module stays loaded until closePluginModule.
    if (!module.vstPluginMain) error = "no VSTPluginMain export";
    return module.vstPluginMain != nullptr;
}

void closePluginModule(PluginModule& module)
{
    if (!module.handle) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(module.handle));
#else
    dlclose(module.handle);
#endif
    // The reset drops entry points into unloaded code, and a second close then returns at the
    // handle test.
    module = PluginModule{};
}

void* findModuleSymbol(const PluginModule& module, const char* name)
{
    if (!module.handle) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module.handle), name));
#else
    return dlsym(module.handle, name);
#endif
}
