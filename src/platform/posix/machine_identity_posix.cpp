// What identifies this machine on Linux: the systemd machine id in place of
// Windows' MachineGuid, the root file system's id in place of the serial
// number of the system volume.
#include "platform/platform.h"

#include <sys/statvfs.h>

namespace orvane {

std::string machineGuidText()
{
    constexpr size_t kLimit = 127; // as the registry value is read on Windows
    std::string text;
    if (!readFileHead("/etc/machine-id", kLimit, text)) return {};
    const size_t end = text.find_first_of(std::string("\r\n\0", 3));
    return end == std::string::npos ? text : text.substr(0, end);
}

bool systemVolumeSerial(uint32_t& serial)
{
    struct statvfs root;
    if (statvfs("/", &root) != 0) return false;
    serial = static_cast<uint32_t>(root.f_fsid);
    return true;
}

} // namespace orvane
