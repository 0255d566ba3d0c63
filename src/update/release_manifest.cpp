/*
 * Turns manifest text into one product's entry and decides whether one version text is later than
 * another. Parsing narrows the text from the "plugins" object to the product's object to its
 * members, and the caller's entry is written only after the required members have passed. Versions
 * stay digit text throughout, so their size has no numeric limit.
 */
#include "update/release_manifest.h"

#include "update/json_member.h"

namespace orvane::OrvaneUpdateShield {

namespace {

// "build": 1 to 10 decimal digits, value 1..4294967295.
bool readBuild(std::string_view raw, uint32_t& build)
{
    // Ten digits at most keep the sum below 10^10, so the 64-bit value cannot wrap before the
    // range test: "4294967296" gets through the loop and fails there.
    if (raw.empty() || raw.size() > 10) return false;
    uint64_t value = 0;
    for (char c : raw) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value < 1 || value > 0xFFFFFFFFull) return false;
    build = uint32_t(value);
    return true;
}

} // namespace

bool parseManifest(std::string_view text, std::string_view productName, ManifestEntry& entry)
{
    // A missing object comes back empty and holds no members either, so a miss at any level ends
    // at the one test below.
    const std::string plugins = findJsonMember(text, "plugins", JsonKind::Object);
    const std::string product = findJsonMember(plugins, productName, JsonKind::Object);
    std::string version = findJsonMember(product, "version", JsonKind::String);
    std::string url = findJsonMember(product, "url", JsonKind::String);
    const std::string build = findJsonMember(product, "build", JsonKind::Raw);
    uint32_t buildNumber = 0;
    if (version.empty() || url.empty() || !readBuild(build, buildNumber)) return false;
    entry.version = std::move(version);
    entry.build = buildNumber;
    entry.url = std::move(url);
    entry.notes = findJsonMember(product, "notes", JsonKind::String);
    return true;
}

VersionTriple parseVersion(std::string_view text)
{
    VersionTriple v;
    size_t i = 0;
    while (i < text.size() && (text[i] == 'v' || text[i] == 'V' || text[i] == ' ')) ++i;
    for (int part = 0; part < 3; ++part) {
        while (i < text.size() && text[i] == '0') ++i;
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // The parts are views into `text`, so the triple must not outlive it.
        v.part[part] = text.substr(start, i - start);
        if (i >= text.size() || text[i] != '.') break;
        ++i;
    }
    return v;
}

namespace {

// -1, 0 or 1 as the number of digits `a` is below, equal to or above `b`'s
// (neither has leading zeros).
int compareDigits(std::string_view a, std::string_view b)
{
    // Without leading zeros the longer run is the larger number: "10" beats "9" here, while "12"
    // against "15" goes on to the character comparison.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

bool isNewerVersion(std::string_view candidate, std::string_view installed)
{
    const VersionTriple a = parseVersion(candidate), b = parseVersion(installed);
    for (int part = 0; part < 3; ++part)
        if (const int order = compareDigits(a.part[part], b.part[part])) return order > 0;
    return false;
}

} // namespace orvane::OrvaneUpdateShield
