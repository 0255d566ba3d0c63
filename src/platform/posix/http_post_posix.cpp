// HTTP POST on Linux with libcurl, with the time-outs the Windows build sets
// on its WinHTTP request: name resolution and connection together within
// their sum, the send and the wait for an answer each stalled no longer than
// their own, and the whole exchange within the sum of all four.
#include "platform/platform.h"

#include <dlfcn.h>

#include <algorithm>

#include <curl/curl.h>

namespace orvane {

namespace {

size_t discardAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// Once loaded, libcurl and the TLS libraries below it stay: they keep
// process-wide state that a module loaded and unloaded again and again
// would otherwise set up anew each time.
__attribute__((constructor)) void keepNetworkLibraryLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&curl_easy_init), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

bool httpPost(const HttpPostRequest& request)
{
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const std::string url = std::string(request.secure ? "https://" : "http://") + request.host + ":"
        + std::to_string(request.port) + request.path;
    curl_slist* headers = nullptr;
    size_t at = 0;
    while (at < request.headers.size()) {
        const size_t end = request.headers.find("\r\n", at);
        const std::string line = request.headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty()) headers = curl_slist_append(headers, line.c_str());
        at = end == std::string::npos ? request.headers.size() : end + 2;
    }
    headers = curl_slist_append(headers, "Expect:"); // the body goes at once, without waiting for 100 Continue
    const long stallSeconds = (std::max(request.sendMs, request.receiveMs) + 999) / 1000;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // a thread of a host process: no signals for time-outs
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.resolveMs + request.connectMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(httpPostDeadlineMs(request)));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardAnswer);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

} // namespace orvane
