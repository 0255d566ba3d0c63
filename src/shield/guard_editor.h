// The editor window's guard ("WndProc"): every message, event, timer tick
// and paint of the editor window runs inside it.
//
// A fault caught on the window's thread inside a system library that held a
// lock of its own (a stack overflow inside the heap allocator, as Wine's
// GDI+ once caused) leaves that lock owned by this thread for good: the next
// thread that needs it waits for ever, and with it anything of ours that
// thread holds, such as the writers' lock during a chunk save. Recovering
// from such a fault cannot be made safe, so after one the window halts: it
// paints nothing, handles nothing and takes no lock of ours (the frame
// snapshot's writers' lock above all) until it is closed and opened again;
// only its own tear-down still runs. A fault in our own code leaves the
// window working. Window thread.
#pragma once

#include "editor/editor_state.h"
#include "plugin/plugin_instance.h"
#include "plugin/writer_scope.h"
#include "shield/guard.h"

namespace orvane {

// Runs work() unless the window has halted (`teardown` work, the window's
// own destruction, runs all the same). True when the work finished; false
// when it faulted (logged, the writers' lock put back as the entry found
// it) or did not run.
template <class Work>
bool runEditorGuarded(PluginInstance& instance, bool teardown, Work&& work)
{
    EditorState& editor = instance.editor;
    if (editor.windowHalted && !teardown) return false;
    const int depthOnEntry = writerDepthOnEntry(instance);
    FaultRecord fault;
    if (runGuardedQuietly(work, fault)) return true;
    if (faultMayHoldSystemLock(fault)) editor.windowHalted = true;
    writeShieldLog(fault, "WndProc");
    restoreWriterAfterFault(instance, depthOnEntry);
    return false;
}

} // namespace orvane
