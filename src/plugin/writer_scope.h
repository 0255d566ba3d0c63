// The writers' side of one instance. Every change of `settings`,
// `paramValues`, the program or the engine's rate runs inside a WriterScope.
// At the outermost release the holder applies the parameter values that
// set-parameter handed over meanwhile, then publishes the engine's record
// once: a program change or a chunk load reaches the audio thread whole, and
// the audio thread never sees a half-applied state.
//
//   writer ── WriterScope ── changes settings, marks the engine record changed
//                        └── outermost release: drain hand-over ─▶ publish once ─▶ unlock
//   set-parameter ── lock free? apply and publish : post to the hand-over and return
#pragma once

namespace orvane {

struct PluginInstance;

// Writer threads (control, automation, editor); waits for other writers.
void acquireWriter(PluginInstance& instance);
void releaseWriter(PluginInstance& instance);

struct WriterScope {
    explicit WriterScope(PluginInstance& i) : instance(i) { acquireWriter(instance); }
    ~WriterScope() { releaseWriter(instance); }
    WriterScope(const WriterScope&) = delete;
    WriterScope& operator=(const WriterScope&) = delete;
    PluginInstance& instance;
};

// Inside a WriterScope: the engine's record (settings, rate, reset) changed;
// the outermost release publishes it.
void markEngineChanged(PluginInstance& instance);

// The host's set-parameter, from any thread, the audio thread included. Never
// waits: when another writer holds the lock, the value is handed over and
// that writer applies it before it publishes. get-parameter reads the new
// value at once either way.
void setParameterFromHost(PluginInstance& instance, int id, float x);

// One plain value (plugin/params.h) for one parameter.
struct PlainWrite {
    int id;
    float value;
};

// A host that stores plain values (the LV2 run call, on the audio thread):
// the same never-waiting write as setParameterFromHost, for a batch, published
// once when the lock was free. Invalid ids and non-finite values are skipped.
void setPlainParametersFromHost(PluginInstance& instance, const PlainWrite* writes, int count);

// The calling thread's hold on the writer lock, taken before guarded work.
int writerDepthOnEntry(const PluginInstance& instance);

// After a fault skipped the scopes between a guard and the fault: gives the
// lock back to exactly the depth the thread held when the guard was entered
// (releasing it, with the usual publish, when that was 0). Any thread.
void restoreWriterAfterFault(PluginInstance& instance, int depthOnEntry);

} // namespace orvane
