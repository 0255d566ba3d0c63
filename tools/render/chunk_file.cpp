/*
 * Loads a state chunk as text after checking the file's type, then its size, and trims its end
 * last.
 */
#include "render/chunk_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/platform.h"

namespace orvane {

bool readChunkFile(const std::string& path, std::string& text, std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = "cannot read chunk file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read chunk file \"" + path + "\": not a regular file";
        return false;
    }
    // Cleared so that a failure which sets no errno does not report a stale reason.
    errno = 0;
    if (!readFileHead(path, kMaxChunkFileBytes + 1, text)) {
        const int code = errno;
        error = "cannot read chunk file \"" + path + "\"" + (code ? std::string(": ") + std::strerror(code) : "");
        return false;
    }
    // The read asks for one byte beyond the limit: 1048576 bytes pass, 1048577 show the file is
    // too large. Trailing blanks count here, as trimming comes later.
    if (text.size() > kMaxChunkFileBytes) {
        error = "cannot read chunk file \"" + path + "\": larger than any state chunk";
        return false;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '
                             || text.back() == '\t'))
        text.pop_back();
    return true;
}

} // namespace orvane
