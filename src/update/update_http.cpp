/*
 * Fetches a manifest into memory or an updater to disk. Both ways build the request from the split
 * address, set their own time-outs and size limit, and accept a body only with status 200 and
 * after a length test.
 */
#include "update/update_http.h"

#include "platform/platform.h"
#include "update/url_parts.h"

namespace orvane::OrvaneUpdateShield {

namespace {

constexpr size_t kManifestLimit = size_t(1) << 20;
constexpr size_t kUpdaterLimit = size_t(64) << 20;
constexpr size_t kShortestUpdater = 1024; // a body of this size or less is an error page, not a program

bool requestFor(const std::string& url, HttpGetRequest& request)
{
    UrlParts parts;
    if (!splitUrl(url, parts)) return false;
    request.https = parts.https;
    request.host = parts.host;
    request.port = parts.port;
    request.pathAndQuery = parts.pathAndQuery;
    request.userAgent = kUserAgent;
    return true;
}

} // namespace

bool httpGetText(const std::string& url, std::string& body)
{
    body.clear();
    HttpGetRequest request;
    if (!requestFor(url, request)) return false;
    request.resolveMs = request.connectMs = request.sendMs = request.receiveMs = 2000;
    request.totalMs = 8000;
    request.refresh = true;
    request.maxBodyBytes = kManifestLimit;
    if (httpGet(request, body) == 200 && !body.empty()) return true;
    // The caller passes the same string for one source after another, so a failure hands it back
    // empty.
    body.clear();
    return false;
}

bool httpGetFile(const std::string& url, const std::string& path)
{
    HttpGetRequest request;
    if (!requestFor(url, request)) return false;
    request.resolveMs = request.connectMs = 4000;
    request.sendMs = request.receiveMs = 10000;
    request.totalMs = 28000;
    request.maxBodyBytes = kUpdaterLimit;
    std::string body;
    // The whole body is held in memory and checked before `path` is touched, so a failed download
    // leaves an earlier copy there for fetchUpdaterCopy to find.
    if (httpGet(request, body) != 200 || body.size() <= kShortestUpdater) return false;
    return replaceFileAtomically(path, body);
}

} // namespace orvane::OrvaneUpdateShield
