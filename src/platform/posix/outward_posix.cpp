// The outward user interface on Linux: the clipboard through the editor's
// window, the message box as a modal X11 window, xdg-open for folders and
// pages, and programs started detached. The native unit tests link
// tests/unit/outward_recording.cpp in place of this file.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/editor_window_x11.h"
#include "platform/posix/x11_message_box.h"

namespace orvane {

namespace {

EditorWindow* editorOf(NativeWindow window) { return static_cast<EditorWindow*>(window); }

// `program` in an absolute folder of PATH (a relative entry, such as an
// empty one, would mean the host's current folder); empty when none has it.
std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t at = 0;
    while (at <= folders.size()) {
        const size_t end = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, end - at);
        at = end + 1;
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/" + program;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Runs the program with its one argument, never through a shell, in a
// grandchild that leaves the host's session, so that nothing waits for it
// and no zombie stays behind. Between fork and exec only calls that are
// safe there.
bool spawnDetached(const std::string& program, const std::string& argument)
{
    const std::string executable = findOnPath(program);
    if (executable.empty()) return false;
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGCHLD, SIG_DFL);
#if defined(SYS_close_range)
        ::syscall(SYS_close_range, 3u, ~0u, 0u); // none of the host's files goes along
#endif
        ::execv(executable.c_str(), argv);
        ::_exit(127);
    }
    int status = 0;
    pid_t waited;
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    // A host that reaps every child itself leaves nothing to wait for.
    return waited < 0 ? errno == ECHILD : WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void serveClipboard(void* window) { answerEditorClipboardRequests(*editorOf(window)); }

} // namespace

NativeWindow ownerOrActiveWindow(NativeWindow window) { return window; }

bool setClipboardText(NativeWindow owner, const std::string& text)
{
    return owner && takeEditorClipboard(*editorOf(owner), text);
}

bool showMessageBox(NativeWindow owner, const std::string& title, const std::string& text, MessageButtons buttons)
{
    MessageBoxRequest request;
    request.title = title;
    request.text = text;
    request.yesNo = buttons == MessageButtons::YesNo;
    if (owner) {
        request.transientFor = editorTopLevelWindow(*editorOf(owner));
        request.idle = serveClipboard; // a paste while the box is open is answered
        request.idleContext = owner;
    }
    bool yes = false;
    return runX11MessageBox(request, yes) && yes;
}

bool openInShell(const std::string& target) { return spawnDetached("xdg-open", target); }

bool startProcessWithoutConsole(const std::string& program, const std::string& argument)
{
    return spawnDetached(program, argument);
}

void focusTopLevelOf(NativeWindow window)
{
    if (window) focusEditorTopLevel(*editorOf(window));
}

} // namespace orvane
