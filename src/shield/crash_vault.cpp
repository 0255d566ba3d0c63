#include "shield/crash_vault.h"

#include "platform/platform.h"
#include "plugin/plugin_instance.h"
#include "plugin/state_chunk.h"
#include "plugin/writer_scope.h"

namespace orvane {

namespace {

constexpr uint64_t kSmallestUsableSession = 17; // bytes; a 16-byte file is not a snapshot

std::string vaultFolder()
{
    char appData[kMaxPath];
    if (!userAppDataFolder(appData, sizeof appData)) return {};
    const std::string vendor = std::string(appData) + kPathSeparator + "OrvaneAudio";
    createFolder(vendor.c_str());
    const std::string vault = vendor + kPathSeparator + "CrashVault";
    createFolder(vault.c_str());
    return vault;
}

} // namespace

std::string sessionFilePath(const std::string& name)
{
    const std::string folder = vaultFolder();
    if (folder.empty()) return {};
    return folder + kPathSeparator + name + "_session.chnk";
}

bool writeSessionFile(const std::string& name, const std::string& text)
{
    if (name.empty() || text.empty()) return false;
    const std::string path = sessionFilePath(name);
    return !path.empty() && replaceFileAtomically(path, text);
}

std::string readSessionFile(const std::string& name)
{
    const std::string path = sessionFilePath(name);
    std::string bytes;
    if (path.empty() || !readWholeFile(path, bytes)) return {};
    return bytes;
}

bool sessionFileLooksUsable(const std::string& name)
{
    const std::string path = sessionFilePath(name);
    uint64_t size = 0;
    return !path.empty() && fileSize(path, size) && size >= kSmallestUsableSession;
}

void saveSession(PluginInstance& instance)
{
    std::string text;
    {
        WriterScope scope(instance);
        text = buildStateChunk(instance);
    }
    if (text.empty()) return;
    if (writeSessionFile(kPluginName, text)) instance.snapshotAvailable.store(true);
}

bool recover(PluginInstance& instance)
{
    const std::string text = readSessionFile(kPluginName);
    if (text.empty()) return false;
    return loadStateChunk(instance, text.data(), text.size());
}

} // namespace orvane
