// The plug-in's own files on Windows (under Wine): temporaries of a writer
// that is gone are removed at the next write into their folder, those of a
// running one stay, and folders or files that are links (reparse points)
// are not written through.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/platform.h"

using namespace orvane;

namespace {

// True for folders as well as files. For a link, the attributes are those of the link itself, so
// it counts as present whatever it points to.
bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void writeFile(const std::string& path, const std::string& bytes)
{
    // Creates or empties the file, but its folder must exist already. The handle is closed before
    // returning, so that this process does not itself block a later removal of the file.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

// A fresh %APPDATA% for the test, put back afterwards.
struct AppDataFolder {
    std::string path, saved;
    AppDataFolder()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns a path ending in a backslash, so the name is appended directly. The
        // process id keeps test runs going on at the same time apart.
        path = std::string(temp) + "orvaneeq-appdata-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path.c_str(), nullptr);
        char old[MAX_PATH] = {};
        GetEnvironmentVariableA("APPDATA", old, MAX_PATH);
        saved = old;
        SetEnvironmentVariableA("APPDATA", path.c_str());
    }
    ~AppDataFolder() { SetEnvironmentVariableA("APPDATA", saved.c_str()); }
};

// The id of a process that has ended.
DWORD endedProcessId()
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // A writable array, because CreateProcessA takes its command line through a non-const pointer.
    char command[] = "cmd.exe /c exit 0";
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return 0;
    // The id is useful to the caller only once the process has ended, since a running process
    // would count as a live writer.
    WaitForSingleObject(pi.hProcess, 20000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return pi.dwProcessId;
}

TEST(UserFilesWin32, TemporariesOfAWriterThatIsGoneGoAtTheNextWrite)
{
    AppDataFolder appData;
    const std::string folder = appData.path + "\\OrvaneAudio\\Feedback";
    ASSERT_TRUE(createFolders(folder.c_str()));
    const DWORD gone = endedProcessId();
    ASSERT_NE(gone, 0u) << "no process could be started";
    // The stale and live names share one pattern, the target's name, ".tmp", a process id and a
    // six-character suffix, so whether that process still runs decides their fate. The foreign
    // name has ".tmp" without a process id after it.
    const std::string stale = folder + "\\OrvaneEQ_1.bmp.tmp" + std::to_string(gone) + ".Ab12Cd";
    const std::string live = folder + "\\OrvaneEQ_2.json.tmp" + std::to_string(GetCurrentProcessId()) + ".Xy34Zw";
    const std::string foreign = folder + "\\notes.tmp.txt"; // not one of ours
    writeFile(stale, std::string(3000, 'B'));
    writeFile(live, "{");
    writeFile(foreign, "mine");

    // Writes a target that none of the three files belongs to: the cleanup covers the whole
    // folder, not just temporaries of the file being written.
    ASSERT_TRUE(replaceFileAtomically(folder + "\\OrvaneEQ_3.json", "{}"));
    EXPECT_FALSE(exists(stale)) << "the writer is gone";
    EXPECT_TRUE(exists(live)) << "this process still writes it";
    EXPECT_TRUE(exists(foreign));
    EXPECT_TRUE(exists(folder + "\\OrvaneEQ_3.json"));
}

TEST(UserFilesWin32, LinksAreNotWrittenThrough)
{
    AppDataFolder appData;
    const std::string vendor = appData.path + "\\OrvaneAudio";
    const std::string outside = appData.path + "-outside";
    ASSERT_TRUE(createFolders(vendor.c_str()));
    CreateDirectoryA(outside.c_str(), nullptr);
    const std::string victim = outside + "\\victim.txt";
    writeFile(victim, "precious");
    const std::string linkedFolder = vendor + "\\CrashVault";
    const std::string linkedFile = vendor + "\\FEEDBACK_LOG.md";
    // Wine 8 answers success without making a link: look at what is there.
    const auto isLink = [](const std::string& path) {
        // Reads the attributes of the link itself, not of its target, so a plain file or folder
        // left in its place is told apart from a link.
        const DWORD a = GetFileAttributesA(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
    };
    // Creating links can need a privilege the user lacks. The test is then skipped, because the
    // refusals below mean nothing without real links.
    if (!CreateSymbolicLinkA(linkedFolder.c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)
        || !CreateSymbolicLinkA(linkedFile.c_str(), victim.c_str(), 0) || !isLink(linkedFolder)
        || !isLink(linkedFile))
        GTEST_SKIP() << "symbolic links cannot be made here";
    // Refused although the link leads to a folder that exists, so being able to reach a folder is
    // not enough.
    EXPECT_FALSE(createFolders(linkedFolder.c_str()));
    EXPECT_FALSE(replaceFileAtomically(linkedFolder + "\\OrvaneEQ_session.chnk", "OEQ1:0:"));
    EXPECT_FALSE(appendToFile(linkedFile.c_str(), "row\r\n", 5));
    EXPECT_FALSE(exists(outside + "\\OrvaneEQ_session.chnk"));
    // Opened by its real path, not through the link. "precious" is 8 bytes, and an append that
    // followed the link would have made it 13.
    HANDLE f = CreateFileA(victim.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(GetFileSize(f, nullptr), 8u);
    CloseHandle(f);
}

} // namespace
