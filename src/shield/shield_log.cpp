#include "shield/shield_log.h"

#include <cstring>

#include "platform/platform.h"
#include "shield/exception_names.h"
#include "shield/guard.h"

namespace orvane {

namespace {

std::atomic<int> gBusy{0};

// A tiny appender over a fixed buffer: the writer must not allocate.
struct TextBuffer {
    char* data;
    unsigned capacity;
    unsigned length = 0;

    void add(const char* text)
    {
        while (*text && length + 1 < capacity) data[length++] = *text++;
        data[length] = '\0';
    }
    void addDecimal(uint64_t v)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        char text[24];
        for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
        text[n] = '\0';
        add(text);
    }
    void addHex(uint64_t v, int minDigits)
    {
        char text[20];
        int n = 0;
        char reversed[20];
        do {
            reversed[n++] = "0123456789ABCDEF"[v & 15];
            v >>= 4;
        } while (v || n < minDigits);
        for (int i = 0; i < n; ++i) text[i] = reversed[n - 1 - i];
        text[n] = '\0';
        add(text);
    }
};

bool joinPath(char* out, unsigned capacity, const char* folder, const char* name)
{
    const size_t a = std::strlen(folder), b = std::strlen(name);
    if (a + 1 + b + 1 > capacity) return false;
    std::memcpy(out, folder, a);
    out[a] = kPathSeparator;
    std::memcpy(out + a + 1, name, b + 1);
    return true;
}

// The offset of the first entry that starts at or after `from` in the log
// of `size` bytes; `size` when there is none. No heap.
uint64_t firstShieldEntryFrom(const char* path, uint64_t from, uint64_t size)
{
    if (from == 0) return 0;
    // Entries are separated by an empty line: an entry starts right after two
    // line ends in a row.
    char separator[8];
    const unsigned newline = static_cast<unsigned>(std::strlen(kTextNewline));
    std::memcpy(separator, kTextNewline, newline);
    std::memcpy(separator + newline, kTextNewline, newline);
    const long width = static_cast<long>(2 * newline);
    char window[1024];
    uint64_t at = from >= static_cast<uint64_t>(width) ? from - width : 0;
    while (at < size) {
        const long n = readFileAt(path, at, window, sizeof window);
        if (n < width) break;
        for (long i = 0; i + width <= n; ++i)
            if (std::memcmp(window + i, separator, width) == 0 && at + i + width >= from)
                return at + i + width;
        at += n - (width - 1); // overlap, so that a separator across two reads is seen
    }
    return size;
}

} // namespace

std::atomic<int>& shieldLogBusyFlag() { return gBusy; }

unsigned formatShieldEntry(const FaultRecord& fault, const char* component, const char* localTime,
                           char* out)
{
    TextBuffer t{out, kShieldEntryCapacity};
    const char* nl = kTextNewline;
    t.add("[");
    t.add(localTime);
    t.add("] [ORVANE HOST SHIELD ACTIVE]");
    t.add(nl);
    t.add("  Plugin:    OrvaneEQ");
    t.add(nl);
    t.add("  Component: ");
    t.add(component ? component : "Unknown");
    t.add(nl);
    t.add("  Exception: ");
    t.add(exceptionName(fault.code));
    t.add(nl);
    t.add("  Address:   0x");
    t.addHex(fault.address, 16);
    t.add(nl);
    t.add("  Thread ID: ");
    t.addDecimal(fault.threadId);
    t.add(" (0x");
    t.addHex(fault.threadId, 1);
    t.add(")");
    t.add(nl);
    t.add("  Action:    DAW SHIELDED. Auto-bypassed cleanly without host crash.");
    t.add(nl);
    t.add(nl);
    return t.length;
}

bool shieldLogPath(char* out, unsigned capacity)
{
    char appData[kMaxPath];
    char vendor[kMaxPath];
    char reports[kMaxPath];
    if (!userAppDataFolder(appData, sizeof appData)) return false;
    if (!joinPath(vendor, sizeof vendor, appData, "OrvaneAudio")) return false;
    if (!joinPath(reports, sizeof reports, vendor, "CrashReports")) return false;
    createFolders(reports); // with any missing parent; a failure shows when the file is opened
    return joinPath(out, capacity, reports, "host_shield_log.txt");
}

void writeShieldLog(const FaultRecord& fault, const char* component)
{
    if (gBusy.exchange(1, std::memory_order_acquire) == 1) return; // another thread is writing
    // The writing runs in a guard of its own: a fault while formatting or
    // writing ends the write, and the busy flag is cleared whatever happens.
    FaultRecord ignored;
    runGuardedQuietly(
        [&] {
            char path[kMaxPath];
            if (!shieldLogPath(path, sizeof path)) return;
            char time[24];
            localTimeText(time, sizeof time);
            char entry[kShieldEntryCapacity];
            const unsigned length = formatShieldEntry(fault, component, time, entry);
            // Before the entry would take the log past its limit, keep only the
            // newest whole entries that fit in half of it.
            uint64_t size = 0;
            if (fileSize(path, size) && size + length > kShieldLogLimit) {
                const uint64_t from = size > kShieldLogKeep ? size - kShieldLogKeep : 0;
                keepFileTail(path, firstShieldEntryFrom(path, from, size));
            }
            appendToFile(path, entry, length);
        },
        ignored);
    gBusy.store(0, std::memory_order_release);
}

} // namespace orvane
