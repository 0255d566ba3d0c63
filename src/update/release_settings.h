// Where the releases live: the build settings (CMake cache variables, see
// the README) as the plug-in uses them. The test build (OrvaneEQFaultTest
// and the tests linked with it) points the default sources and the
// developer directory at the test servers and folders instead (on the port
// that ORVANE_TEST_RELEASE_ORIGIN names, else the build's). Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::OrvaneUpdateShield {

// The default manifest: version_manifest.json in the release repository on
// the release host's raw-file server, with "?t=" and the Unix time.
std::string defaultManifestUrl(uint64_t unixSeconds);

// The default updater download.
std::string defaultUpdaterUrl();

// The release portal and the release repository's page, opened in the
// browser.
const char* releasePortalPage();
const char* releaseRepositoryPage();

// The publisher whose code signature an updater must carry.
const char* releasePublisher();

// The fixed developer directory; developer mode is on while it exists.
const char* developerDirectory();

} // namespace orvane::OrvaneUpdateShield
