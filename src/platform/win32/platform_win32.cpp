// The platform seam on Windows.
#define _CRT_RAND_S // rand_s: the temporaries' unpredictable names
#include <cstdlib>

#include "platform/platform.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace orvane {

namespace {

// Counts UTF-16 units with the final zero, so the fixed buffers take paths of up to 259.
constexpr int kWidePath = 260;

// The length -1 converts the final zero too. A path that does not fit makes the call return 0, so
// it is refused and never used cut short.
bool toWide(const char* utf8, wchar_t* out, int capacity)
{
    return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, capacity) > 0;
}

bool toWide(const std::string& utf8, std::wstring& out)
{
    // The first call only measures, final zero included: for "abc" n is 4, and the string is cut
    // back to 3 after the conversion.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return false;
    out.assign(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return true;
}

bool writeAll(HANDLE file, const char* bytes, size_t length)
{
    // WriteFile counts in a DWORD, so a long buffer goes out in pieces of at most 1 GiB. A write
    // of 0 bytes counts as a failure, since the loop would otherwise never end.
    while (length > 0) {
        const DWORD chunk = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

// Sharing read, write and delete lets others go on writing, renaming or deleting the file while it
// is read here.
HANDLE openForReading(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The length of %APPDATA% when `path` lies below it, else 0. No heap.
size_t appDataPrefixOf(const wchar_t* path)
{
    // With APPDATA "C:\U\R\" the closing separator is dropped and base is 6. "C:\U\R\x" then gives
    // 6, while "C:\U\Rx" gives 0 because no separator follows the prefix.
    wchar_t appData[kWidePath];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", appData, kWidePath);
    if (n == 0 || n >= kWidePath) return 0;
    size_t base = n;
    while (base > 3 && isSeparator(appData[base - 1])) --base;
    // Equal prefixes mean that `path` has at least `base` characters, so path[base] can be read.
    // For %APPDATA% itself that is the final zero, and the result is 0: the folder does not lie
    // below itself.
    return _wcsnicmp(path, appData, base) == 0 && isSeparator(path[base]) ? base : 0;
}

// A real folder: no reparse point (junction, link) in its place.
bool realFolder(const wchar_t* path)
{
    const DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A folder the plug-in may write into: below %APPDATA% every level is a real
// folder, so nothing written there lands elsewhere; other folders (the
// developer directory) must at least be real themselves. No heap.
bool writableFolder(const wchar_t* folder)
{
    if (!realFolder(folder)) return false;
    const size_t base = appDataPrefixOf(folder);
    if (base == 0) return true;
    wchar_t level[kWidePath];
    if (std::wcslen(folder) >= kWidePath) return false;
    std::wcscpy(level, folder);
    // Cuts the copy at each separator in turn and tests what stands before it. With base 6,
    // "C:\U\R\a\b" is tested as "C:\U\R\a" and then whole; %APPDATA% itself and the levels above
    // it are not tested.
    for (size_t at = base + 1;; ++at) {
        if (!isSeparator(level[at]) && level[at] != L'\0') continue;
        const wchar_t saved = level[at];
        level[at] = L'\0';
        const bool real = realFolder(level);
        level[at] = saved;
        if (!real) return false;
        if (saved == L'\0') return true;
    }
}

// The folder part of `path` passes writableFolder; it is left in `folder`.
bool writableParentOf(const wchar_t* path, wchar_t* folder)
{
    // `folder` must have room for kWidePath characters. For "C:\a\b.txt" cut stops at 5, just
    // after the last separator, which leaves "C:\a"; a path without a separator is refused.
    const size_t n = std::wcslen(path);
    if (n >= kWidePath) return false;
    std::wcscpy(folder, path);
    size_t cut = n;
    while (cut > 0 && !isSeparator(folder[cut - 1])) --cut;
    if (cut == 0) return false;
    folder[cut - 1] = L'\0';
    return writableFolder(folder);
}

// Temporaries are named "<file>.tmp<pid>.XXXXXX": created exclusively with
// an unpredictable tail, and telling which process made them.
constexpr ULONGLONG kStaleTemporaryTicks = 3600ull * 10000000ull; // an hour in 100 ns ticks

// The suffix needs at most 22 characters: ".tmp", ten digits, a dot, six letters and the zero. The
// 40 demanded below cover that, and temporaryOwner must be changed along with this format.
bool temporaryName(const wchar_t* path, wchar_t* out, size_t capacity)
{
    wchar_t tail[7];
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 6; ++i) {
        unsigned int r = 0;
        if (rand_s(&r) != 0) return false;
        tail[i] = kLetters[r % 62];
    }
    tail[6] = L'\0';
    if (std::wcslen(path) + 40 > capacity) return false;
    wsprintfW(out, L"%s.tmp%lu.%s", path, GetCurrentProcessId(), tail);
    return true;
}

// The process id in one of our temporaries' names, else 0.
DWORD temporaryOwner(const wchar_t* name)
{
    const size_t length = std::wcslen(name);
    // 13 is the shortest possible name: one character, ".tmp", one digit, a dot and the six of the
    // tail.
    if (length < 13 || name[length - 7] != L'.') return 0;
    for (size_t i = length - 6; i < length; ++i)
        if (!iswalnum(name[i])) return 0;
    size_t p = length - 7;
    while (p > 0 && iswdigit(name[p - 1])) --p;
    const size_t digits = length - 7 - p;
    // In "a.txt.tmp1234.Ab3dE9" the last dot is at 13 and the digits start at p = 9, so ".tmp"
    // must stand at 5. p below 5 would mean that no file name comes before it.
    if (digits == 0 || digits > 10 || p < 5 || _wcsnicmp(name + p - 4, L".tmp", 4) != 0) return 0;
    DWORD pid = 0;
    for (size_t i = p; i < length - 7; ++i) pid = pid * 10 + DWORD(name[i] - L'0');
    return pid;
}

bool processRuns(DWORD pid)
{
    if (pid == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    // Any other error, such as access denied, means that the process may exist, so it counts as
    // running and its temporary is not taken for an orphan.
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER; // no such process: gone
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// Removes the temporaries in `folder` whose writer is gone or that are older
// than any write takes.
void removeStaleTemporaries(const wchar_t* folder)
{
    // Only the plug-in's own folders: %APPDATA% itself is every program's.
    wchar_t appData[kWidePath];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", appData, kWidePath);
    if (n > 0 && n < DWORD(kWidePath)) {
        size_t base = n;
        while (base > 3 && isSeparator(appData[base - 1])) --base;
        appData[base] = L'\0';
        if (_wcsicmp(folder, appData) == 0) return;
    }
    wchar_t pattern[kWidePath + 8];
    // The 8 are the seven characters of "\*.tmp*" and the final zero.
    if (std::wcslen(folder) + 8 > kWidePath) return;
    wsprintfW(pattern, L"%s\\*.tmp*", folder);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now = (ULONGLONG(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
    // Bounds the work in a crowded folder. A `continue` in a do-while jumps to its condition, so
    // skipped entries count towards the 4096 too.
    int seen = 0;
    do {
        const DWORD pid = temporaryOwner(found.cFileName);
        // The pattern matches other programs' files as well; only names in our own format, and
        // neither folders nor links, go further.
        if (pid == 0 || (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) continue;
        const ULONGLONG written = (ULONGLONG(found.ftLastWriteTime.dwHighDateTime) << 32)
                                | found.ftLastWriteTime.dwLowDateTime;
        // The age limit also catches a file whose dead writer's process id has since been given to
        // another process.
        if (processRuns(pid) && now - written < kStaleTemporaryTicks) continue;
        wchar_t stale[kWidePath + MAX_PATH + 2];
        wsprintfW(stale, L"%s\\%s", folder, found.cFileName);
        DeleteFileW(stale);
    } while (++seen < 4096 && FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

bool userAppDataFolder(char* out, size_t capacity)
{
    wchar_t wide[kWidePath];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", wide, kWidePath);
    if (n == 0 || n >= kWidePath) return false;
    // The final zero is converted as well, so a true result means a terminated string; too small
    // an `out` gives false.
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(capacity), nullptr, nullptr) > 0;
}

bool createFolder(const char* path)
{
    wchar_t wide[kWidePath];
    if (!toWide(path, wide, kWidePath)) return false;
    // Never made through a folder of ours that leads elsewhere.
    wchar_t parent[kWidePath];
    // writableParentOf has to run first, since it fills `parent`. When the parent is %APPDATA%
    // itself the last test gives 0, so a first folder directly below it is not refused here.
    if (appDataPrefixOf(wide) != 0 && writableParentOf(wide, parent) == false && appDataPrefixOf(parent) != 0)
        return false;
    // The result is ignored because the call also fails for a folder that exists already; the
    // check that follows decides in both cases.
    CreateDirectoryW(wide, nullptr);
    return writableFolder(wide);
}

bool createFolders(const char* path)
{
    // Usually only the last level is missing or none is; the walk below is for missing parents.
    if (createFolder(path)) return true;
    wchar_t wide[kWidePath];
    if (!toWide(path, wide, kWidePath)) return false;
    // Each level from the top down; the drive ("C:") and a share's server
    // refuse to be created, which is harmless. Below %APPDATA% no level may
    // lead elsewhere.
    const size_t base = appDataPrefixOf(wide);
    for (wchar_t* p = wide + 1; *p; ++p) {
        if (!isSeparator(*p)) continue;
        const wchar_t separator = *p;
        *p = L'\0';
        CreateDirectoryW(wide, nullptr);
        // Tested straight after each level is made, before anything is created inside it. For
        // "C:\U\R\a\b" with base 6, the separators at 2, 4 and 6 are passed over and the one at 8
        // tests "C:\U\R\a"; the last level is tested after the loop.
        const bool refused = base != 0 && size_t(p - wide) > base && !writableFolder(wide);
        *p = separator;
        if (refused) return false;
    }
    CreateDirectoryW(wide, nullptr);
    return writableFolder(wide);
}

bool appendToFile(const char* path, const char* bytes, size_t length)
{
    wchar_t wide[kWidePath];
    wchar_t folder[kWidePath];
    // The parent is checked before the file is opened, because opening creates a missing file.
    // Access is for appending only, so each write goes to the current end even when others write
    // too.
    if (!toWide(path, wide, kWidePath) || !writableParentOf(wide, folder)) return false;
    // The link itself is opened, never what it points to, and then refused.
    HANDLE file = CreateFileW(wide, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plain = GetFileInformationByHandle(file, &info)
                    && !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
                    && GetFileType(file) == FILE_TYPE_DISK;
    const bool written = plain && writeAll(file, bytes, length);
    // CloseHandle stands first so that it runs even after a failed write.
    return CloseHandle(file) && written;
}

uint64_t currentThreadId() { return GetCurrentThreadId(); }

uint64_t millisecondTicks() { return GetTickCount64(); }

void localTimeText(char* out, size_t capacity)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    // The text "2024-01-31 09:05:07" takes 19 characters and its zero one more; a smaller buffer
    // gets an empty string.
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
        // Fills the field from its last digit backwards, so 9 in two places becomes "09". The
        // sixth separator is the zero that ends the text.
        for (int d = widths[i] - 1; d >= 0; --d) {
            p[d] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        p += widths[i];
        *p++ = separators[i];
    }
}

// Asks the folder entry without opening the file for reading; `size` keeps its value on failure.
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

// Converts on the heap, so the path is not held to the 259 characters of the overload above.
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

// Returns the number of bytes read, 0 at or past the end of the file and -1 on failure. The 1 GiB
// cap keeps the count within Windows' 32-bit long.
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

// Copies everything from `offset` on into a temporary in the same folder and moves that over the
// file. Until the move the original is untouched; an offset at or past the end leaves an empty
// file.
bool keepFileTail(const char* path, uint64_t offset)
{
    wchar_t wide[kWidePath];
    wchar_t folder[kWidePath];
    wchar_t temporary[kWidePath + 40];
    if (!toWide(path, wide, kWidePath) || !writableParentOf(wide, folder)
        || !temporaryName(wide, temporary, kWidePath + 40))
        return false;
    removeStaleTemporaries(folder);
    HANDLE from = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (from == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plain = GetFileInformationByHandle(from, &info)
                    && !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
    // CREATE_NEW fails when the name is taken, so no existing file or link is ever written
    // through.
    HANDLE to = plain ? CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)
                      : INVALID_HANDLE_VALUE;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    bool ok = to != INVALID_HANDLE_VALUE && SetFilePointerEx(from, at, nullptr, FILE_BEGIN);
    char buffer[2048];
    DWORD n = 0;
    while (ok && (ok = ReadFile(from, buffer, sizeof buffer, &n, nullptr)) && n > 0) ok = writeAll(to, buffer, n);
    CloseHandle(from);
    // Both handles have to be closed before the move: the temporary was opened without sharing,
    // and a file still open that way cannot be renamed.
    if (to != INVALID_HANDLE_VALUE) ok = CloseHandle(to) && ok;
    ok = ok && MoveFileExW(temporary, wide, MOVEFILE_REPLACE_EXISTING);
    // Without a valid `to` this call made no temporary, so there is none to delete.
    if (!ok && to != INVALID_HANDLE_VALUE) DeleteFileW(temporary);
    return ok;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    std::wstring wide;
    if (!toWide(path, wide)) return false;
    HANDLE file = openForReading(wide.c_str());
    if (file == INVALID_HANDLE_VALUE) return false;
    // Cleared only once the file is open: a failed open leaves the caller's bytes alone, a failed
    // read leaves the part read so far.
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
        // Never asks for more than is left: a limit of 5000 reads at most 4096 bytes and then 904.
        // A limit of 0 reads nothing and still succeeds for a file on disk.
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
    // `capacity` counts UTF-16 units with the final zero, so a longer value is cut to capacity -
    // 1; the UTF-8 result can have more bytes than that. Pass a full path: the API looks for a
    // bare file name in the Windows folder.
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
    // The heap conversion takes any length, so this check must come before the copies into fixed
    // buffers.
    if (!toWide(path, wide) || wide.size() >= kWidePath) return false;
    wchar_t folder[kWidePath];
    wchar_t temporary[kWidePath + 40];
    if (!writableParentOf(wide.c_str(), folder) || !temporaryName(wide.c_str(), temporary, kWidePath + 40))
        return false;
    removeStaleTemporaries(folder);
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Flushed before the move, so that the name does not pass to a file whose contents are not yet
    // on disk.
    const bool written = writeAll(file, bytes.data(), bytes.size()) && FlushFileBuffers(file);
    // Closed before the move or the delete, both of which an open handle without sharing would
    // block.
    const bool closed = CloseHandle(file);
    // The move replaces a link at `path` itself, never what it points to.
    if (!written || !closed
        || !MoveFileExW(temporary, wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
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
    // A negative time would turn into a huge number in the unsigned arithmetic below.
    if (unixSeconds < 0) return false;
    // The reverse of unixTimeSeconds: second 1 becomes 116444736010000000 ticks, which FILETIME
    // takes as two halves, the low one first.
    const uint64_t ticks = static_cast<uint64_t>(unixSeconds) * 10000000ull + 116444736000000000ull;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal, local;
    // The null zone means the system's current one, and summer time is applied by the date
    // converted, not by today's.
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return false;
    out = CalendarTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    return true;
}

// True for folders as well as files; a path whose attributes cannot be read counts as absent.
bool pathExists(const std::string& path)
{
    std::wstring wide;
    return toWide(path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace orvane
