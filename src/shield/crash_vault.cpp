#include "shield/crash_vault.h"

#include "platform/platform.h"
#include "plugin/host_requests.h"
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
    const std::string vault = std::string(appData) + kPathSeparator + "OrvaneAudio" + kPathSeparator
        + "CrashVault";
    createFolders(vault.c_str()); // with any missing parent; a failure shows when the file is opened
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
    // One byte more than a chunk may hold tells a file that is too long, without
    // reading a foreign file of any size on the editor thread.
    std::string bytes;
    if (path.empty() || !readFileHead(path, kChunkMaxBytes + 1, bytes) || bytes.size() > kChunkMaxBytes)
        return {};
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
    if (text.empty() || !loadStateChunk(instance, text.data(), text.size())) return false;
    tellHostStateChanged(instance);
    return true;
}

} // namespace orvane
