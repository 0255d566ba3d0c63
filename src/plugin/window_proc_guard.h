// The editor window's guarded entry: every call a platform window makes into
// the editor (an event, a timer tick, a paint) runs inside the shield's
// "WndProc" guard, where a fault ends that one call and trips nothing. Like
// host_record.cpp it is compiled once per build, so that only the test build
// can raise a fault at its start. Window thread.
#pragma once

#include <type_traits>

namespace orvane {

struct PluginInstance;

// True when the work finished; false after a caught fault.
bool runWindowProcGuarded(PluginInstance& instance, void (*work)(void* context), void* context);

template <class Work>
bool runWindowProc(PluginInstance& instance, Work&& work)
{
    using Callable = std::remove_reference_t<Work>;
    return runWindowProcGuarded(
        instance, [](void* context) { (*static_cast<Callable*>(context))(); }, &work);
}

} // namespace orvane
