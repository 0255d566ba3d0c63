// Built once per plug-in build: the shipped build reads the release build
// settings, the test build its stand-ins on 127.0.0.1.
#include "update/release_settings.h"

#include "update/release_build_settings.h"

namespace orvane::OrvaneUpdateShield {

namespace {

#if defined(ORVANE_TEST_BUILD)
constexpr const char* kOrigin = ORVANE_TEST_RELEASE_ORIGIN;
constexpr const char* kUpdaterUrl = ORVANE_TEST_RELEASE_ORIGIN "/" ORVANE_RELEASE_REPOSITORY "/precompiled/OrvaneUpdater.exe";
constexpr const char* kDeveloperDirectory = ORVANE_TEST_DEVELOPER_DIR;
#else
constexpr const char* kOrigin = ORVANE_RELEASE_ORIGIN;
constexpr const char* kUpdaterUrl = ORVANE_UPDATER_URL;
constexpr const char* kDeveloperDirectory = ORVANE_DEVELOPER_DIR;
#endif

} // namespace

std::string defaultManifestUrl(uint64_t unixSeconds)
{
    return std::string(kOrigin) + "/" + ORVANE_RELEASE_REPOSITORY + "/version_manifest.json?t="
         + std::to_string(unixSeconds);
}

const char* defaultUpdaterUrl() { return kUpdaterUrl; }
const char* releasePortalPage() { return ORVANE_RELEASE_PORTAL_PAGE; }
const char* releaseRepositoryPage() { return ORVANE_RELEASE_REPOSITORY_PAGE; }
const char* releasePublisher() { return ORVANE_RELEASE_PUBLISHER; }
const char* developerDirectory() { return kDeveloperDirectory; }

} // namespace orvane::OrvaneUpdateShield
