// The update client: which release is installed, the outcome of the last
// check of the release manifest, and the check itself. One per plug-in
// instance, created and destroyed with it. Nothing is checked unless the
// user asks (the version badge runs `runUpdateAction`).
//
//   checkForUpdate ── developer manifest file ──┐
//                  ├─ <release base>/version_manifest.json?t=<now> ──┼─ applyManifest ── state, info
//                  └─ the default source (a build setting) ─────────┘   (CheckFailed when all fail)
//
// Threads: checks run on the editor thread; `updateState` may be read on any
// thread; `info` is guarded by `mutex`. Lock order: the LifeGuard's mutex
// first, then the client's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace orvane::OrvaneUpdateShield {

// The codes are fixed; 1, 4 and 5 are not used.
enum class UpdateState : int32_t {
    NotChecked = 0,
    UpToDate = 2,
    UpdateAvailable = 3,
    CheckFailed = 6,
};

struct ReleaseInfo {
    std::string productName;      // the plug-in's name in the manifest
    std::string installedVersion;
    uint32_t installedBuild = 0;
    std::string latestVersion;    // empty until a check succeeded
    uint32_t latestBuild = 0;     // 0 until a check succeeded
    std::string downloadUrl;
    std::string releaseNotes;
    std::string modulePath;       // the plug-in's own module file
};

// Shared with any work that may outlive a call into the client: results are
// stored only while `alive`, which the client's destructor clears first.
struct LifeGuard {
    std::mutex mutex;
    bool alive = true;
};

class OrvaneUpdateClient {
public:
    OrvaneUpdateClient();
    ~OrvaneUpdateClient();
    OrvaneUpdateClient(const OrvaneUpdateClient&) = delete;
    OrvaneUpdateClient& operator=(const OrvaneUpdateClient&) = delete;

    // The installed release and the module's path. Called once, by the
    // instance's constructor.
    void loadReleaseIdentity();

    // Runs the fetch sequence and leaves its outcome in the state and the
    // release information. Blocks for at most the network time-outs. Editor
    // thread. The client may be destroyed on another thread meanwhile: the
    // check then stores nothing and touches the client no more (see
    // checkForUpdateWhileAlive).
    void checkForUpdate();

    // Applies one manifest text; false when it holds no acceptable entry for
    // this plug-in (nothing changes then).
    bool applyManifest(const std::string& text);

    // The current state, read atomically. Any thread.
    UpdateState updateState() const;

    // A copy of the release information, taken under the mutex. Any thread.
    ReleaseInfo releaseInfo() const;

    std::shared_ptr<LifeGuard> lifeGuard() const { return guard; }

    // True while the client lives (tested under the LifeGuard's mutex).
    bool alive() const;

private:
    friend void checkForUpdateWhileAlive(const std::shared_ptr<LifeGuard>& life, OrvaneUpdateClient& client);
    friend bool applyManifestWhileAlive(const std::shared_ptr<LifeGuard>& life, OrvaneUpdateClient& client,
                                        const std::string& productName, const std::string& text);

    std::atomic<int32_t> state{int32_t(UpdateState::NotChecked)};
    ReleaseInfo info;
    mutable std::mutex mutex;
    std::shared_ptr<LifeGuard> guard;
};

// The check as the update action runs it, with the LifeGuard it took from
// the client beforehand: `client` is touched only under the LifeGuard's
// mutex while it is alive, so a host that destroys the instance during the
// network waits costs nothing but the check's result. Editor thread.
void checkForUpdateWhileAlive(const std::shared_ptr<LifeGuard>& life, OrvaneUpdateClient& client);

// Parses `text` for `productName` and stores the entry into `client` while
// it lives; false when the text holds no acceptable entry (nothing changes
// then), true as well when the client is gone.
bool applyManifestWhileAlive(const std::shared_ptr<LifeGuard>& life, OrvaneUpdateClient& client,
                             const std::string& productName, const std::string& text);

// The release base address: "TunnelUrl" of settings.ini, else the first line
// of release_url.txt in the per-user folder, else in developer mode the first
// line of releases/public_url.txt below the developer directory; empty when
// none gives one. Any thread.
std::string resolveReleaseBaseUrl();

// The same from explicit folders (an empty one is skipped): the per-user
// "OrvaneAudio" folder's parent and the developer directory.
std::string resolveReleaseBaseUrlFrom(const std::string& appDataFolder, const std::string& developerDirectory);

// The first line of a text file as the release sources read it: at most
// 511 characters, trailing CR, LF and spaces removed; empty when the file
// cannot be read or the line is then empty.
std::string firstLineOfFile(const std::string& path);

} // namespace orvane::OrvaneUpdateShield
