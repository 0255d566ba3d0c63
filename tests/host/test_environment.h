// The per-user folder the plug-in writes to during a host test: a fresh
// folder given on the command line, set as the app-data folder of the
// process before the plug-in is loaded.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// Points the plug-in's app-data folder (APPDATA on Windows, XDG_CONFIG_HOME
// elsewhere) at `folder`, which must exist.
void useAppDataFolder(const std::string& folder);

// <folder>/OrvaneAudio/CrashReports/host_shield_log.txt for the folder above.
std::string shieldLogFile();

// <folder>/OrvaneAudio/CrashVault/OrvaneEQ_session.chnk: the crash vault's
// session file, which lights RECOVER in a new instance's editor.
std::string sessionFile();

// The raw bytes of the shield log (empty when there is none).
std::string readShieldLog();

// The log split into entries, each a list of its lines (without line ends).
std::vector<std::vector<std::string>> shieldLogEntries();

// "\r\n" on Windows, "\n" elsewhere: what the log's lines end with.
const char* expectedNewline();

// One "--name value" option of a host test program's command line.
struct TestOption {
    const char* name;        // "--plugin"
    std::string* value;      // where the value goes; left as it is when absent
    const char* placeholder; // "<OrvaneEQ.so>", for the usage line
    bool required = true;
};

// Reads the options from argv; prints a usage line naming them all and
// returns false when a required one is missing or empty.
bool readTestOptions(int argc, char** argv, std::initializer_list<TestOption> options);
