// The platform seam on Linux and other POSIX systems.
#include "platform/platform.h"
#include "platform/profile_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvane {

namespace {

bool copyText(char* out, size_t capacity, const char* a, const char* b = "")
{
    const size_t la = std::strlen(a), lb = std::strlen(b);
    if (la + lb + 1 > capacity) return false;
    std::memcpy(out, a, la);
    std::memcpy(out + la, b, lb);
    out[la + lb] = '\0';
    return true;
}

bool writeAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// The length of the app-data folder's path when `folder` lies below it,
// else 0; `same` tells whether `folder` is the app-data folder itself. No
// heap.
size_t appDataPrefixOf(const char* folder, bool* same = nullptr)
{
    char appData[kMaxPath];
    if (same) *same = false;
    if (!userAppDataFolder(appData, sizeof appData)) return 0;
    size_t base = std::strlen(appData);
    while (base > 1 && appData[base - 1] == '/') --base;
    if (std::strncmp(folder, appData, base) != 0) return 0;
    if (same) *same = folder[base] == '\0' || (folder[base] == '/' && folder[base + 1] == '\0');
    return folder[base] == '/' ? base : 0;
}

// Every file the plug-in writes is the user's alone, as its folders are.
constexpr mode_t kPrivateFile = 0600;

// Temporaries are named "<file>.tmp<pid>.XXXXXX": created exclusively with
// an unpredictable tail, and telling which process made them, so that one
// left by a writer that died can be told from one still being written.
constexpr char kTemporaryMark[] = ".tmp";
constexpr long kStaleTemporarySeconds = 3600; // older than any write, whatever its process

// "<path>.tmp<pid>.XXXXXX" into `out`, ready for mkostemp. No heap.
bool temporaryPattern(char* out, size_t capacity, const char* path)
{
    char digits[24];
    int n = 0;
    for (unsigned long v = static_cast<unsigned long>(::getpid()); n == 0 || v; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    char suffix[48];
    size_t at = 0;
    for (const char* m = kTemporaryMark; *m; ++m) suffix[at++] = *m;
    while (n > 0) suffix[at++] = digits[--n];
    std::memcpy(suffix + at, ".XXXXXX", 8);
    return copyText(out, capacity, path, suffix);
}

// The process id of a temporary's name when it is one of ours
// ("<anything>.tmp<digits>.<six letters or digits>"), else 0.
long temporaryOwner(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 13) return 0;
    const char* tail = name + length - 7;
    if (tail[0] != '.') return 0;
    for (int i = 1; i < 7; ++i)
        if (!std::isalnum(static_cast<unsigned char>(tail[i]))) return 0;
    const char* digitsEnd = tail;
    const char* p = digitsEnd;
    while (p > name && std::isdigit(static_cast<unsigned char>(p[-1]))) --p;
    const size_t mark = sizeof kTemporaryMark - 1;
    if (p == digitsEnd || digitsEnd - p > 10 || size_t(p - name) < mark + 1
        || std::memcmp(p - mark, kTemporaryMark, mark) != 0)
        return 0;
    long pid = 0;
    for (const char* d = p; d < digitsEnd; ++d) pid = pid * 10 + (*d - '0');
    return pid;
}

// Removes the temporaries in `folder` whose writer is gone (its process no
// longer runs) or that are older than any write takes. Reads the folder
// through getdents64 into a stack buffer. No heap.
void removeStaleTemporaries(const char* folder)
{
    // Only the plug-in's own folders: the app-data folder is every program's.
    bool appDataItself = false;
    appDataPrefixOf(folder, &appDataItself);
    if (appDataItself) return;
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    struct LinuxDirent {
        uint64_t inode;
        int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    alignas(8) char buffer[4096];
    const time_t now = std::time(nullptr);
    for (int rounds = 0; rounds < 64; ++rounds) { // a folder of ours holds few entries
        const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer + at);
            at += entry->length;
            const long pid = temporaryOwner(entry->name);
            struct stat st;
            if (pid <= 0 || ::fstatat(dir, entry->name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
                || st.st_uid != ::geteuid())
                continue;
            const bool writerGone = pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
            if (writerGone || now - st.st_mtime > kStaleTemporarySeconds) ::unlinkat(dir, entry->name, 0);
        }
    }
    ::close(dir);
}

// The folder part of `path` into `out` ("." for a bare name). No heap.
bool parentOf(const char* path, char* out, size_t capacity)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash) return copyText(out, capacity, ".");
    const size_t n = slash == path ? 1 : size_t(slash - path);
    if (n + 1 > capacity) return false;
    std::memcpy(out, path, n);
    out[n] = '\0';
    return true;
}

// A folder the plug-in may write into. Below the per-user app-data folder
// every level must be a real folder (not a link) owned by the user; other
// folders (the developer directory) must at least not be a link themselves.
// The app-data folder and its parents are the user's own business. No heap.
bool writableFolder(const char* folder)
{
    struct stat st;
    if (::lstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const size_t base = appDataPrefixOf(folder);
    if (base == 0) return true;
    char level[kMaxPath];
    if (!copyText(level, sizeof level, folder)) return false;
    // Each level from the first below the app-data folder down to `folder`.
    for (size_t at = base + 1;; ++at) {
        if (level[at] != '/' && level[at] != '\0') continue;
        const char saved = level[at];
        level[at] = '\0';
        const bool ours = ::lstat(level, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
        level[at] = saved;
        if (!ours) return false;
        if (saved == '\0') return true;
    }
}

// The folder that holds `path` passes writableFolder. No heap.
bool writableParentOf(const char* path, char* folder, size_t capacity)
{
    return parentOf(path, folder, capacity) && writableFolder(folder);
}

} // namespace

uint64_t millisecondTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

bool userAppDataFolder(char* out, size_t capacity)
{
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored:
    // it would put the files below whatever folder the host runs in.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return copyText(out, capacity, config);
    const char* home = std::getenv("HOME");
    if (home && *home) return copyText(out, capacity, home, "/.config");
    return false;
}

bool createFolder(const char* path)
{
    // Never made through a folder of ours that leads elsewhere.
    char parent[kMaxPath];
    if (appDataPrefixOf(path) != 0 && parentOf(path, parent, sizeof parent) && appDataPrefixOf(parent) != 0
        && !writableFolder(parent))
        return false;
    if (::mkdir(path, 0700) != 0 && errno != EEXIST) return false;
    return writableFolder(path);
}

bool createFolders(const char* path)
{
    if (createFolder(path)) return true;
    // A parent is missing: make each level from the top down.
    char prefix[kMaxPath];
    if (!copyText(prefix, sizeof prefix, path)) return false;
    const size_t base = appDataPrefixOf(prefix);
    for (char* p = prefix + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        ::mkdir(prefix, 0700); // a level that exists already is fine
        // Below the app-data folder no level may lead elsewhere.
        const bool refused = base != 0 && size_t(p - prefix) > base && !writableFolder(prefix);
        *p = '/';
        if (refused) return false;
    }
    return createFolder(prefix);
}

bool appendToFile(const char* path, const char* bytes, size_t length)
{
    char folder[kMaxPath];
    if (!writableParentOf(path, folder, sizeof folder)) return false;
    // Never through a link, and only into a regular file.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kPrivateFile);
    if (fd < 0) return false;
    struct stat st;
    const bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writeAll(fd, bytes, length);
    return ::close(fd) == 0 && written;
}

uint64_t currentThreadId() { return static_cast<uint64_t>(::syscall(SYS_gettid)); }

void localTimeText(char* out, size_t capacity)
{
    const time_t now = std::time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local) || std::strftime(out, capacity, "%Y-%m-%d %H:%M:%S", &local) == 0)
        copyText(out, capacity, "0000-00-00 00:00:00");
}

bool fileSize(const char* path, uint64_t& size)
{
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool fileSize(const std::string& path, uint64_t& size) { return fileSize(path.c_str(), size); }

long readFileAt(const char* path, uint64_t offset, char* out, size_t capacity)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t n;
    do n = ::pread(fd, out, capacity, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    ::close(fd);
    return static_cast<long>(n);
}

bool keepFileTail(const char* path, uint64_t offset)
{
    char folder[kMaxPath];
    char temporary[kMaxPath + 48];
    if (!writableParentOf(path, folder, sizeof folder) || !temporaryPattern(temporary, sizeof temporary, path))
        return false;
    removeStaleTemporaries(folder);

    const int from = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return false;
    struct stat st;
    const int to = ::fstat(from, &st) == 0 && S_ISREG(st.st_mode) ? ::mkostemp(temporary, O_CLOEXEC) : -1;
    bool ok = to >= 0 && ::fchmod(to, kPrivateFile) == 0 && ::lseek(from, static_cast<off_t>(offset), SEEK_SET) >= 0;
    char buffer[2048];
    while (ok) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(to, buffer, static_cast<size_t>(n));
    }
    ::close(from);
    if (to >= 0) ok = ::close(to) == 0 && ok;
    ok = ok && ::rename(temporary, path) == 0;
    if (!ok && to >= 0) ::unlink(temporary);
    return ok;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool readFileHead(const std::string& path, size_t limit, std::string& bytes)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bytes.clear();
    char buffer[4096];
    while (ok && bytes.size() < limit) {
        const size_t want = std::min(sizeof buffer, limit - bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

std::string readProfileString(const std::string& path, const char* section, const char* key, size_t capacity)
{
    constexpr size_t kSettingsFileLimit = 1 << 16; // a settings file is a few lines
    std::string text;
    if (!readFileHead(path, kSettingsFileLimit, text)) return {};
    return profileStringFromText(text, section, key, capacity);
}

bool replaceFileAtomically(const std::string& path, const std::string& bytes)
{
    char folder[kMaxPath];
    char temporary[kMaxPath + 48];
    if (!writableParentOf(path.c_str(), folder, sizeof folder)
        || !temporaryPattern(temporary, sizeof temporary, path.c_str()))
        return false;
    removeStaleTemporaries(folder);
    const int fd = ::mkostemp(temporary, O_CLOEXEC); // exclusive, mode 0600
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, kPrivateFile) == 0 && writeAll(fd, bytes.data(), bytes.size())
                      && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // rename replaces a link at `path` itself, never the file it points to.
    if (!written || !closed || ::rename(temporary, path.c_str()) != 0) {
        ::unlink(temporary);
        return false;
    }
    return true;
}

int64_t unixTimeSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

bool localCalendarTime(int64_t unixSeconds, CalendarTime& out)
{
    const time_t t = static_cast<time_t>(unixSeconds);
    struct tm local;
    if (!localtime_r(&t, &local)) return false;
    out = CalendarTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec};
    return true;
}

bool pathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace orvane
