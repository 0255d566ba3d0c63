// HTTP POST on Windows with WinHTTP. The time-outs are set on the request
// handle (Wine honours them only there), with the wait for the answer's
// headers bounded by the receive time-out as well.
#include "platform/platform.h"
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
    Handle session, connection, post;
    session.h = WinHttpOpen(wideOf(request.userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session.h) return false;
    WinHttpSetTimeouts(session.h, request.resolveMs, request.connectMs, request.sendMs, request.receiveMs);
    connection.h = WinHttpConnect(session.h, wideOf(request.host).c_str(), request.port, 0);
    if (!connection.h) return false;
    post.h = WinHttpOpenRequest(connection.h, L"POST", wideOf(request.path).c_str(), nullptr, WINHTTP_NO_REFERER,
                                WINHTTP_DEFAULT_ACCEPT_TYPES, request.secure ? WINHTTP_FLAG_SECURE : 0);
    if (!post.h) return false;
    WinHttpSetTimeouts(post.h, request.resolveMs, request.connectMs, request.sendMs, request.receiveMs);
    DWORD receive = static_cast<DWORD>(request.receiveMs);
    WinHttpSetOption(post.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receive, sizeof receive);
    const std::wstring headers = wideOf(request.headers);
    const DWORD length = static_cast<DWORD>(request.body.size());
    if (!WinHttpSendRequest(post.h, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1L),
                            const_cast<char*>(request.body.data()), length, length, 0))
        return false;
    return WinHttpReceiveResponse(post.h, nullptr) != FALSE;
}

} // namespace orvane
