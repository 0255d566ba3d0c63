#include "update/update_action.h"

#include <memory>

#include "platform/platform.h"
#include "update/release_settings.h"
#include "update/update_client.h"
#include "update/update_http.h"
#include "update/update_panel.h"
#include "update/update_shell.h"

namespace orvane::OrvaneUpdateShield {

namespace {

constexpr const char* kChoiceTitle = "Orvane Audio Suite - Auto-Updater";

bool endsWithDevFolder(const std::string& folder)
{
    if (folder.size() < 4) return false;
    const std::string tail = folder.substr(folder.size() - 4);
    return tail[0] == '\\' && (tail[1] == 'D' || tail[1] == 'd') && (tail[2] == 'E' || tail[2] == 'e')
        && (tail[3] == 'V' || tail[3] == 'v');
}

#if defined(_WIN32)
// An updater file held unchanged from its signature check until the process
// started from it exists: the candidates lie in folders the user (and
// programs of the user) can write, so the file checked could otherwise be
// swapped before it is started.
struct HeldUpdater {
    std::string path;
    void* file = nullptr;
    ~HeldUpdater() { releaseHeldFile(file); }
    // Holds `candidate` when it exists and carries the publisher's signature.
    bool take(const std::string& candidate)
    {
        void* held = pathExists(candidate) ? holdFileUnchanged(candidate) : nullptr;
        if (!held || !hasPublisherSignature(candidate, releasePublisher(), held)) {
            releaseHeldFile(held);
            return false;
        }
        path = candidate;
        file = held;
        return true;
    }
};
#endif

} // namespace

std::string seedFolderOf(const std::string& modulePath)
{
    const size_t slash = modulePath.find_last_of("\\/");
    return slash == std::string::npos ? modulePath : modulePath.substr(0, slash);
}

std::vector<std::string> updaterCandidates(const std::string& modulePath, const std::string& developerDir)
{
    const std::string seed = seedFolderOf(modulePath);
    std::vector<std::string> candidates;
    if (!seed.empty() && !endsWithDevFolder(seed)) candidates.push_back(seed + "\\" + kUpdaterFileName);
    candidates.push_back(std::string("C:\\Program Files\\VstPlugins\\") + kUpdaterFileName);
    candidates.push_back(developerDir + "\\" + kUpdaterFileName);
    candidates.push_back(kUpdaterFileName);
    candidates.push_back(std::string("C:\\Program Files\\Common Files\\VST3\\") + kUpdaterFileName);
    return candidates;
}

std::string quotedWindowsArgument(const std::string& argument)
{
    // Backslashes are literal unless they come before a double quote: there
    // each one is doubled, and the quote itself escaped. The closing quote
    // counts too, so trailing backslashes are doubled ("C:\Plugins\").
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

std::string updaterParameters(const std::string& hostPath, const std::string& seedFolder)
{
    std::string parameters;
    if (!hostPath.empty()) parameters += " --relaunch " + quotedWindowsArgument(hostPath);
    if (!seedFolder.empty()) parameters += " --seed-dir " + quotedWindowsArgument(seedFolder);
    return parameters;
}

bool fetchUpdaterCopy(const std::string& releaseBase, const std::string& defaultUrl, const std::string& target)
{
    const std::string first = releaseBase.empty() ? defaultUrl : releaseBase + "/precompiled/" + kUpdaterFileName;
    if (httpGetFile(first, target)) return true;
    if (!releaseBase.empty() && httpGetFile(defaultUrl, target)) return true;
    return pathExists(target); // a copy from an earlier download
}

std::string updateChoiceText(const std::string& productName, const std::string& installedVersion)
{
    return "ORVANE AUDIO SUITE // UPDATE CONTROL\n\n" + productName + " v" + installedVersion
         + "\n\n[YES] Launch OrvaneUpdater (All 18 Plugins)\n[NO] Open Release Portal\n[CANCEL] Close";
}

void launchUpdater(OrvaneUpdateClient& client, void* owner) { launchUpdaterFor(client.releaseInfo(), owner); }

void launchUpdaterFor(const ReleaseInfo& info, void* owner)
{
#if defined(_WIN32)
    const std::string seed = seedFolderOf(info.modulePath);
    HeldUpdater updater;
    for (const std::string& candidate : updaterCandidates(info.modulePath, developerDirectory()))
        if (updater.take(candidate)) break;

    char appData[kMaxPath];
    if (!updater.file && userAppDataFolder(appData, sizeof appData)) {
        const std::string folder = std::string(appData) + "\\OrvaneAudio";
        createFolders(folder.c_str());
        const std::string target = folder + "\\" + kUpdaterFileName;
        if (fetchUpdaterCopy(resolveReleaseBaseUrl(), defaultUpdaterUrl(), target)) updater.take(target);
    }
    if (!updater.file) {
        openPage(releaseRepositoryPage(), owner);
        return;
    }
    const std::string parameters = updaterParameters(hostProcessPath(), seed);
    // "runas" asks for elevation; declined or impossible, it starts without.
    // The file stays held until the shell has created the process.
    if (!startUpdater("runas", updater.path, parameters, owner))
        startUpdater("open", updater.path, parameters, owner);
#else
    (void)info;
    openPage(releaseRepositoryPage(), owner);
#endif
}

void runUpdateAction(OrvaneUpdateClient& client, void* owner)
{
    owner = ownerOrActiveWindow(owner);
    // The guard outlives the client. The host may close the plug-in from
    // another thread during the check, or from this one inside the panel's
    // loop: after each, the client is touched only under the guard while it
    // lives, and the rest works on copies.
    const std::shared_ptr<LifeGuard> guard = client.lifeGuard();
    checkForUpdateWhileAlive(guard, client);
    ReleaseInfo info;
    UpdateState state;
    {
        std::lock_guard<std::mutex> lock(guard->mutex);
        if (!guard->alive) return;
        info = client.releaseInfo();
        state = client.updateState();
    }
    int code = showUpdatePanel(owner, info, state);
    if (code == kPanelFailed) {
#if defined(_WIN32)
        code = askUpdateChoice(owner, kChoiceTitle, updateChoiceText(info.productName, info.installedVersion));
#else
        // The panel fails only when no window can be made on the display,
        // where no message box could be shown either.
        code = kPanelClose;
#endif
    }
    {
        std::lock_guard<std::mutex> lock(guard->mutex);
        if (!guard->alive) return;
    }
    if (code == kPanelRunUpdater) launchUpdaterFor(info, owner);
    else if (code == kPanelOpenPortal) openPage(releasePortalPage(), owner);
}

} // namespace orvane::OrvaneUpdateShield
