// Built once per plug-in build: the shipped build reads the release build
// settings, the test build its stand-ins on 127.0.0.1.
#include "update/release_settings.h"

#include <cstdlib>

#include "update/release_build_settings.h"

namespace orvane::OrvaneUpdateShield {

namespace {

#if defined(ORVANE_TEST_BUILD)
constexpr const char* kDeveloperDirectory = ORVANE_TEST_DEVELOPER_DIR;
// The test servers' origin: ORVANE_TEST_RELEASE_ORIGIN when the test that
// started them names it (each takes a free port), else the build's port.
std::string origin()
{
    const char* named = std::getenv("ORVANE_TEST_RELEASE_ORIGIN");
    return named && *named ? std::string(named) : std::string(ORVANE_TEST_RELEASE_ORIGIN);
}
std::string updaterUrl() { return origin() + "/" ORVANE_RELEASE_REPOSITORY "/precompiled/OrvaneUpdater.exe"; }
#else
constexpr const char* kDeveloperDirectory = ORVANE_DEVELOPER_DIR;
std::string origin() { return ORVANE_RELEASE_ORIGIN; }
std::string updaterUrl() { return ORVANE_UPDATER_URL; }
#endif

} // namespace

std::string defaultManifestUrl(uint64_t unixSeconds)
{
    return origin() + "/" + ORVANE_RELEASE_REPOSITORY + "/version_manifest.json?t=" + std::to_string(unixSeconds);
}

std::string defaultUpdaterUrl() { return updaterUrl(); }
const char* releasePortalPage() { return ORVANE_RELEASE_PORTAL_PAGE; }
const char* releaseRepositoryPage() { return ORVANE_RELEASE_REPOSITORY_PAGE; }
const char* releasePublisher() { return ORVANE_RELEASE_PUBLISHER; }
const char* developerDirectory() { return kDeveloperDirectory; }

} // namespace orvane::OrvaneUpdateShield
