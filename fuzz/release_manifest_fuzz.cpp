// The release manifest's scanner and parser on any text a server may send:
// an accepted entry keeps the rules (a version and url that are not empty,
// a build 1..4294967295), the scanner never hands back more than it was
// given, and what it finds as an object it finds again inside itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "update/json_member.h"
#include "update/release_manifest.h"

using namespace orvane::OrvaneUpdateShield;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ManifestEntry entry;
    if (parseManifest(text, "OrvaneEQ", entry)) {
        if (entry.version.empty() || entry.url.empty() || entry.build == 0) __builtin_trap();
        if (entry.version.size() + entry.url.size() + entry.notes.size() > size) __builtin_trap();
    }
    for (JsonKind kind : {JsonKind::Object, JsonKind::String, JsonKind::Raw}) {
        const std::string value = findJsonMember(text, "plugins", kind);
        if (value.size() > size) __builtin_trap();
        if (kind == JsonKind::Object && !value.empty() && (value.front() != '{' || value.back() != '}'))
            __builtin_trap();
        if (text.find(value) == std::string_view::npos) __builtin_trap();
    }
    // Versions: any text reads as three numbers without fault, and of two
    // texts at most one is newer than the other (no wrapping makes both).
    (void)isNewerVersion(text, "1.1.1");
    const std::string_view a = text.substr(0, size / 2), b = text.substr(size / 2);
    if (isNewerVersion(a, b) && isNewerVersion(b, a)) __builtin_trap();
    return 0;
}
