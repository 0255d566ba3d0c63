// An output written atomically: it is created under a temporary name in the
// folder of its final path and renamed over that path only when complete, so
// a failed or interrupted run never leaves a partial file where the output
// belongs, and an earlier file there survives until the new one is whole.
#pragma once

#include <string>

namespace orvane {

struct PendingFile {
    std::string finalPath;
    std::string tempPath;   // ".<name>.XXXXXX" beside finalPath (the name cut to fit the
                            // file-name limit); empty once committed or discarded
    int fd = -1;            // open for writing until committed or discarded
    bool direct = false;    // standard output: written in place, nothing to rename
};

// The word for standard input and output on the command line.
inline bool isStandardStream(const std::string& path) { return path == "-"; }

// Standard output as an output: a copy of its descriptor, written in place
// (a pipe cannot be renamed into; a redirected file is the user's already).
bool openStandardOutput(PendingFile& file, std::string& error);

// Whether the file system takes `finalPath` as a name: its last part within
// the folder's limit on file names and the whole within the limit on paths.
// Checked before any work, so that a long render does not end in a rename
// that cannot be done. False with a one-line reason in `error`.
bool checkFileName(const std::string& finalPath, std::string& error);

// How an output may treat a file already at its path.
struct OutputPolicy {
    bool noClobber = false;   // never replace an existing file
    bool force = false;       // replace a read-only file too
};

// The file an output really writes: the target of a symbolic link (written
// through, so the link stays a link), else the path itself. A link whose
// target is missing is refused with a reason in `error`.
bool outputTarget(const std::string& path, std::string& target, std::string& error);

// Whether an output may be written at `path` under `policy`: its folder
// exists and takes new files, it is not a folder, an existing file there is
// replaced only when allowed and, read-only, only with force. Checked before
// any work; false with a one-line reason naming the file in `error`.
bool checkOutputTarget(const std::string& path, const OutputPolicy& policy, std::string& error);

// Creates the temporary file, which also proves the folder is writable. The
// final path must not name a folder; a symbolic link is written through to
// its target. False with a one-line reason in `error`.
bool createPendingFile(const std::string& finalPath, PendingFile& file, std::string& error);

// Writes all of `text` to the open descriptor. False on any write error.
bool writePendingText(PendingFile& file, const std::string& text, std::string& error);

// Flushes, closes and renames the temporary file over the final path, with
// the permissions a newly created file would get. False with a reason; the
// temporary file is removed then.
bool commitPendingFile(PendingFile& file, std::string& error);

// Closes and removes the temporary file, if any. Safe to call twice.
void discardPendingFile(PendingFile& file);

} // namespace orvane
