// The update checker's two HTTP GETs, over the platform's client. Editor
// thread (any thread would do; they block for at most their time-outs).
#pragma once

#include <string>

namespace orvane::OrvaneUpdateShield {

constexpr const char* kUserAgent = "OrvaneAudioSuite/1.0";

// The manifest: resolve, connect, send and receive time-outs of 2 s each, at
// most 8 s in all, no-cache headers, a body of at most 1 MiB. True for status
// 200 with a non-empty body.
bool httpGetText(const std::string& url, std::string& body);

// The updater download: time-outs of 4, 4, 10 and 10 s, at most 28 s in all,
// at most 64 MiB. The body goes to a temporary file beside `path`, which
// replaces `path` only for status 200 with more than 1024 bytes: a failed,
// short or interrupted download leaves an earlier file untouched and no
// partial file behind.
bool httpGetFile(const std::string& url, const std::string& path);

} // namespace orvane::OrvaneUpdateShield
