// HTTP GET on Linux with libcurl, with the time-outs the Windows build sets
// on its WinHTTP request. Threads: any.
#include "platform/platform.h"

#include <curl/curl.h>

#include <algorithm>

namespace orvane {

namespace {

struct Transfer {
    std::string* body;
    size_t limit;
    bool overLimit = false;
};

size_t receive(char* data, size_t size, size_t count, void* context)
{
    auto* t = static_cast<Transfer*>(context);
    const size_t n = size * count;
    if (t->body->size() + n > t->limit) {
        t->overLimit = true;
        return 0; // ends the transfer with an error
    }
    t->body->append(data, n);
    return n;
}

std::string urlOf(const HttpGetRequest& r)
{
    std::string host = r.host;
    if (host.find(':') != std::string::npos) host = "[" + host + "]"; // an IPv6 literal
    return std::string(r.https ? "https://" : "http://") + host + ":" + std::to_string(r.port) + r.pathAndQuery;
}

} // namespace

int httpGet(const HttpGetRequest& request, std::string& body)
{
    body.clear();
    CURL* handle = curl_easy_init();
    if (!handle) return 0;

    Transfer transfer{&body, request.maxBodyBytes ? request.maxBodyBytes : ~size_t(0)};
    const std::string url = urlOf(request);
    curl_slist* headers = nullptr;
    if (request.refresh) {
        headers = curl_slist_append(headers, "Pragma: no-cache");
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
    }
    // Resolving is part of curl's connect phase; a stalled send or receive
    // is one that moves no byte for its time-out.
    const long connectMs = long(request.resolveMs) + long(request.connectMs);
    const long stallSeconds = long((std::max(request.sendMs, request.receiveMs) + 999) / 1000);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Redirects as WinHTTP follows them: at most 10, never from https down
    // to http.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, request.https ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds > 0 ? stallSeconds : 1L);
    const uint32_t totalMs = request.totalMs
        ? request.totalMs : request.resolveMs + request.connectMs + request.sendMs + request.receiveMs;
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(totalMs)); // headers and body, whatever the server sends
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);

    long status = 0;
    const bool done = curl_easy_perform(handle) == CURLE_OK && !transfer.overLimit
                   && curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK;
    curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
    if (!done) body.clear();
    return done ? int(status) : 0;
}

} // namespace orvane
