// Whether two paths name the same file, by the file's identity rather than
// its spelling: "./a.wav", "o/../a.wav", a symbolic link to it and a hard
// link all name a.wav. Used to refuse a render that would write over a file
// it reads, or write one file twice.
#pragma once

#include <string>

namespace orvane {

// Two existing files are the same when their device and inode are. A path
// that does not exist yet names the same file as another when both name the
// same entry of the same folder (the folders compared by identity too).
bool sameFile(const std::string& a, const std::string& b);

} // namespace orvane
