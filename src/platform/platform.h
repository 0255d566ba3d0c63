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

// ---- The update checker's needs.

// One HTTP GET: https or http to host:port for the path and query, with the
// user agent, the system's default proxy and the time-outs given (set on the
// request itself, resolve and connect bounding the connection and send and
// receive each wait for the peer); `totalMs` bounds the whole transfer, so a
// server that trickles cannot hold the caller longer. `refresh` sends the
// no-cache headers (Pragma and Cache-Control) so that proxies ask the origin
// server. WinHTTP on Windows, libcurl (loaded on first use) elsewhere.
struct HttpGetRequest {
    bool https = true;
    std::string host;
    uint16_t port = 443;
    std::string pathAndQuery = "/";
    const char* userAgent = "";
    uint32_t resolveMs = 0, connectMs = 0, sendMs = 0, receiveMs = 0;
    uint32_t totalMs = 0;
    bool refresh = false;
    size_t maxBodyBytes = 0; // a longer body fails the request
};

// The response's status code with the whole body in `body`; 0 when no
// complete answer came (no connection, a time-out, TLS refused, a cut or
// over-long body). Any thread; it blocks for at most the time-outs.
int httpGet(const HttpGetRequest& request, std::string& body);

// Whole seconds of Unix time (UTC).
int64_t unixTimeSeconds();

// True when anything (a folder, a file) exists at `path`.
bool pathExists(const std::string& path);

// The path of the module this code is linked into (the plug-in's .dll or
// .so, or the program itself); empty when unknown.
std::string ownModulePath();

// Opens a folder or a web page as the shell's "open" verb does: xdg-open on
// Linux, started directly (never through a shell) with the target as its one
// argument and not waited for. False when it could not be started.
bool openInShell(const std::string& target);

// A window as the system names it to other connections: an HWND on
// Windows, an X11 window id on Linux.
using NativeWindow = void*;

// The window itself, else (on Windows) the active and then the foreground
// window; may be null.
NativeWindow ownerOrActiveWindow(NativeWindow window);

#if defined(_WIN32)
// The host process's executable; empty when it cannot be had.
std::string hostProcessPath();

// ShellExecuteW with the verb ("runas", "open"), the parameters, no working
// folder, shown normally; true when the shell reports success (above 32).
bool startProgramWithVerb(const char* verb, const std::string& program, const std::string& parameters,
                          void* owner);

// A modal message box with the information icon, YES, NO and CANCEL, always
// on top; the answer 6 (YES), 7 (NO) or 2 (CANCEL, and any failure).
int askYesNoCancel(void* owner, const std::string& title, const std::string& text);

// True when the file carries a valid Authenticode signature that chains to
// a trusted root (WinVerifyTrust with the generic verify action, no user
// interface) and whose signer certificate's subject name is `publisher`.
bool hasPublisherSignature(const std::string& path, const std::string& publisher);
#endif

} // namespace orvane
