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
// receive each wait for the peer); `totalMs` (else the sum of the four)
// bounds the whole request, headers and body, so a server that trickles
// cannot hold the caller longer. `refresh` sends the
// no-cache headers (Pragma and Cache-Control) so that proxies ask the origin
// server. WinHTTP on Windows, libcurl elsewhere.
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

#if defined(_WIN32)
// The host process's executable; empty when it cannot be had.
std::string hostProcessPath();

// ShellExecuteExW with the verb ("runas", "open"), the parameters, no
// working folder, shown normally; true when the shell reports success. It
// returns once the process has been created (or refused), so a file held
// for it may be released then.
bool startProgramWithVerb(const char* verb, const std::string& program, const std::string& parameters,
                          void* owner);

// A modal message box with the information icon, YES, NO and CANCEL, always
// on top; the answer 6 (YES), 7 (NO) or 2 (CANCEL, and any failure).
int askYesNoCancel(void* owner, const std::string& title, const std::string& text);

// True when the file carries a valid Authenticode signature that chains to
// a trusted root (WinVerifyTrust with the generic verify action, no user
// interface) and whose signer certificate's subject name is `publisher`.
// With a held file (holdFileUnchanged) the check reads through its handle.
bool hasPublisherSignature(const std::string& path, const std::string& publisher, void* heldFile = nullptr);

// Opens a file for reading and holds it without sharing write or delete:
// until it is released nobody can change, rename, replace or delete it, so
// that the file checked is the file started. Null when it cannot be held
// (missing, or opened for writing by someone else).
void* holdFileUnchanged(const std::string& path);
void releaseHeldFile(void* heldFile);
#endif

} // namespace orvane

// ---- The diagnostics report and its relay ping ----

namespace orvane {

// Whole seconds of Unix time (UTC). No heap.
int64_t unixTimeSeconds();

// A moment on the local calendar.
struct CalendarTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// The local time of `unixSeconds` in the system's current time zone; false
// when it cannot be converted.
bool localCalendarTime(int64_t unixSeconds, CalendarTime& out);

// True when anything (a folder, a file) exists at `path`.
bool pathExists(const std::string& path);

// One HTTP POST, sent whole, whose answer is waited for but not read.
// posix/http_post_posix.cpp (libcurl) and win32/http_post_win32.cpp (WinHTTP)
// implement it. Certificates are checked as the system checks them.
struct HttpPostRequest {
    bool secure = false;      // https
    std::string host;         // a name or an address ("[::1]" for IPv6)
    uint16_t port = 80;
    std::string path;         // "/v1/feedback"
    std::string userAgent;
    std::string headers;      // extra header lines, each ending in CR LF
    std::string body;
    int resolveMs = 0, connectMs = 0, sendMs = 0, receiveMs = 0;
};
// True when an answer arrived. Any thread; blocks for at most the sum of the
// time-outs, whatever the server sends (a deadline bounds the whole
// exchange, since each time-out starts again with every byte that arrives).
bool httpPost(const HttpPostRequest& request);
// That bound in milliseconds: the sum of the four time-outs.
inline uint32_t httpPostDeadlineMs(const HttpPostRequest& r)
{
    return uint32_t(r.resolveMs) + uint32_t(r.connectMs) + uint32_t(r.sendMs) + uint32_t(r.receiveMs);
}

// What identifies the machine: the registry's MachineGuid on Windows,
// /etc/machine-id on Linux (up to its first line end or zero byte, at most
// 127 bytes); empty when it cannot be read.
std::string machineGuidText();
// The serial number of the volume "C:\" on Windows; the id of the root file
// system (its low 32 bits) on Linux.
bool systemVolumeSerial(uint32_t& serial);

// The path of the module this code is linked into (the plug-in's .dll or
// .so, or the program itself); empty when unknown.
std::string ownModulePath();

// A counted reference on this code's own module, so that a host's unload
// leaves it mapped until the reference goes; null when it cannot be taken
// (and in a program, which is never unloaded).
void* pinOwnModule();
// Gives a reference back on a thread that is not running from it.
void releaseModulePin(void* pin);
// Starts a detached thread with the default stack size running
// body(context); false when it cannot be started.
bool startDetachedThread(void (*body)(void*), void* context);
// Ends the calling thread and gives the pin back in one step, so that the
// thread never returns into code that may just have been unloaded
// (FreeLibraryAndExitThread). With a null pin it returns and does nothing.
void releasePinAndExitThread(void* pin);

// Outward user interface: the real one in win32/outward_win32.cpp and
// posix/outward_posix.cpp; the native unit tests link a recording one that
// answers and observes without blocking. A window is a NativeWindow: an HWND
// on Windows, the editor's window record on Linux. Window thread.
using NativeWindow = void*;

// The window itself, else (on Windows) the active and then the foreground
// window; may be null.
NativeWindow ownerOrActiveWindow(NativeWindow window);
// Puts 8-bit text on the clipboard; false when the clipboard could not be
// set. On Linux the editor's window owns the CLIPBOARD selection and
// answers requests for it while it lives.
bool setClipboardText(NativeWindow owner, const std::string& text);
enum class MessageButtons { YesNo, Ok };
// A modal information box, always on top, with UTF-8 texts; true for YES
// (or OK). On Linux a small modal X11 window drawn with the canvas.
bool showMessageBox(NativeWindow owner, const std::string& title, const std::string& text, MessageButtons buttons);
// Opens a folder or a web page as the shell's "open" verb does (xdg-open on
// Linux); false when it could not be started.
bool openInShell(const std::string& target);
// Starts `program`, found in an absolute folder of PATH, with `argument` as
// its one argument, without a console window and without waiting; false
// when it could not be started.
bool startProcessWithoutConsole(const std::string& program, const std::string& argument);
// Gives the keyboard focus to the top-level window that holds `window`.
void focusTopLevelOf(NativeWindow window);

} // namespace orvane
