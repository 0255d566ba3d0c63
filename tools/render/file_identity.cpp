#include "render/file_identity.h"

#include <sys/stat.h>

namespace orvane {

namespace {

bool identityOf(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

bool sameIdentity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder part and the entry name of a path ("out.wav" is "." and "out.wav").
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    if (identityOf(a, sa) && identityOf(b, sb)) return sameIdentity(sa, sb);
    // Not both there yet: the same name in the same folder is the same file.
    std::string folderA, nameA, folderB, nameB;
    splitPath(a, folderA, nameA);
    splitPath(b, folderB, nameB);
    struct stat fa, fb;
    return nameA == nameB && identityOf(folderA, fa) && identityOf(folderB, fb) && sameIdentity(fa, fb);
}

} // namespace orvane
