// The shield log: one entry per caught fault, appended to
// <app data>/OrvaneAudio/CrashReports/host_shield_log.txt, shared by every
// instance and process of the user. The writer uses no heap and little
// stack; it may run on any thread, right after a fault.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvane {

// What a guard recorded about a fault.
struct FaultRecord {
    uint32_t code = 0;
    uintptr_t address = 0; // of the faulting instruction
    uint64_t threadId = 0;
};

// The log stays bounded: before an entry would take it past kShieldLogLimit
// bytes, only its newest whole entries that fit in kShieldLogKeep are kept.
constexpr uint64_t kShieldLogLimit = 1 << 20;
constexpr uint64_t kShieldLogKeep = kShieldLogLimit / 2;

// Appends one entry (seven lines and an empty line). Does nothing while
// another thread is writing (the busy flag), without the app-data folder, or
// when the file cannot be opened; never reports a failure. A fault inside
// the writer itself is caught and ends the write.
void writeShieldLog(const FaultRecord& fault, const char* component);

// The process-wide busy flag, changed only by atomic exchange.
std::atomic<int>& shieldLogBusyFlag();

// The text of one entry; `out` needs kShieldEntryCapacity bytes. Answers
// the length. Exposed for tests of the exact format.
constexpr unsigned kShieldEntryCapacity = 640;
unsigned formatShieldEntry(const FaultRecord& fault, const char* component, const char* localTime,
                           char* out);

// The log file's path into `out` (kMaxPath bytes), creating its folders;
// false without an app-data folder. No heap.
bool shieldLogPath(char* out, unsigned capacity);

} // namespace orvane
