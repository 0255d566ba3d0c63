/*
 * Takes an address apart from left to right: character range, scheme, fragment, authority, port,
 * then path. Each step narrows a view of the caller's text, and the pieces are copied into a local
 * result. That result is moved out last, so a refused address leaves the caller's parts untouched.
 */
#include "update/url_parts.h"

#include "platform/ascii_case.h"

namespace orvane::OrvaneUpdateShield {

namespace {

constexpr size_t kMaxHost = 255;
constexpr size_t kMaxPath = 1023;

} // namespace

bool splitUrl(std::string_view url, UrlParts& parts)
{
    // Printable ASCII only: no blank, line break or control character can
    // reach the request line or a header.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;

    UrlParts p;
    if (startsWithNoCase(url, "https://")) {
        p.https = true;
        url.remove_prefix(8);
    } else if (startsWithNoCase(url, "http://")) {
        url.remove_prefix(7);
    } else {
        return false;
    }
    const size_t fragment = url.find('#');
    if (fragment != std::string_view::npos) url = url.substr(0, fragment);

    const size_t authorityEnd = url.find_first_of("/?");
    const std::string_view authority = url.substr(0, authorityEnd);
    std::string_view rest = authorityEnd == std::string_view::npos ? std::string_view() : url.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) return false;

    // The first colon ends the host, so a bracketed IPv6 address is refused: its remainder is not
    // all digits.
    const size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host.size() > kMaxHost) return false;
    p.port = p.https ? 443 : 80;
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        // Five digits keep the sum below 100000, so it cannot overflow; "65536" passes here and
        // fails the range test.
        if (digits.empty() || digits.size() > 5) return false;
        uint32_t port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            port = port * 10 + uint32_t(c - '0');
        }
        if (port < 1 || port > 65535) return false;
        p.port = uint16_t(port);
    }
    p.host.assign(host);
    if (rest.empty()) p.pathAndQuery = "/";
    else if (rest.front() == '?') p.pathAndQuery = "/" + std::string(rest);
    else p.pathAndQuery.assign(rest);
    // Measured after the "/" is put in front of a bare query, so that character counts too.
    if (p.pathAndQuery.size() > kMaxPath) return false;
    parts = std::move(p);
    return true;
}

} // namespace orvane::OrvaneUpdateShield
