// A saved state chunk read from a file: only from a regular file, never
// waited on (a FIFO) and never read past one byte over the largest chunk
// (/dev/zero, a multi-gigabyte file given by mistake).
#pragma once

#include <string>

namespace orvane {

constexpr size_t kMaxChunkFileBytes = 1 << 20;

// The file's text as the get-chunk answer gave it; trailing blanks and line
// ends (an editor's final newline) are not part of it. False with a one-line
// reason naming the file in `error`.
bool readChunkFile(const std::string& path, std::string& text, std::string& error);

} // namespace orvane
