/*
 * Writes an output beside its final path under a temporary name and renames it into place at the
 * end. checkFileName and checkOutputTarget can refuse a path early without creating anything;
 * createPendingFile then fills a PendingFile, data goes to its descriptor, and commitPendingFile
 * or discardPendingFile ends it. The descriptor and the temporary path in that struct are the
 * whole state: -1 and an empty string mean there is nothing left to close or remove. Standard
 * output goes through the same struct with `direct` set, and skips the rename.
 */
#include "render/pending_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvane {

namespace {

// "a.wav" gives ".", "/a.wav" gives "/" and "o/a.wav" gives "o", so the result can be handed to
// stat and pathconf as it is.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which createPendingFile refuses.
std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A replaced file keeps its permissions; a new one gets what the umask allows.
mode_t finalMode(const std::string& finalPath)
{
    struct stat st;
    if (stat(finalPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    // The umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The final name as the temporary name carries it: cut, at a character
// boundary, so that "." + stem + ".XXXXXX" stays within the folder's limit
// on file names, however close to it the final name is.
std::string temporaryStem(const std::string& folder, const std::string& name)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    // The 8 bytes are the two dots and the six X's: a limit of 255 leaves 247 for the name. A
    // limit of 16 or less, or the -1 of a failed query, counts as 255.
    const size_t longest = static_cast<size_t>(limit > 16 ? limit : 255) - 8;
    if (name.size() <= longest) return name;
    // name[cut] is the first byte dropped. If it continues a character, the cut moves back to that
    // character's first byte: a three-byte character at 246 to 248 moves it from 247 to 246.
    size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut; // inside a UTF-8 sequence
    return name.substr(0, cut);
}

} // namespace

bool checkFileName(const std::string& finalPath, std::string& error)
{
    const std::string folder = folderOf(finalPath);
    const std::string name = nameOf(finalPath);
    const long nameLimit = pathconf(folder.c_str(), _PC_NAME_MAX);
    // The limit is in bytes, not characters, and 255 stands in when pathconf gives none, for
    // instance because the folder does not exist.
    const size_t longestName = static_cast<size_t>(nameLimit > 0 ? nameLimit : 255);
    if (name.size() > longestName) {
        error = "cannot write \"" + finalPath + "\": the file name is " + std::to_string(name.size())
            + " bytes long, the file system takes at most " + std::to_string(longestName);
        return false;
    }
    const long pathLimit = pathconf(folder.c_str(), _PC_PATH_MAX);
    // One less than the limit, since PATH_MAX counts the terminating null: 4096 allows 4095 bytes.
    const size_t longestPath = static_cast<size_t>(pathLimit > 0 ? pathLimit : 4096) - 1;
    if (finalPath.size() > longestPath) {
        error = "cannot write \"" + finalPath.substr(0, 60) + "...\": the path is " + std::to_string(finalPath.size())
            + " bytes long, the system takes at most " + std::to_string(longestPath);
        return false;
    }
    return true;
}

bool outputTarget(const std::string& path, std::string& target, std::string& error)
{
    target = path;
    struct stat st;
    // lstat looks at the link itself where stat would follow it. A path with nothing there yet
    // passes unchanged.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    // Follows a chain of links to its end. Renaming over the link's own name would replace the
    // link and leave its target as it was. The returned string is malloc'ed and freed below.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
        error = "cannot write \"" + path + "\": it is a symbolic link to a missing file";
        return false;
    }
    target = resolved;
    std::free(resolved);
    return true;
}

bool checkOutputTarget(const std::string& path, const OutputPolicy& policy, std::string& error)
{
    std::string target;
    if (!outputTarget(path, target, error)) return false;
    const std::string shown = target == path ? "\"" + path + "\"" : "\"" + path + "\" (a link to \"" + target + "\")";
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "cannot write " + shown + ": it is a folder";
        return false;
    }
    const std::string folder = folderOf(target);
    struct stat fs;
    if (stat(folder.c_str(), &fs) != 0 || !S_ISDIR(fs.st_mode)) {
        error = "cannot write " + shown + ": folder \"" + folder + "\" does not exist";
        return false;
    }
    // Making and renaming entries in a folder takes both write and search permission on it.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write " + shown + ": folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    if (exists && policy.noClobber) {
        error = "not writing " + shown + ": it exists (--no-clobber)";
        return false;
    }
    // Read-only by its permissions, or for this user (root passes access()).
    const bool readOnly = exists && ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0);
    // A rename needs permission on the folder, not on the file it replaces, so the system itself
    // would not protect a read-only file; this test does.
    if (readOnly && !policy.force) {
        error = "not replacing " + shown + ": it is read-only (--force replaces it)";
        return false;
    }
    return true;
}

bool createPendingFile(const std::string& path, PendingFile& file, std::string& error)
{
    std::string finalPath;
    if (!outputTarget(path, finalPath, error)) return false;
    const std::string name = nameOf(finalPath);
    if (name.empty() || name == "." || name == "..") {
        error = "cannot write \"" + finalPath + "\": not a file name";
        return false;
    }
    struct stat st;
    if (stat(finalPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot write \"" + finalPath + "\": it is a folder";
        return false;
    }
    const std::string folder = folderOf(finalPath);
    // The temporary file shares the final folder because rename cannot cross file systems. For "/"
    // the folder part is dropped, giving "/.a.wav.XXXXXX" without a doubled slash.
    std::string pattern = (folder == "/" ? "" : folder) + "/." + temporaryStem(folder, name) + ".XXXXXX";
    // mkstemp writes the chosen letters over the X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) {
        // Saved first, as building the message may change errno.
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            error = "cannot write \"" + finalPath + "\": folder \"" + folder + "\" does not exist";
        else
            error = "cannot write \"" + finalPath + "\": " + std::strerror(code);
        return false;
    }
    // `file` is filled only now, so a failed call leaves it as the caller passed it.
    file.finalPath = finalPath;
    file.tempPath = buffer.data();
    file.fd = fd;
    return true;
}

bool writePendingText(PendingFile& file, const std::string& text, std::string& error)
{
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from what was taken. An
        // interrupted call is repeated.
        const ssize_t n = write(file.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write \"" + file.finalPath + "\": " + std::strerror(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool openStandardOutput(PendingFile& file, std::string& error)
{
    file.finalPath = "standard output";
    file.direct = true;
    // Duplicates onto descriptor 3 or above, so closing the copy later leaves standard output
    // itself open. The copy is not passed on to programs started with exec.
    file.fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (file.fd < 0) {
        error = std::string("cannot write to standard output: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool commitPendingFile(PendingFile& file, std::string& error)
{
    // EINVAL is how fsync answers for a pipe, and it counts as success here. The errno of the sync
    // is kept because close may overwrite it.
    if (file.direct) {
        // A pipe has nothing to sync; a file does.
        const bool synced = fsync(file.fd) == 0 || errno == EINVAL || errno == EROFS;
        const int code = errno;
        const bool closed = close(file.fd) == 0;
        file.fd = -1;
        if (!synced || !closed) {
            error = std::string("cannot write to standard output: ") + std::strerror(synced ? errno : code);
            return false;
        }
        return true;
    }
    if (file.tempPath.empty()) {
        error = "nothing to commit for \"" + file.finalPath + "\"";
        return false;
    }
    // mkstemp creates the file readable and writable by its owner alone, so the mode is set here.
    // Mode and data are settled before the rename, so the final name never shows a file still
    // waiting for either.
    bool ok = fchmod(file.fd, finalMode(file.finalPath)) == 0 && fsync(file.fd) == 0;
    const int closed = close(file.fd);
    // Cleared even when close failed, so that discardPendingFile does not close the number a
    // second time.
    file.fd = -1;
    ok = ok && closed == 0 && std::rename(file.tempPath.c_str(), file.finalPath.c_str()) == 0;
    if (!ok) {
        error = "cannot write \"" + file.finalPath + "\": " + std::strerror(errno);
        discardPendingFile(file);
        return false;
    }
    // With no temporary path left, a later discard removes nothing and a second commit is refused.
    file.tempPath.clear();
    return true;
}

void discardPendingFile(PendingFile& file)
{
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    if (!file.tempPath.empty()) unlink(file.tempPath.c_str());
    file.tempPath.clear();
}

} // namespace orvane
