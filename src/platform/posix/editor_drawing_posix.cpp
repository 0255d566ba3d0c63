// Cairo and Pango need no start-up per instance: nothing to release.
#include "platform/window.h"

namespace orvane {

void releaseDrawingLibrary(PluginInstance&) {}

} // namespace orvane
