/*
 * Runs the update check and keeps its outcome. A check copies the product name, then tries the
 * developer's local manifest, the configured release base and the default source in turn, until
 * one text yields an acceptable entry. File and network work is done without a lock; results are
 * stored under the LifeGuard's mutex, and only while the client is alive. The rest finds the
 * release base address from the settings and from the first lines of small text files.
 */
#include "update/update_client.h"

#include "platform/platform.h"
#include "update/release_manifest.h"
#include "update/release_settings.h"
#include "update/update_http.h"

namespace orvane::OrvaneUpdateShield {

namespace {

constexpr const char* kProductName = "OrvaneEQ";
constexpr const char* kInstalledVersion = "1.1.1";
constexpr uint32_t kInstalledBuild = 20261227;
constexpr size_t kFirstLineLimit = 511;
constexpr size_t kAddressCapacity = 512; // settings values up to 511 characters
constexpr size_t kFolderCapacity = 260;
constexpr uint64_t kDeveloperManifestLimit = 99999;

std::string join(const std::string& folder, const char* name)
{
    return folder + kPathSeparator + name;
}

std::string appDataFolder()
{
    char folder[kMaxPath];
    return userAppDataFolder(folder, sizeof folder) ? std::string(folder) : std::string();
}

// The "OrvaneAudio" folder below the app-data folder.
std::string orvaneFolder(const std::string& appData) { return join(appData, "OrvaneAudio"); }

std::string settingsFile(const std::string& appData) { return join(orvaneFolder(appData), "settings.ini"); }

// The module's path when the system cannot tell it: the "VstDir" setting
// when it names a folder that exists, else the usual plug-in folder.
std::string builtModulePath(const std::string& productName)
{
    std::string folder = "C:\\Program Files\\VstPlugins";
    const std::string appData = appDataFolder();
    if (!appData.empty()) {
        const std::string vstDir = readProfileString(settingsFile(appData), "Updates", "VstDir", kFolderCapacity);
        if (!vstDir.empty() && pathExists(vstDir)) folder = vstDir;
    }
    return folder + kPathSeparator + productName + ".dll";
}

} // namespace

OrvaneUpdateClient::OrvaneUpdateClient() : guard(std::make_shared<LifeGuard>()) {}

OrvaneUpdateClient::~OrvaneUpdateClient()
{
    {
        // Taking the mutex waits for a result that is just being stored. Once the flag is cleared,
        // a check still running elsewhere sees it through its own reference to the guard and
        // leaves the members alone.
        std::lock_guard<std::mutex> lock(guard->mutex);
        guard->alive = false;
    }
    guard.reset();
}

void OrvaneUpdateClient::loadReleaseIdentity()
{
    std::string path = ownModulePath();
    std::lock_guard<std::mutex> lock(mutex);
    info.productName = kProductName;
    info.installedVersion = kInstalledVersion;
    info.installedBuild = kInstalledBuild;
    // The product name has to be set before this, since the fallback path is built from it and
    // ends in "OrvaneEQ.dll".
    info.modulePath = path.empty() ? builtModulePath(info.productName) : std::move(path);
}

bool OrvaneUpdateClient::alive() const
{
    std::lock_guard<std::mutex> lock(guard->mutex);
    return guard->alive;
}

UpdateState OrvaneUpdateClient::updateState() const
{
    // Pairs with the release stores made by a check. Only the state is atomic; the details that go
    // with it have to be read through releaseInfo.
    return UpdateState(state.load(std::memory_order_acquire));
}

ReleaseInfo OrvaneUpdateClient::releaseInfo() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return info;
}

bool applyManifestWhileAlive(const std::shared_ptr<LifeGuard>& life, OrvaneUpdateClient& client,
                             const std::string& productName, const std::string& text)
{
    ManifestEntry entry;
    // Parsing uses only the caller's copies, so it needs no lock and is harmless if the client is
    // already gone.
    const bool parsed = parseManifest(text, productName, entry);

    std::lock_guard<std::mutex> lifeLock(life->mutex);
    // True here also ends the caller's search, so no further source is asked on behalf of a
    // destroyed client.
    if (!life->alive) return true; // the client is gone: nothing to store
    std::lock_guard<std::mutex> lock(client.mutex);
    if (!parsed) return false;
    ReleaseInfo& info = client.info;
    info.latestVersion = entry.version;
    info.latestBuild = entry.build;
    info.downloadUrl = entry.url;
    info.releaseNotes = entry.notes;
    // A higher build alone is an update, so is a later version text.
    const bool newer = info.latestBuild > info.installedBuild
                    || isNewerVersion(info.latestVersion, info.installedVersion);
    // With build 20261227 and version 1.1.1 installed, 1.1.1 with build 20261228 is an update, and
    // so is 1.1.2 with a lower build; if neither is higher, the state is UpToDate. The store comes
    // after the fields and under the client's mutex, so whoever sees the new state and then calls
    // releaseInfo gets the details of this check or a later one.
    client.state.store(int32_t(newer ? UpdateState::UpdateAvailable : UpdateState::UpToDate),
                       std::memory_order_release);
    return true;
}

bool OrvaneUpdateClient::applyManifest(const std::string& text)
{
    std::string product;
    {
        // The lock must end with this block: applyManifestWhileAlive takes the same mutex again,
        // and std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(mutex);
        product = info.productName;
    }
    return applyManifestWhileAlive(guard, *this, product, text);
}

void checkForUpdateWhileAlive(const std::shared_ptr<LifeGuard>& life, OrvaneUpdateClient& client)
{
    std::string product;
    {
        std::lock_guard<std::mutex> lifeLock(life->mutex);
        if (!life->alive) return;
        std::lock_guard<std::mutex> lock(client.mutex);
        product = client.info.productName;
    }
    // From here on `client` may be destroyed at any moment: only
    // applyManifestWhileAlive and the failure below touch it, under the
    // LifeGuard.

    // Developer mode: a local manifest beside the developer's tools.
    const std::string developerManifest = join(developerDirectory(), "version_manifest.json");
    uint64_t size = 0;
    std::string text;
    // A file that is absent, empty, above the limit, unreadable or without an acceptable entry is
    // passed over, and the check goes on to the network.
    if (fileSize(developerManifest, size) && size >= 1 && size <= kDeveloperManifestLimit
        && readFileHead(developerManifest, kDeveloperManifestLimit, text)
        && applyManifestWhileAlive(life, client, product, text))
        return;

    // The time in the query defeats caches on the way.
    const uint64_t now = uint64_t(unixTimeSeconds());
    const std::string base = resolveReleaseBaseUrl();
    // A text that arrives but holds no acceptable entry counts as a failure too, so the default
    // source still gets its turn.
    if (!base.empty() && httpGetText(base + "/version_manifest.json?t=" + std::to_string(now), text)
        && applyManifestWhileAlive(life, client, product, text))
        return;

    if (httpGetText(defaultManifestUrl(now), text) && applyManifestWhileAlive(life, client, product, text)) return;
    // Reached only when no source gave an entry. The state alone changes, so the latest version
    // and address from an earlier successful check stay in `info`.
    std::lock_guard<std::mutex> lifeLock(life->mutex);
    if (life->alive) client.state.store(int32_t(UpdateState::CheckFailed), std::memory_order_release);
}

void OrvaneUpdateClient::checkForUpdate()
{
    const std::shared_ptr<LifeGuard> life = guard; // held for the whole check, whatever happens to the client
    checkForUpdateWhileAlive(life, *this);
}

std::string firstLineOfFile(const std::string& path)
{
    std::string text;
    if (!readFileHead(path, kFirstLineLimit, text)) return {};
    const size_t end = text.find('\n');
    // Cutting at the LF leaves the CR of a Windows line end for the loop below: "abc \r\nxyz"
    // becomes "abc". An empty first line gives an empty result even when text follows it.
    if (end != std::string::npos) text.resize(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

std::string resolveReleaseBaseUrlFrom(const std::string& appData, const std::string& developerDir)
{
    if (!appData.empty()) {
        std::string tunnel = readProfileString(settingsFile(appData), "Updates", "TunnelUrl", kAddressCapacity);
        // The first non-empty value wins and the later places are not read, even if a request to
        // that address then fails.
        if (!tunnel.empty()) return tunnel;
        std::string line = firstLineOfFile(join(orvaneFolder(appData), "release_url.txt"));
        if (!line.empty()) return line;
    }
    if (!developerDir.empty()) {
        std::string line = firstLineOfFile(developerDir + kPathSeparator + "releases" + kPathSeparator
                                           + "public_url.txt");
        if (!line.empty()) return line;
    }
    return {};
}

std::string resolveReleaseBaseUrl() { return resolveReleaseBaseUrlFrom(appDataFolder(), developerDirectory()); }

} // namespace orvane::OrvaneUpdateShield
