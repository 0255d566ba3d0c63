// The release address reader on any text settings.ini or release_url.txt
// may hold: an accepted address has a host of 1..255 characters and a path
// of at most 1023 that starts with "/", only printable ASCII, and reads the
// same when written back together.
#include <cstdint>
#include <string>
#include <string_view>

#include "update/url_parts.h"

using namespace orvane::OrvaneUpdateShield;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    UrlParts parts;
    if (!splitUrl(url, parts)) return 0;
    if (parts.host.empty() || parts.host.size() > 255 || parts.pathAndQuery.empty()
        || parts.pathAndQuery.size() > 1023 || parts.pathAndQuery.front() != '/' || parts.port == 0)
        __builtin_trap();
    for (const std::string* s : {&parts.host, &parts.pathAndQuery})
        for (unsigned char c : *s)
            if (c <= 0x20 || c >= 0x7F) __builtin_trap();
    if (parts.host.find_first_of("/?#@") != std::string::npos) __builtin_trap();
    const std::string again = std::string(parts.https ? "https://" : "http://") + parts.host + ":"
                            + std::to_string(parts.port) + parts.pathAndQuery;
    UrlParts second;
    if (!splitUrl(again, second) || second.host != parts.host || second.port != parts.port
        || second.pathAndQuery != parts.pathAndQuery || second.https != parts.https)
        __builtin_trap();
    return 0;
}
