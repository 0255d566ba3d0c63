// The outward user interface on Windows: the clipboard, MessageBoxW, the
// shell's "open" verb, processes without a console and the focus hand-back.
#include "platform/platform.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace orvane {

namespace {

// `program`.exe in an absolute folder of PATH: never the host's own folder
// or its current folder, which CreateProcess would search first.
std::wstring findOnPath(const std::string& program)
{
    // An environment variable holds at most 32767 characters. On success n leaves out the final
    // zero; a buffer that is too small gives the needed size instead.
    std::wstring folders(32767, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"PATH", &folders[0], 32767);
    if (n == 0 || n >= 32767) return {};
    folders.resize(n);
    const std::wstring name = wideOf(program) + L".exe";
    size_t at = 0;
    // The last entry sets `at` one past the size, which ends the loop: "C:\a;D:\b" has 9
    // characters, and `at` goes 0, 5, 10.
    while (at <= folders.size()) {
        size_t end = folders.find(L';', at);
        if (end == std::wstring::npos) end = folders.size();
        std::wstring folder = folders.substr(at, end - at);
        at = end + 1;
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        // Accepts "C:\x" and "\\server\share". Empty entries, "C:x" and "\x" are skipped, since
        // they depend on the current folder or drive.
        const bool absolute = (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/'))
            || (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
        if (!absolute) continue;
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        const std::wstring candidate = folder + name;
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return candidate;
    }
    return {};
}

} // namespace

// GetActiveWindow sees only windows of the calling thread; the foreground window may belong to
// another program, or be null.
NativeWindow ownerOrActiveWindow(NativeWindow window)
{
    if (window) return window;
    if (HWND active = GetActiveWindow()) return active;
    return GetForegroundWindow();
}

bool setClipboardText(NativeWindow owner, const std::string& text)
{
    // Open and close must pair on every path from here, or no other program could use the
    // clipboard.
    if (!OpenClipboard(static_cast<HWND>(owner))) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!memory) {
        CloseClipboard();
        return false;
    }
    bool handed = false;
    if (void* bytes = GlobalLock(memory)) {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        handed = SetClipboardData(CF_TEXT, memory) != nullptr;
    }
    // After a successful SetClipboardData the system owns the memory, so it is freed here only
    // when the hand-over failed.
    if (!handed) GlobalFree(memory); // the clipboard stays empty
    CloseClipboard();
    return handed;
}

bool showMessageBox(NativeWindow owner, const std::string& title, const std::string& text, MessageButtons buttons)
{
    const UINT style = (buttons == MessageButtons::YesNo ? MB_YESNO | MB_ICONINFORMATION : MB_OK | MB_ICONWARNING)
        | MB_TOPMOST;
    const int answer = MessageBoxW(static_cast<HWND>(owner), wideOf(text).c_str(), wideOf(title).c_str(), style);
    // No, and a box that could not be shown (0), both give false.
    return answer == IDYES || answer == IDOK;
}

bool openInShell(const std::string& target)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wideOf(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32; lower values are error codes.
    return result > 32;
}

bool startProcessWithoutConsole(const std::string& program, const std::string& argument)
{
    const std::wstring executable = findOnPath(program);
    if (executable.empty()) return false;
    // The executable's full path is passed separately, so this first word only fills the program's
    // argv[0]. CreateProcessW may write into the command line, hence the modifiable string.
    std::wstring commandLine = wideOf(program) + L" \"" + wideOf(argument) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(executable.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return false;
    // Closing the handles does not end the process: it runs on, and nobody waits for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void focusTopLevelOf(NativeWindow window)
{
    // SetFocus works only for windows attached to the calling thread's message queue, so call this
    // on the window's own thread.
    if (HWND top = window ? GetAncestor(static_cast<HWND>(window), GA_ROOT) : nullptr) SetFocus(top);
}

} // namespace orvane
