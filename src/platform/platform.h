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

// Creates a folder and every missing parent; true when it exists afterwards.
// On POSIX the new folders get mode 0700, as the XDG rules ask of per-user
// folders. No heap.
bool createFolders(const char* path);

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

// The size of a regular file. No heap.
bool fileSize(const char* path, uint64_t& size);

// Reads up to `capacity` bytes from `offset` on; answers the bytes read (0 at
// the end), or -1 when the file cannot be read. No heap.
long readFileAt(const char* path, uint64_t offset, char* out, size_t capacity);

// Replaces the file by its own bytes from `offset` to the end, through a
// temporary file renamed into place, so a reader sees the old content or the
// new. False (and the file unchanged) on any failure. No heap.
bool keepFileTail(const char* path, uint64_t offset);

// Whole-file helpers for ordinary (non-realtime) use.
bool fileSize(const std::string& path, uint64_t& size);
bool readWholeFile(const std::string& path, std::string& bytes);

// Reads at most `limit` bytes of a regular file; false for anything else (a
// folder, a device, a pipe, which it never waits on) or a read error.
bool readFileHead(const std::string& path, size_t limit, std::string& bytes);

// The value of `key` in `section` of an INI file, read as the system's
// profile-string functions read it (GetPrivateProfileStringW on Windows,
// platform/profile_text.h elsewhere), cut to capacity - 1 bytes; empty
// when the file, the section or the key is missing.
std::string readProfileString(const std::string& path, const char* section, const char* key, size_t capacity);

// Writes `bytes` to a new temporary file in the same folder and renames it
// over `path`, so that readers see the old content or the new, never a
// truncated file. False (and no file left behind) on any failure.
bool replaceFileAtomically(const std::string& path, const std::string& bytes);

} // namespace orvane
