// The host's path, programs started with a shell verb and the YES, NO and
// CANCEL message box, for the update checker on Windows. Window thread for
// what shows a window; any thread for the rest.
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

std::string hostProcessPath() { return modulePathOf(nullptr); }

bool startProgramWithVerb(const char* verb, const std::string& program, const std::string& parameters, void* owner)
{
    const std::wstring wideVerb = wideOf(verb), wideProgram = wideOf(program), wideParameters = wideOf(parameters);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The process handle, and no return before the process exists.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    info.hwnd = windowOf(owner);
    info.lpVerb = wideVerb.c_str();
    info.lpFile = wideProgram.c_str();
    info.lpParameters = wideParameters.empty() ? nullptr : wideParameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return false;
    if (info.hProcess) CloseHandle(info.hProcess);
    return reinterpret_cast<INT_PTR>(info.hInstApp) > 32;
}

int askYesNoCancel(void* owner, const std::string& title, const std::string& text)
{
    const int answer = MessageBoxW(windowOf(owner), wideOf(text).c_str(), wideOf(title).c_str(),
                                   MB_YESNOCANCEL | MB_ICONINFORMATION | MB_TOPMOST);
    return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}

} // namespace orvane
