// Linked into the Linux plug-in module only. The module brings the drawing
// libraries (Cairo, and pixman below it) into hosts that may not have them
// loaded; a host that loads and unloads the module again and again (a plug-in
// scan) would load and unload them each time, and pixman leaves about 12 KB
// of heap behind at every unload (measured with Debian 12's C library). So
// once loaded they stay: the module marks Cairo, and with it the libraries it
// needs, as never to be unloaded. The module itself still unloads.
#include <dlfcn.h>

#include <cairo.h>

namespace {

__attribute__((constructor)) void keepDrawingLibrariesLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&cairo_create), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace
