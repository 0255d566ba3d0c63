// A release address split into the parts an HTTP request is made from.
// Pure, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::OrvaneUpdateShield {

struct UrlParts {
    bool https = false;
    std::string host;         // 1..255 characters
    uint16_t port = 0;        // the scheme's own (80, 443) unless one is written
    std::string pathAndQuery; // starts with "/", at most 1023 characters
};

// "http://" or "https://" (either in any case), a host, optionally ":" and a
// port 1..65535, then the path and query ("/" when there is none); a
// fragment is dropped. False for anything else, and for a text with
// characters outside printable ASCII or with user information ("@") before
// the host, which the address is never meant to carry.
bool splitUrl(std::string_view url, UrlParts& parts);

} // namespace orvane::OrvaneUpdateShield
