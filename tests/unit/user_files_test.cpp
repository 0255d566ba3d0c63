// The plug-in's own files and folders against what another program may have
// left in them: links planted at the names it writes, folders that are links
// or belong to someone else, a writer killed half-way, and the modes and
// places of what it writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "platform/platform.h"
#include "shield/crash_vault.h"
#include "test_folder.h"

using namespace orvane;

namespace {

mode_t modeOf(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The per-user folder with its "OrvaneAudio" folder made, and a victim file
// outside it that no write of the plug-in may touch.
struct PlantedFolder : TestFolder {
    std::string vendor = path + "/OrvaneAudio";
    std::string outside = path + "-outside";
    std::string victim = outside + "/victim.txt";
    PlantedFolder()
    {
        createFolders(vendor.c_str());
        mkdir(outside.c_str(), 0700);
        writeFileBytes(victim, "precious");
    }
    ~PlantedFolder() { std::system(("rm -rf '" + outside + "'").c_str()); }
};

TEST(UserFiles, LinksPlantedAtTheNamesWrittenAreNotFollowed)
{
    PlantedFolder f;
    const std::string reports = f.vendor + "/CrashReports";
    ASSERT_TRUE(createFolders(reports.c_str()));
    const std::string log = reports + "/host_shield_log.txt";

    // An append to a link fails and leaves the link's target alone.
    ASSERT_EQ(symlink(f.victim.c_str(), log.c_str()), 0);
    EXPECT_FALSE(appendToFile(log.c_str(), "entry\n", 6));
    EXPECT_EQ(readFileBytes(f.victim), "precious");
    unlink(log.c_str());

    // The trim of the log: a link at the name a trim used to take
    // ("<log>.<pid>.tmp") is neither written through nor renamed over the log.
    writeFileBytes(log, "old entry\n\nnew entry\n\n");
    const std::string planted = log + "." + std::to_string(getpid()) + ".tmp";
    ASSERT_EQ(symlink(f.victim.c_str(), planted.c_str()), 0);
    EXPECT_TRUE(keepFileTail(log.c_str(), 11));
    EXPECT_EQ(readFileBytes(log), "new entry\n\n");
    EXPECT_EQ(readFileBytes(f.victim), "precious");
    unlink(planted.c_str());
    // A log that is itself a link is not trimmed either.
    unlink(log.c_str());
    ASSERT_EQ(symlink(f.victim.c_str(), log.c_str()), 0);
    EXPECT_FALSE(keepFileTail(log.c_str(), 2));
    EXPECT_EQ(readFileBytes(f.victim), "precious");
    EXPECT_EQ(namesInFolder(reports), std::vector<std::string>{"host_shield_log.txt"}) << "no temporary left";
}

TEST(UserFiles, FoldersThatAreLinksAreRefused)
{
    PlantedFolder f;
    // "Feedback/reports" and "CrashVault" as links to a folder elsewhere.
    const std::string feedback = f.vendor + "/Feedback";
    ASSERT_TRUE(createFolders(feedback.c_str()));
    const std::string reports = feedback + "/reports";
    ASSERT_EQ(symlink(f.outside.c_str(), reports.c_str()), 0);
    ASSERT_EQ(symlink(f.outside.c_str(), (f.vendor + "/CrashVault").c_str()), 0);

    EXPECT_FALSE(createFolders(reports.c_str()));
    EXPECT_FALSE(createFolders((reports + "/deeper").c_str()));
    EXPECT_FALSE(replaceFileAtomically(reports + "/OrvaneEQ_1.json", "{}"));
    EXPECT_FALSE(appendToFile((reports + "/FEEDBACK_LOG.md").c_str(), "row\n", 4));
    EXPECT_FALSE(writeSessionFile("OrvaneEQ", "OEQ1:0:0.5,"));
    EXPECT_EQ(namesInFolder(f.outside), std::vector<std::string>{"victim.txt"});

    // The per-user folder itself may be a link (dotfiles often are): only
    // the plug-in's own folders below it must be real.
    const std::string linkedConfig = f.path + "-config-link";
    ASSERT_EQ(symlink(f.path.c_str(), linkedConfig.c_str()), 0);
    setenv("XDG_CONFIG_HOME", linkedConfig.c_str(), 1);
    EXPECT_TRUE(replaceFileAtomically(linkedConfig + "/OrvaneAudio/settings.ini", "[Updates]\n"));
    setenv("XDG_CONFIG_HOME", f.path.c_str(), 1);
    unlink(linkedConfig.c_str());
}

TEST(UserFiles, FoldersOfAnotherUserAreRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    PlantedFolder f;
    const std::string vault = f.vendor + "/CrashVault";
    ASSERT_TRUE(createFolders(vault.c_str()));
    ASSERT_EQ(chown(vault.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(createFolders(vault.c_str()));
    EXPECT_FALSE(writeSessionFile("OrvaneEQ", "OEQ1:0:0.5,"));
    EXPECT_TRUE(namesInFolder(vault).empty());
}

TEST(UserFiles, AKilledWritersTemporaryGoesAtTheNextWrite)
{
    PlantedFolder f;
    const std::string folder = f.vendor + "/Feedback";
    ASSERT_TRUE(createFolders(folder.c_str()));
    // A writer that the system stops half-way through a 1 MiB file (its file
    // size limit is 64 KiB, and SIGXFSZ ends it there).
    const pid_t writer = fork();
    if (writer == 0) {
        rlimit limit{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_DFL);
        replaceFileAtomically(folder + "/OrvaneEQ_1.bmp", std::string(1 << 20, 'B'));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was to be killed mid-write";
    const std::vector<std::string> left = namesInFolder(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("OrvaneEQ_1.bmp.", 0), 0u) << left[0];

    // A temporary of a process that still runs (this one) stays.
    const std::string live = folder + "/FEEDBACK_LOG.md.tmp" + std::to_string(getpid()) + ".Ab12Cd";
    writeFileBytes(live, "being written");

    EXPECT_TRUE(replaceFileAtomically(folder + "/OrvaneEQ_2.json", "{}"));
    std::vector<std::string> now = namesInFolder(folder);
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<std::string>{"FEEDBACK_LOG.md.tmp" + std::to_string(getpid()) + ".Ab12Cd",
                                             "OrvaneEQ_2.json"}));
}

TEST(UserFiles, EveryFileWrittenIsPrivateToTheUser)
{
    PlantedFolder f;
    const mode_t saved = umask(0); // whatever the umask lets through
    const std::string replaced = f.vendor + "/feedback_cooldown.dat";
    const std::string appended = f.vendor + "/FEEDBACK_LOG.md";
    const std::string trimmed = f.vendor + "/host_shield_log.txt";
    const bool wrote = replaceFileAtomically(replaced, "1\n") && appendToFile(appended.c_str(), "row\n", 4)
                    && appendToFile(trimmed.c_str(), "a\n\nb\n\n", 6) && chmod(trimmed.c_str(), 0644) == 0
                    && keepFileTail(trimmed.c_str(), 3);
    umask(saved);
    ASSERT_TRUE(wrote);
    EXPECT_EQ(modeOf(replaced), 0600u);
    EXPECT_EQ(modeOf(appended), 0600u);
    EXPECT_EQ(modeOf(trimmed), 0600u);
    EXPECT_EQ(modeOf(f.vendor), 0700u);
}

TEST(UserFiles, ARelativeConfigHomeIsIgnored)
{
    TestFolder folder;
    setenv("HOME", folder.path.c_str(), 1);
    char out[kMaxPath];
    for (const char* relative : {"relative/config", "./config", "~/.config"}) {
        setenv("XDG_CONFIG_HOME", relative, 1);
        ASSERT_TRUE(userAppDataFolder(out, sizeof out)) << relative;
        EXPECT_EQ(std::string(out), folder.path + "/.config") << relative;
    }
    setenv("XDG_CONFIG_HOME", "", 1);
    ASSERT_TRUE(userAppDataFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), folder.path + "/.config");
    setenv("XDG_CONFIG_HOME", "/abs/config", 1);
    ASSERT_TRUE(userAppDataFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), "/abs/config");
}

} // namespace
