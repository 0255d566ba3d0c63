// HTTP GET on Linux with libcurl. The library is loaded on the first request
// and stays loaded: a plug-in that is never asked to check for updates does
// not bring it (and the TLS library under it) into the host at all.
//
// Threads: any; the library is loaded and initialised once.
#include "platform/platform.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>

namespace orvane {

namespace {

// The few entry points used, looked up by name.
struct CurlLibrary {
    bool loaded = false;
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
};

template <class F>
bool lookUp(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary& curlLibrary()
{
    static CurlLibrary curl;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library) return;
        CurlLibrary c;
        if (lookUp(library, "curl_global_init", c.globalInit) && lookUp(library, "curl_easy_init", c.easyInit)
            && lookUp(library, "curl_easy_setopt", c.easySetopt) && lookUp(library, "curl_easy_perform", c.easyPerform)
            && lookUp(library, "curl_easy_getinfo", c.easyGetinfo)
            && lookUp(library, "curl_easy_cleanup", c.easyCleanup)
            && lookUp(library, "curl_slist_append", c.slistAppend)
            && lookUp(library, "curl_slist_free_all", c.slistFreeAll) && c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
            c.loaded = true;
            curl = c;
        }
    });
    return curl;
}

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
    const CurlLibrary& curl = curlLibrary();
    if (!curl.loaded) return 0;
    CURL* handle = curl.easyInit();
    if (!handle) return 0;

    Transfer transfer{&body, request.maxBodyBytes ? request.maxBodyBytes : ~size_t(0)};
    const std::string url = urlOf(request);
    curl_slist* headers = nullptr;
    if (request.refresh) {
        headers = curl.slistAppend(headers, "Pragma: no-cache");
        headers = curl.slistAppend(headers, "Cache-Control: no-cache");
    }
    // Resolving is part of curl's connect phase; a stalled send or receive
    // is one that moves no byte for its time-out.
    const long connectMs = long(request.resolveMs) + long(request.connectMs);
    const long stallSeconds = long((std::max(request.sendMs, request.receiveMs) + 999) / 1000);
    curl.easySetopt(handle, CURLOPT_URL, url.c_str());
    // Redirects as WinHTTP follows them: at most 10, never from https down
    // to http.
    curl.easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl.easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, request.https ? "https" : "http,https");
    curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(handle, CURLOPT_USERAGENT, request.userAgent);
    curl.easySetopt(handle, CURLOPT_HTTPHEADER, headers);
    curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl.easySetopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easySetopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds > 0 ? stallSeconds : 1L);
    if (request.totalMs) curl.easySetopt(handle, CURLOPT_TIMEOUT_MS, long(request.totalMs));
    curl.easySetopt(handle, CURLOPT_WRITEFUNCTION, &receive);
    curl.easySetopt(handle, CURLOPT_WRITEDATA, &transfer);

    long status = 0;
    const bool done = curl.easyPerform(handle) == CURLE_OK && !transfer.overLimit
                   && curl.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK;
    curl.easyCleanup(handle);
    curl.slistFreeAll(headers);
    if (!done) body.clear();
    return done ? int(status) : 0;
}

} // namespace orvane
