// The tail of the host shield's log for a report: its last 1200 bytes as
// they are, read without line-end translation.
#include "diagnostics/capture_diagnostics.h"
#include "diagnostics/user_folders.h"

namespace orvane {

std::string readShieldLogTail()
{
    constexpr uint64_t kTailBytes = 1200;
    const std::string vendor = vendorFolder();
    if (vendor.empty()) return "None";
    const std::string path = pathIn(pathIn(vendor, "CrashReports"), "host_shield_log.txt");
    uint64_t size = 0;
    if (!fileSize(path, size) || size == 0) return "None (Zero Faults)";
    const uint64_t want = size < kTailBytes ? size : kTailBytes;
    std::string tail(static_cast<size_t>(want), '\0');
    const long n = readFileAt(path.c_str(), size - want, &tail[0], tail.size());
    if (n <= 0) return "None (Zero Faults)";
    tail.resize(static_cast<size_t>(n));
    return tail;
}

} // namespace orvane
