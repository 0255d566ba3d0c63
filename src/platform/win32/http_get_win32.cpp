// HTTP GET on Windows with WinHTTP. The time-outs are set on the request
// handle (Wine honours them only there), the response wait bounded as well,
// and the whole request by a deadline that holds whatever the server sends.
// Threads: any.
#include "platform/platform.h"
#include "platform/win32/http_deadline_win32.h"

#include <windows.h>
#include <winhttp.h>

namespace orvane {

namespace {

std::wstring wideOf(const std::string& ascii)
{
    std::wstring wide;
    wide.reserve(ascii.size());
    for (unsigned char c : ascii) wide.push_back(wchar_t(c));
    return wide;
}

// Closes the session and connection handles; the request's is the deadline's.
struct Handles {
    HINTERNET session = nullptr, connection = nullptr;
    ~Handles()
    {
        if (connection) WinHttpCloseHandle(connection);
        if (session) WinHttpCloseHandle(session);
    }
};

void setTimeouts(HINTERNET handle, const HttpGetRequest& r)
{
    WinHttpSetTimeouts(handle, int(r.resolveMs), int(r.connectMs), int(r.sendMs), int(r.receiveMs));
    DWORD responseMs = r.receiveMs;
    WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs, sizeof responseMs);
}


// The exchange on a request whose deadline runs: every call is bounded,
// and none is made once the deadline has passed.
int exchange(HINTERNET request, RequestDeadline& deadline, const HttpGetRequest& r, std::string& body)
{
    if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)
        || requestDeadlinePassed(deadline) || !WinHttpReceiveResponse(request, nullptr)
        || requestDeadlinePassed(deadline))
        return 0;
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return 0;

    const size_t limit = r.maxBodyBytes ? r.maxBodyBytes : ~size_t(0);
    char buffer[65536];
    for (;;) {
        DWORD available = 0;
        if (requestDeadlinePassed(deadline) || !WinHttpQueryDataAvailable(request, &available)
            || requestDeadlinePassed(deadline))
            return 0;
        if (available == 0) break; // the whole body has arrived
        DWORD read = 0;
        if (!WinHttpReadData(request, buffer, available < sizeof buffer ? available : DWORD(sizeof buffer), &read)
            || requestDeadlinePassed(deadline))
            return 0;
        if (read == 0) break;
        if (body.size() + read > limit) return 0;
        body.append(buffer, read);
    }
    return int(status);
}

} // namespace

int httpGet(const HttpGetRequest& r, std::string& body)
{
    body.clear();
    Handles h;
    h.session = WinHttpOpen(wideOf(r.userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
    if (!h.session) return 0;
    setTimeouts(h.session, r);
    h.connection = WinHttpConnect(h.session, wideOf(r.host).c_str(), r.port, 0);
    if (!h.connection) return 0;
    const DWORD flags = (r.https ? WINHTTP_FLAG_SECURE : 0) | (r.refresh ? WINHTTP_FLAG_REFRESH : 0);
    HINTERNET request = WinHttpOpenRequest(h.connection, L"GET", wideOf(r.pathAndQuery).c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (!request) return 0;
    setTimeouts(request, r);
    const DWORD totalMs = r.totalMs ? r.totalMs : r.resolveMs + r.connectMs + r.sendMs + r.receiveMs;
    RequestDeadline deadline;
    if (!armRequestDeadline(deadline, request, totalMs)) return 0;
    const int status = exchange(request, deadline, r, body);
    closeDeadlineRequest(deadline);
    if (status == 0) body.clear();
    return status;
}

} // namespace orvane
