// The platform seam on Windows.
#include "platform/platform.h"

#include <windows.h>

#include <cstring>

namespace orvane {

namespace {

constexpr int kWidePath = 260;

bool toWide(const char* utf8, wchar_t* out, int capacity)
{
    return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, capacity) > 0;
}

bool toWide(const std::string& utf8, std::wstring& out)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return false;
    out.assign(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return true;
}

bool writeAll(HANDLE file, const char* bytes, size_t length)
{
    while (length > 0) {
        const DWORD chunk = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

} // namespace

bool userAppDataFolder(char* out, size_t capacity)
{
    wchar_t wide[kWidePath];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", wide, kWidePath);
    if (n == 0 || n >= kWidePath) return false;
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(capacity), nullptr, nullptr) > 0;
}

bool createFolder(const char* path)
{
    wchar_t wide[kWidePath];
    if (!toWide(path, wide, kWidePath)) return false;
    if (CreateDirectoryW(wide, nullptr)) return true;
    const DWORD attributes = GetFileAttributesW(wide);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool appendToFile(const char* path, const char* bytes, size_t length)
{
    wchar_t wide[kWidePath];
    if (!toWide(path, wide, kWidePath)) return false;
    HANDLE file = CreateFileW(wide, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = writeAll(file, bytes, length);
    return CloseHandle(file) && written;
}

uint64_t currentThreadId() { return GetCurrentThreadId(); }

uint64_t millisecondTicks() { return GetTickCount64(); }

void localTimeText(char* out, size_t capacity)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    if (capacity < 20) {
        if (capacity > 0) out[0] = '\0';
        return;
    }
    const unsigned fields[6] = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    const char separators[6] = {'-', '-', ' ', ':', ':', '\0'};
    char* p = out;
    for (int i = 0; i < 6; ++i) {
        unsigned v = fields[i];
        for (int d = widths[i] - 1; d >= 0; --d) {
            p[d] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        p += widths[i];
        *p++ = separators[i];
    }
}

bool fileSize(const std::string& path, uint64_t& size)
{
    std::wstring wide;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!toWide(path, wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    std::wstring wide;
    if (!toWide(path, wide)) return false;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buffer[4096];
    DWORD n = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &n, nullptr)) && n > 0) bytes.append(buffer, n);
    CloseHandle(file);
    return ok;
}

bool replaceFileAtomically(const std::string& path, const std::string& bytes)
{
    std::wstring wide;
    if (!toWide(path, wide)) return false;
    wchar_t suffix[40];
    static volatile LONG counter = 0;
    wsprintfW(suffix, L".%lu.%ld.tmp", GetCurrentProcessId(), InterlockedIncrement(&counter));
    const std::wstring temporary = wide + suffix;
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = writeAll(file, bytes.data(), bytes.size()) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file);
    if (!written || !closed
        || !MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace orvane
