// The reader of "RelayUrl" on any text a user's settings file may hold: an
// accepted address has a host of at most 255 characters with nothing in it
// that could change the request (no blank, slash, at sign or control
// character), a port 1..65535, and reads back the same when written again.
#include <cstdint>
#include <string>

#include "diagnostics/relay.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    RelayAddress a;
    if (!splitRelayUrl(text, a)) return 0;
    if (a.host.empty() || a.host.size() > 255 || a.port == 0) __builtin_trap();
    for (const char c : a.host) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '/' || c == '@' || c == '?' || c == '#' || c == '\\') __builtin_trap();
    }
    RelayAddress again;
    const std::string written = std::string(a.secure ? "https://" : "http://") + a.host + ":" + std::to_string(a.port);
    if (!splitRelayUrl(written + "/v1/feedback", again) || again.host != a.host || again.port != a.port
        || again.secure != a.secure)
        __builtin_trap();
    return 0;
}
