/*
 * Runs editor window work under the instance's fault guard.
 */
#include "plugin/window_proc_guard.h"

#include "plugin/guarded_entry.h"
#include "shield/fault_injection.h"

namespace orvane {

bool runWindowProcGuarded(PluginInstance& instance, void (*work)(void* context), void* context)
{
    return runInstanceGuarded(instance, "WndProc", [&] {
        // Sits inside the lambda so that an injected fault meets the same guard as the work.
        injectFaultIfArmed(GuardedEntry::WindowProc, instance.effect);
        work(context);
    });
}

} // namespace orvane
