// What identifies this machine on Windows: the MachineGuid the system keeps
// in its registry (read in the 64-bit view) and the serial number of "C:\".
#include "platform/platform.h"

#include <windows.h>

namespace orvane {

std::string machineGuidText()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Cryptography", 0, KEY_READ | KEY_WOW64_64KEY,
                      &key) != ERROR_SUCCESS)
        return {};
    char value[128] = {};
    DWORD size = sizeof value - 1; // at most 127 bytes, so that a zero always follows
    DWORD type = 0;
    const bool read = RegQueryValueExA(key, "MachineGuid", nullptr, &type, reinterpret_cast<BYTE*>(value), &size)
        == ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? std::string(value) : std::string();
}

bool systemVolumeSerial(uint32_t& serial)
{
    DWORD number = 0;
    if (!GetVolumeInformationA("C:\\", nullptr, 0, &number, nullptr, nullptr, nullptr, 0)) return false;
    serial = number;
    return true;
}

} // namespace orvane
