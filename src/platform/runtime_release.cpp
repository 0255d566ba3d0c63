// Linked into the plug-in module only, where the C++ runtime is linked in
// statically: that runtime allocates an emergency pool for exceptions (about
// 73 KB) each time the module is loaded and never frees it, so a host that
// loads and unloads the module (a plug-in scan, say) would lose that much
// every time. The module hands it back as it is unloaded. With a shared
// runtime (the tests, the sanitizer builds) the pool is the process's and
// stays.
namespace __gnu_cxx {
void __freeres(); // libstdc++'s own release hook, the one memory checkers call
}

namespace {

__attribute__((destructor)) void releaseRuntimeOnUnload() { __gnu_cxx::__freeres(); }

} // namespace
