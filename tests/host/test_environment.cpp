/*
 * Points a test run at its own settings folder and reads the shield log below it. useAppDataFolder
 * has to run first: it stores the folder that the paths are built from and sets the environment
 * variable to the same place. The log goes from file to bytes to entries and is read afresh on
 * each call. Option parsing uses none of this state.
 */
#include "host/test_environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {
std::string gFolder;

#if defined(_WIN32)
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif
} // namespace

void useAppDataFolder(const std::string& folder)
{
    gFolder = folder;
#if defined(_WIN32)
    SetEnvironmentVariableA("APPDATA", folder.c_str());
#else
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
#endif
}

std::string shieldLogFile()
{
    return gFolder + kSeparator + "OrvaneAudio" + kSeparator + "CrashReports" + kSeparator
        + "host_shield_log.txt";
}

std::string sessionFile()
{
    return gFolder + kSeparator + "OrvaneAudio" + kSeparator + "CrashVault" + kSeparator + "OrvaneEQ_session.chnk";
}

std::string readShieldLog()
{
    // A log that can't be opened reads as empty, which gives zero entries.
    std::string bytes;
    if (FILE* f = std::fopen(shieldLogFile().c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

const char* expectedNewline()
{
#if defined(_WIN32)
    return "\r\n";
#else
    return "\n";
#endif
}

std::vector<std::vector<std::string>> shieldLogEntries()
{
    const std::string log = readShieldLog();
    const std::string nl = expectedNewline();
    std::vector<std::vector<std::string>> entries;
    std::vector<std::string> lines;
    size_t at = 0;
    // An empty line closes an entry, and further empty lines add nothing. With "\n" as newline,
    // "a\nb\n\nc" gives {a, b} and {c}; the last one is added after the loop.
    while (at < log.size()) {
        const size_t end = log.find(nl, at);
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? log.size() : end + nl.size();
        if (line.empty()) {
            if (!lines.empty()) entries.push_back(lines);
            lines.clear();
        } else {
            lines.push_back(line);
        }
    }
    if (!lines.empty()) entries.push_back(lines);
    return entries;
}

bool readTestOptions(int argc, char** argv, std::initializer_list<TestOption> options)
{
    // Unknown arguments are ignored, and the last value given for a repeated option wins.
    for (int i = 1; i + 1 < argc; ++i)
        for (const TestOption& option : options)
            if (std::strcmp(argv[i], option.name) == 0) *option.value = argv[i + 1];
    bool complete = true;
    std::string usage = std::string("usage: ") + (argc > 0 ? argv[0] : "test");
    for (const TestOption& option : options) {
        if (option.required && option.value->empty()) complete = false;
        const std::string text = std::string(option.name) + " " + option.placeholder;
        usage += option.required ? " " + text : " [" + text + "]";
    }
    if (!complete) std::fprintf(stderr, "%s\n", usage.c_str());
    return complete;
}
