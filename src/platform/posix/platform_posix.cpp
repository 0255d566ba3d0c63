// The platform seam on Linux and other POSIX systems.
#include "platform/platform.h"
#include "platform/profile_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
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

} // namespace

uint64_t millisecondTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

bool userAppDataFolder(char* out, size_t capacity)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return copyText(out, capacity, config);
    const char* home = std::getenv("HOME");
    if (home && *home) return copyText(out, capacity, home, "/.config");
    return false;
}

bool createFolder(const char* path)
{
    if (::mkdir(path, 0700) == 0) return true;
    struct stat st;
    return errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool createFolders(const char* path)
{
    if (createFolder(path)) return true;
    if (errno != ENOENT) return false;
    // A parent is missing: make each level from the top down.
    char prefix[kMaxPath];
    if (!copyText(prefix, sizeof prefix, path)) return false;
    for (char* p = prefix + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        createFolder(prefix); // a level that exists already is fine
        *p = '/';
    }
    return createFolder(prefix);
}

bool appendToFile(const char* path, const char* bytes, size_t length)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes, length);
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
    // "<path>.<process id>.tmp": two processes trimming at once do not meet.
    char digits[24];
    int n = 0;
    for (unsigned long v = static_cast<unsigned long>(::getpid()); n == 0 || v; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    char suffix[32] = ".";
    size_t at = 1;
    while (n > 0) suffix[at++] = digits[--n];
    std::memcpy(suffix + at, ".tmp", 5);
    char temporary[kMaxPath + 32];
    if (!copyText(temporary, sizeof temporary, path, suffix)) return false;

    const int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat st;
    const int to = ::fstat(from, &st) == 0
        ? ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777) : -1;
    bool ok = to >= 0 && ::lseek(from, static_cast<off_t>(offset), SEEK_SET) >= 0;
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
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::chmod(temporary.c_str(), 0644) != 0
        || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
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
