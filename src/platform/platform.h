// What the system needs from the operating system. win32/ implements it with
// the Windows API, posix/ with POSIX; the build picks the file.
//
// Paths are UTF-8 and use the system's separator (kPathSeparator). The
// functions marked "no heap" work in fixed caller buffers and may run at the
// moment of a fault, on a thread that must not allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane {

#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
constexpr const char* kTextNewline = "\r\n"; // text files are CR LF
#else
constexpr char kPathSeparator = '/';
constexpr const char* kTextNewline = "\n";
#endif

constexpr size_t kMaxPath = 260 * 3; // 260 UTF-16 units, as UTF-8

// The per-user application-data folder: %APPDATA% on Windows;
// $XDG_CONFIG_HOME, else $HOME/.config, elsewhere. False when it is unknown
// or does not fit. No heap.
bool userAppDataFolder(char* out, size_t capacity);

// Creates one folder level; true when it exists afterwards. No heap.
bool createFolder(const char* path);

// Appends bytes to a file, creating it; false when it cannot be opened or
// the write fails. No heap.
bool appendToFile(const char* path, const char* bytes, size_t length);

// The calling thread's identifier. No heap.
uint64_t currentThreadId();

// Milliseconds of a monotonic clock (GetTickCount64 on Windows). No heap.
uint64_t millisecondTicks();

// The local time as "YYYY-MM-DD HH:MM:SS" into a buffer of at least 20.
// No heap.
void localTimeText(char* out, size_t capacity);

// Whole-file helpers for ordinary (non-realtime) use.
bool fileSize(const std::string& path, uint64_t& size);
bool readWholeFile(const std::string& path, std::string& bytes);

// Writes `bytes` to a new temporary file in the same folder and renames it
// over `path`, so that readers see the old content or the new, never a
// truncated file. False (and no file left behind) on any failure.
bool replaceFileAtomically(const std::string& path, const std::string& bytes);

} // namespace orvane
