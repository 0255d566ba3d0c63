// A host entry's work inside the shield's guard, with the instance's writer
// lock put back as the entry found it when the work faults (the scopes the
// fault skipped could not release it).
#pragma once

#include "plugin/plugin_instance.h"
#include "plugin/writer_scope.h"
#include "shield/guard.h"

namespace orvane {

// Any thread. True when the work finished; false after a caught fault.
template <class Work>
bool runInstanceGuarded(PluginInstance& instance, const char* name, Work&& work)
{
    const int depthOnEntry = writerDepthOnEntry(instance);
    if (runGuarded(name, work)) return true;
    restoreWriterAfterFault(instance, depthOnEntry);
    return false;
}

} // namespace orvane
