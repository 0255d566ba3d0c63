#include "plugin/writer_scope.h"

#include <cmath>

#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

// A handed-over value can arrive just after a holder's last look. The poster
// retries the lock a few times; when it stays busy, its holder sees the
// value at its own release.
constexpr int kHandoffRetries = 4;

// Owner at depth 1: applies the handed-over values, then publishes once.
void finishWrites(PluginInstance& instance)
{
    if (takeAnyWaiting(instance.handoff)) {
        for (int id = 0; id < kParamCount; ++id) {
            float x;
            PostedKind kind;
            if (!takeParameter(instance.handoff, id, x, kind)) continue;
            if (kind == PostedKind::Plain) applyPlainLocked(instance, id, x);
            else applyParameterLocked(instance, id, x);
        }
    }
    WriterLock& lock = instance.writerLock;
    if (!lock.publishPending) return;
    lock.publishPending = false;
    stageSettings(instance.engine, instance.settings);
    publishControl(instance.engine);
    instance.writeCount.fetch_add(1, std::memory_order_relaxed);
}

void drainHandoffIfFree(PluginInstance& instance)
{
    for (int round = 0; round < kHandoffRetries && anyParameterWaiting(instance.handoff); ++round) {
        if (!tryLockWriter(instance.writerLock)) return; // the holder applies it at its release
        finishWrites(instance);
        unlockWriterMutex(instance.writerLock);
    }
}

} // namespace

void acquireWriter(PluginInstance& instance) { lockWriter(instance.writerLock); }

void releaseWriter(PluginInstance& instance)
{
    WriterLock& lock = instance.writerLock;
    if (lock.depth > 1) {
        --lock.depth;
        return;
    }
    finishWrites(instance);
    unlockWriterMutex(lock);
    drainHandoffIfFree(instance);
}

void markEngineChanged(PluginInstance& instance) { instance.writerLock.publishPending = true; }

void setParameterFromHost(PluginInstance& instance, int id, float x)
{
    if (!isValidParamId(id)) return;
    x = sanitizedNormalized(x);
    if (tryLockWriter(instance.writerLock)) {
        applyParameterLocked(instance, id, x);
        releaseWriter(instance);
        return;
    }
    instance.paramValues[id].store(x, std::memory_order_relaxed);
    postParameter(instance.handoff, id, x);
    drainHandoffIfFree(instance);
}

void setPlainParametersFromHost(PluginInstance& instance, const PlainWrite* writes, int count)
{
    if (count <= 0) return;
    if (tryLockWriter(instance.writerLock)) {
        for (int i = 0; i < count; ++i)
            if (isValidParamId(writes[i].id)) applyPlainLocked(instance, writes[i].id, writes[i].value);
        releaseWriter(instance);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int id = writes[i].id;
        if (!isValidParamId(id) || !std::isfinite(writes[i].value)) continue;
        instance.paramValues[id].store(normalizedFromPlain(id, writes[i].value), std::memory_order_relaxed);
        postParameter(instance.handoff, id, writes[i].value, PostedKind::Plain);
    }
    drainHandoffIfFree(instance);
}

int writerDepthOnEntry(const PluginInstance& instance)
{
    return writerDepthHeld(instance.writerLock);
}

void restoreWriterAfterFault(PluginInstance& instance, int depthOnEntry)
{
    WriterLock& lock = instance.writerLock;
    if (writerDepthHeld(lock) == 0) return; // the faulting work did not hold it
    if (depthOnEntry > 0) {
        lock.depth = depthOnEntry; // still held by the guarded entry's caller
        return;
    }
    lock.depth = 1;
    releaseWriter(instance);
}

} // namespace orvane
