// The per-user folders the diagnostics use, below the application-data
// folder. Any thread.
#pragma once

#include <string>

#include "platform/platform.h"

namespace orvane {

// "<app data>/OrvaneAudio"; empty when the application-data folder is unknown.
inline std::string vendorFolder()
{
    char appData[kMaxPath];
    if (!userAppDataFolder(appData, sizeof appData)) return {};
    return std::string(appData) + kPathSeparator + "OrvaneAudio";
}

// `folder`, the separator and `name`.
inline std::string pathIn(const std::string& folder, const std::string& name)
{
    return folder + kPathSeparator + name;
}

} // namespace orvane
