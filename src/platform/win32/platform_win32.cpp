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

HANDLE openForReading(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

bool createFolders(const char* path)
{
    if (createFolder(path)) return true;
    wchar_t wide[kWidePath];
    if (!toWide(path, wide, kWidePath)) return false;
    // Each level from the top down; the drive ("C:") and a share's server
    // refuse to be created, which is harmless.
    for (wchar_t* p = wide + 1; *p; ++p) {
        if (*p != L'\\' && *p != L'/') continue;
        const wchar_t separator = *p;
        *p = L'\0';
        CreateDirectoryW(wide, nullptr);
        *p = separator;
    }
    CreateDirectoryW(wide, nullptr);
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

bool fileSize(const char* path, uint64_t& size)
{
    wchar_t wide[kWidePath];
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!toWide(path, wide, kWidePath) || !GetFileAttributesExW(wide, GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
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

long readFileAt(const char* path, uint64_t offset, char* out, size_t capacity)
{
    wchar_t wide[kWidePath];
    if (!toWide(path, wide, kWidePath)) return -1;
    HANDLE file = openForReading(wide);
    if (file == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD n = 0;
    const DWORD want = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, out, want, &n, nullptr);
    CloseHandle(file);
    return ok ? static_cast<long>(n) : -1;
}

bool keepFileTail(const char* path, uint64_t offset)
{
    wchar_t wide[kWidePath];
    wchar_t temporary[kWidePath + 32];
    if (!toWide(path, wide, kWidePath)) return false;
    // "<path>.<process id>.tmp": two processes trimming at once do not meet.
    wsprintfW(temporary, L"%s.%lu.tmp", wide, GetCurrentProcessId());
    HANDLE from = openForReading(wide);
    if (from == INVALID_HANDLE_VALUE) return false;
    HANDLE to = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    bool ok = to != INVALID_HANDLE_VALUE && SetFilePointerEx(from, at, nullptr, FILE_BEGIN);
    char buffer[2048];
    DWORD n = 0;
    while (ok && (ok = ReadFile(from, buffer, sizeof buffer, &n, nullptr)) && n > 0) ok = writeAll(to, buffer, n);
    CloseHandle(from);
    if (to != INVALID_HANDLE_VALUE) ok = CloseHandle(to) && ok;
    ok = ok && MoveFileExW(temporary, wide, MOVEFILE_REPLACE_EXISTING);
    if (!ok && to != INVALID_HANDLE_VALUE) DeleteFileW(temporary);
    return ok;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    std::wstring wide;
    if (!toWide(path, wide)) return false;
    HANDLE file = openForReading(wide.c_str());
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buffer[4096];
    DWORD n = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &n, nullptr)) && n > 0) bytes.append(buffer, n);
    CloseHandle(file);
    return ok;
}

bool readFileHead(const std::string& path, size_t limit, std::string& bytes)
{
    std::wstring wide;
    if (!toWide(path, wide)) return false;
    HANDLE file = openForReading(wide.c_str());
    if (file == INVALID_HANDLE_VALUE) return false;
    // Only files on disk: no device ("NUL", "CON") and no pipe.
    bool ok = GetFileType(file) == FILE_TYPE_DISK;
    bytes.clear();
    char buffer[4096];
    while (ok && bytes.size() < limit) {
        const size_t left = limit - bytes.size();
        DWORD n = 0;
        ok = ReadFile(file, buffer, left < sizeof buffer ? static_cast<DWORD>(left) : sizeof buffer, &n, nullptr);
        if (!ok || n == 0) break;
        bytes.append(buffer, n);
    }
    CloseHandle(file);
    return ok;
}

std::string readProfileString(const std::string& path, const char* section, const char* key, size_t capacity)
{
    std::wstring widePath, wideSection, wideKey;
    if (capacity == 0 || !toWide(path, widePath) || !toWide(section, wideSection) || !toWide(key, wideKey))
        return {};
    std::wstring value(capacity, L'\0');
    const DWORD n = GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), L"", &value[0],
                                             static_cast<DWORD>(capacity), widePath.c_str());
    value.resize(n);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), &out[0], bytes, nullptr,
                            nullptr);
    return out;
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

int64_t unixTimeSeconds()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr uint64_t kUnixEpoch = 116444736000000000ull; // 1970-01-01 in 100 ns ticks since 1601
    return static_cast<int64_t>((ticks - kUnixEpoch) / 10000000ull);
}

bool localCalendarTime(int64_t unixSeconds, CalendarTime& out)
{
    if (unixSeconds < 0) return false;
    const uint64_t ticks = static_cast<uint64_t>(unixSeconds) * 10000000ull + 116444736000000000ull;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal, local;
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return false;
    out = CalendarTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    return true;
}

bool pathExists(const std::string& path)
{
    std::wstring wide;
    return toWide(path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace orvane
