// Built once per plug-in build: the shipped build carries the requests out,
// the test build records them.
#include "update/update_shell.h"

#include "platform/platform.h"

namespace orvane::OrvaneUpdateShield {

#if defined(ORVANE_TEST_BUILD)

namespace {

// Appends one line per request. Without an app-data folder the line is dropped silently, and the
// callers' answers stay the same.
void record(const std::string& line)
{
    char folder[kMaxPath];
    if (!userAppDataFolder(folder, sizeof folder)) return;
    const std::string dir = std::string(folder) + kPathSeparator + "OrvaneAudio";
    // The folder has to exist before a file in it can be opened for appending.
    createFolders(dir.c_str());
    const std::string text = line + kTextNewline;
    const std::string path = dir + kPathSeparator + "update_shell_requests.txt";
    appendToFile(path.c_str(), text.data(), text.size());
}

} // namespace

bool openPage(const std::string& url, void*)
{
    record("open " + url);
    return true;
}

#if defined(_WIN32)
bool startUpdater(const char* verb, const std::string& program, const std::string& parameters, void*)
{
    // The parameters follow the program with no blank added, so the recorded line has one there
    // only if the parameters begin with it.
    record(std::string("start ") + verb + " " + program + parameters);
    return true;
}

int askUpdateChoice(void*, const std::string& title, const std::string&)
{
    record("ask " + title);
    // The CANCEL answer: a test's question is recorded without choosing either of the other two
    // actions.
    return 2;
}
#endif

#else

bool openPage(const std::string& url, void*) { return openInShell(url); }

#if defined(_WIN32)
bool startUpdater(const char* verb, const std::string& program, const std::string& parameters, void* owner)
{
    return startProgramWithVerb(verb, program, parameters, owner);
}

int askUpdateChoice(void* owner, const std::string& title, const std::string& text)
{
    return askYesNoCancel(owner, title, text);
}
#endif

#endif

} // namespace orvane::OrvaneUpdateShield
