// The version badge's action: check the manifest, show the update panel and
// carry out the choice: start the external updater, open the release portal,
// or nothing. Window thread.
#pragma once

#include <string>
#include <vector>

namespace orvane::OrvaneUpdateShield {

class OrvaneUpdateClient;
struct ReleaseInfo;

constexpr const char* kUpdaterFileName = "OrvaneUpdater.exe";

// Checks, shows the panel (a message box when it cannot be shown) and acts
// on the answer. `owner` is the editor window as platform.h's NativeWindow
// (may be null). Returns once the chosen action has been started.
void runUpdateAction(OrvaneUpdateClient& client, void* owner);

// Finds a signed updater (or downloads one) and starts it elevated, else
// without elevation; with none, opens the release repository page. On Linux,
// where there is no updater program, it opens that page.
void launchUpdater(OrvaneUpdateClient& client, void* owner);
// The same for a copy of the client's release information, which needs no
// client at all (the update action's, taken while the client lived).
void launchUpdaterFor(const ReleaseInfo& info, void* owner);

// The folder of the plug-in's module: the text before the last backslash or
// slash of its path, or the whole path when it has neither.
std::string seedFolderOf(const std::string& modulePath);

// The places an updater may lie, in the order they are tried: beside the
// module (unless its folder is empty or ends in "\Dev", any case), the usual
// plug-in folders, the developer directory and the host's current folder.
std::vector<std::string> updaterCandidates(const std::string& modulePath, const std::string& developerDir);

// One argument in double quotes as the Windows command-line rules read it
// back (CommandLineToArgvW, the C runtime): backslashes before a quote,
// the closing one included, are doubled and a quote inside is escaped.
std::string quotedWindowsArgument(const std::string& argument);

// The updater's parameters: ` --relaunch "<host>"` (without a host path,
// none) and ` --seed-dir "<seed folder>"` (without a seed folder, none),
// each value quoted by quotedWindowsArgument.
std::string updaterParameters(const std::string& hostPath, const std::string& seedFolder);

// Downloads the updater to `target`: from the release base's
// "/precompiled/OrvaneUpdater.exe" when there is a base, then from the
// default address; else an earlier copy at `target` counts. True when
// `target` then holds a file (still to be verified).
bool fetchUpdaterCopy(const std::string& releaseBase, const std::string& defaultUrl, const std::string& target);

// The panel's stand-in when it cannot be shown: the message box's text.
std::string updateChoiceText(const std::string& productName, const std::string& installedVersion);

} // namespace orvane::OrvaneUpdateShield
