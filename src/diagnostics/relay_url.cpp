// The relay address: read from "settings.ini" and split into scheme, host
// and port. Only the host and port are used; the POST goes to a fixed path.
#include <algorithm>
#include <cctype>

#include "diagnostics/relay.h"
#include "diagnostics/user_folders.h"
#include "platform/ascii_case.h"

namespace orvane {

namespace {

constexpr size_t kRelayUrlCapacity = 512;
constexpr size_t kMaxHost = 255;

// A host name of letters, digits, dots, dashes and underscores, or an IPv6
// address in brackets: nothing that could change the request's target.
bool validHost(std::string_view host)
{
    if (host.empty() || host.size() > kMaxHost) return false;
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return false;
        for (const char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        return true;
    }
    for (const char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

} // namespace

bool splitRelayUrl(std::string_view url, RelayAddress& address)
{
    address = RelayAddress{};
    size_t at;
    if (startsWithNoCase(url, "https://")) {
        address.secure = true;
        at = 8;
    } else if (startsWithNoCase(url, "http://")) {
        at = 7;
    } else {
        return false;
    }
    const size_t end = std::min(url.find_first_of("/?#", at), url.size());
    std::string_view authority = url.substr(at, end - at);
    if (authority.find('@') != std::string_view::npos) return false; // credentials are never sent
    std::string_view host = authority, port;
    const size_t bracket = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (!validHost(host)) return false;
    uint32_t number = address.secure ? 443 : 80;
    if (!port.empty()) {
        if (port.size() > 5) return false;
        number = 0;
        for (const char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            number = number * 10 + uint32_t(c - '0');
        }
        if (number < 1 || number > 65535) return false;
    }
    address.host = std::string(host);
    address.port = static_cast<uint16_t>(number);
    return true;
}

std::string readRelayUrl()
{
    const std::string vendor = vendorFolder();
    if (vendor.empty()) return {};
    return readProfileString(pathIn(vendor, "settings.ini"), "Feedback", "RelayUrl", kRelayUrlCapacity);
}

} // namespace orvane
