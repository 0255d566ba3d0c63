// The shell, the module's and the host's paths, message boxes and the
// clock for the update checker on Windows. Window thread for what shows a
// window; any thread for the rest.
#include "platform/platform.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace orvane {

namespace {

constexpr DWORD kLongPath = 32768;

std::string modulePathOf(HMODULE module)
{
    std::wstring path(kLongPath, L'\0');
    const DWORD n = GetModuleFileNameW(module, &path[0], kLongPath);
    if (n == 0 || n >= kLongPath) return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(n), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(n), &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

HWND windowOf(void* owner)
{
    const HWND hwnd = static_cast<HWND>(owner);
    return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

} // namespace

int64_t unixTimeSeconds()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime; // 100 ns since 1601
    return int64_t(ticks / 10000000ull - 11644473600ull);
}

bool pathExists(const std::string& path)
{
    return !path.empty() && GetFileAttributesW(wideOf(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ownModulePath()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownModulePath), &module))
        return {};
    return modulePathOf(module);
}

std::string hostProcessPath() { return modulePathOf(nullptr); }

NativeWindow ownerOrActiveWindow(NativeWindow window)
{
    if (window) return window;
    if (HWND active = GetActiveWindow()) return active;
    return GetForegroundWindow();
}

bool openInShell(const std::string& target)
{
    const auto code = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wideOf(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return code > 32;
}

bool startProgramWithVerb(const char* verb, const std::string& program, const std::string& parameters, void* owner)
{
    const std::wstring wideParameters = wideOf(parameters);
    const auto code = reinterpret_cast<INT_PTR>(ShellExecuteW(windowOf(owner), wideOf(verb).c_str(),
                                                              wideOf(program).c_str(),
                                                              wideParameters.empty() ? nullptr : wideParameters.c_str(),
                                                              nullptr, SW_SHOWNORMAL));
    return code > 32;
}

int askYesNoCancel(void* owner, const std::string& title, const std::string& text)
{
    const int answer = MessageBoxW(windowOf(owner), wideOf(text).c_str(), wideOf(title).c_str(),
                                   MB_YESNOCANCEL | MB_ICONINFORMATION | MB_TOPMOST);
    return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}

} // namespace orvane
