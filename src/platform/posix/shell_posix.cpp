// The shell, the module's path and the clock for the update checker on
// Linux. Pages open with xdg-open, started directly with the address as its
// one argument (no shell ever reads it) and not waited for. Any thread.
#include "platform/platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace orvane {

namespace {

// In the new process: nothing of the host's but the standard error, and
// the report pipe moved to descriptor 3 (closed by the exec).
int closeInheritedFiles(int report)
{
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
    }
    if (report != 3 && ::dup3(report, 3, O_CLOEXEC) < 0) report = -1;
    else report = 3;
#if defined(SYS_close_range)
    if (::syscall(SYS_close_range, 4u, ~0u, 0u) == 0) return report;
#endif
    for (int fd = 4; fd < 4096; ++fd) ::close(fd);
    return report;
}

} // namespace

int64_t unixTimeSeconds() { return int64_t(std::time(nullptr)); }

NativeWindow ownerOrActiveWindow(NativeWindow window) { return window; }

bool pathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string ownModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownModulePath), &info) || !info.dli_fname || !*info.dli_fname) return {};
    char resolved[PATH_MAX];
    return ::realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

bool openInShell(const std::string& target)
{
    if (target.empty()) return false;
    // The exec's outcome comes back through a pipe that the exec closes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // A middle process, so that the opener is never left for the host
        // to reap: it hands on the exec's outcome and exits.
        ::close(report[0]);
        const pid_t opener = ::fork();
        if (opener == 0) {
            ::setsid();
            const int reportFd = closeInheritedFiles(report[1]);
            ::execvp("xdg-open", argv);
            const int error = errno;
            if (reportFd >= 0) (void)!::write(reportFd, &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    do n = ::read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

} // namespace orvane
