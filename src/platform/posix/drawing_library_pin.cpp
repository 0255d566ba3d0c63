// Linked into the Linux plug-in module only. The module brings the drawing
// libraries (Cairo, and pixman below it) into hosts that may not have them
// loaded; a host that loads and unloads the module again and again (a plug-in
// scan) would load and unload them each time, and pixman leaves about 12 KB
// of heap behind at every unload (measured with Debian 12's C library), and
// Pango and HarfBuzz keep their shaping caches in statics that an unload
// strands. So once loaded they stay: the module marks Cairo and PangoCairo,
// and with them the libraries they need, as never to be unloaded. The module
// itself still unloads.
#include <dlfcn.h>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace {

void keepLoaded(void* symbol)
{
    Dl_info info{};
    if (dladdr(symbol, &info) && info.dli_fname) dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

__attribute__((constructor)) void keepDrawingLibrariesLoaded()
{
    keepLoaded(reinterpret_cast<void*>(&cairo_create));
    keepLoaded(reinterpret_cast<void*>(&pango_cairo_font_map_new));
}

} // namespace
