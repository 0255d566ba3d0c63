// HTTP POST on Windows with WinHTTP. The time-outs are set on the request
// handle (Wine honours them only there), with the wait for the answer's
// headers bounded by the receive time-out as well, and the whole exchange
// by a deadline of their sum that holds whatever the server sends.
#include "platform/platform.h"
#include "platform/win32/http_deadline_win32.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <winhttp.h>

namespace orvane {

namespace {

struct Handle {
    HINTERNET h = nullptr;
    ~Handle()
    {
        if (h) WinHttpCloseHandle(h);
    }
};

} // namespace

bool httpPost(const HttpPostRequest& request)
{
    if (request.body.size() > 0x7FFFFFFF) return false;
    Handle session, connection;
    session.h = WinHttpOpen(wideOf(request.userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session.h) return false;
    WinHttpSetTimeouts(session.h, request.resolveMs, request.connectMs, request.sendMs, request.receiveMs);
    connection.h = WinHttpConnect(session.h, wideOf(request.host).c_str(), request.port, 0);
    if (!connection.h) return false;
    HINTERNET post = WinHttpOpenRequest(connection.h, L"POST", wideOf(request.path).c_str(), nullptr,
                                        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                        request.secure ? WINHTTP_FLAG_SECURE : 0);
    if (!post) return false;
    WinHttpSetTimeouts(post, request.resolveMs, request.connectMs, request.sendMs, request.receiveMs);
    DWORD receive = static_cast<DWORD>(request.receiveMs);
    WinHttpSetOption(post, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receive, sizeof receive);
    RequestDeadline deadline;
    if (!armRequestDeadline(deadline, post, httpPostDeadlineMs(request))) return false;
    const std::wstring headers = wideOf(request.headers);
    const DWORD length = static_cast<DWORD>(request.body.size());
    const bool answered =
        WinHttpSendRequest(post, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                           headers.empty() ? 0 : static_cast<DWORD>(-1L), const_cast<char*>(request.body.data()),
                           length, length, 0)
        && !requestDeadlinePassed(deadline) && WinHttpReceiveResponse(post, nullptr)
        && !requestDeadlinePassed(deadline);
    closeDeadlineRequest(deadline);
    return answered;
}

} // namespace orvane
