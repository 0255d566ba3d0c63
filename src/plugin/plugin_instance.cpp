#include "plugin/plugin_instance.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/window.h"
#include "plugin/host_record.h"
#include "plugin/programs.h"
#include "shield/crash_vault.h"
#include "shield/guard.h"

namespace orvane {

namespace {

// The record and a link for the list of closed records. A closed record stays
// allocated for the life of the process, because a host may still call
// through it; the list keeps every one of them reachable.
struct RecordBlock {
    VstEffectRecord record;
    RecordBlock* nextClosed = nullptr;
};
static_assert(offsetof(RecordBlock, record) == 0, "the record opens its block");

std::atomic<RecordBlock*> closedRecords{nullptr};

// When the module itself goes away no host can call through a record any
// more, so the closed ones are freed with it.
struct ClosedRecordsRelease {
    ~ClosedRecordsRelease()
    {
        RecordBlock* block = closedRecords.exchange(nullptr);
        while (block) {
            RecordBlock* next = block->nextClosed;
            delete block;
            block = next;
        }
    }
} closedRecordsRelease;

void keepClosedRecord(VstEffectRecord* effect)
{
    auto* block = reinterpret_cast<RecordBlock*>(effect); // the record is the first member
    block->nextClosed = closedRecords.load(std::memory_order_relaxed);
    while (!closedRecords.compare_exchange_weak(block->nextClosed, block, std::memory_order_release,
                                                std::memory_order_relaxed)) {
    }
}

// Construction in a fixed order: the program change needs the engine, the
// settings and the record in place.
void constructInstance(PluginInstance& instance, VstHostCallback hostCallback,
                       VstEffectRecord& record)
{
    instance.hostCallback = hostCallback;
    instance.effect = nullptr;
    instance.settings = defaultEngineSettings();
    for (auto& value : instance.paramValues) value.store(0.0f, std::memory_order_relaxed);
    instance.history.alternateSettings = defaultEngineSettings();
    instance.reportIdentity = {};

    std::memset(&record, 0, sizeof record);
    fillEffectRecord(record, &instance);
    instance.effect = &record;

    setSampleRate(instance.engine, instance.sampleRate);
    setProgram(instance, 0);
    instance.history.alternateSettings = instance.settings;
    instance.updateClient.loadReleaseIdentity(); // no check starts here
    instance.reportIdentity = {kPluginName, kPluginVersion};
    instance.snapshotAvailable.store(sessionFileLooksUsable(kPluginName));
}

} // namespace

PluginInstance* createPluginInstance(VstHostCallback hostCallback)
{
    auto* block = new (std::nothrow) RecordBlock;
    if (!block) return nullptr;
    PluginInstance* instance = nullptr;
    try {
        instance = new PluginInstance; // its members may allocate (the update client's guard)
    } catch (...) {
    }
    if (!instance) {
        delete block;
        return nullptr;
    }
    try {
        constructInstance(*instance, hostCallback, block->record);
    } catch (...) {
        delete instance;
        delete block;
        return nullptr;
    }
    acquireFaultHandlers();
    return instance;
}

void destroyPluginInstance(VstEffectRecord* effect)
{
    PluginInstance* instance = instanceOf(effect);
    if (!instance) return; // already closed, or never ours
    closeEditorWindow(*instance);
    releaseDrawingLibrary(*instance);
    delete instance;
    effect->object = nullptr;
    effect->user = nullptr;
    keepClosedRecord(effect);
    releaseFaultHandlers();
}

} // namespace orvane
