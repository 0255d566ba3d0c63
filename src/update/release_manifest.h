// The release manifest ("version_manifest.json") and release versions.
//
//   { "plugins": { "<productName>": { "version": "1.1.2", "build": 20270105,
//                                     "url": "...", "notes": "..." }, ... } }
//
// Pure, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::OrvaneUpdateShield {

// One plug-in's entry of the manifest.
struct ManifestEntry {
    std::string version; // non-empty
    uint32_t build = 0;  // 1..4294967295, written as 1 to 10 digits without quotes
    std::string url;     // non-empty
    std::string notes;   // may be empty; escapes left as written
};

// The entry of `productName` below "plugins"; false when there is none or
// it breaks the rules above.
bool parseManifest(std::string_view text, std::string_view productName, ManifestEntry& entry);

// A version text as three numbers: leading "v", "V" and spaces skipped,
// then up to three runs of digits joined by "." (a missing one is 0); the
// first other character ends it. So "v1.2" is 1.2.0 and "1.2-beta" 1.2.0.
// Each number is kept as its digits without leading zeros ("" for 0), so
// that numbers of any length compare as the numbers they are.
struct VersionTriple {
    std::string_view part[3];
};
VersionTriple parseVersion(std::string_view text);

// True when `candidate` is a later version than `installed`.
bool isNewerVersion(std::string_view candidate, std::string_view installed);

} // namespace orvane::OrvaneUpdateShield
