// The crash vault: where the session file lives, atomic saves, the snapshot
// flag at construction, RECOVER, and every way a save or a recover can fail.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "file_bytes.h"
#include "platform/platform.h"
#include "plugin/programs.h"
#include "plugin/state_chunk.h"
#include "shield/crash_vault.h"
#include "test_folder.h"
#include "test_instance.h"

using namespace orvane;

namespace {

// The path is spelled out here instead of being taken from sessionFilePath(), so a changed
// location shows up as a failure. It creates nothing, so the folders must exist before a test
// writes to it.
std::string vaultFile(const TestFolder& folder)
{
    return folder.path + "/OrvaneAudio/CrashVault/OrvaneEQ_session.chnk";
}

// Asking for the path makes both folders but not the file, which is why the inner folder is
// expected to be empty. Later tests call sessionFilePath() just for this effect.
TEST(CrashVault, SessionPathCreatesTheFolders)
{
    TestFolder folder;
    EXPECT_EQ(sessionFilePath("OrvaneEQ"), vaultFile(folder));
    EXPECT_EQ(namesInFolder(folder.path + "/OrvaneAudio/CrashVault").size(), 0u);
    EXPECT_EQ(namesInFolder(folder.path + "/OrvaneAudio").size(), 1u);
    folder.unsetAppData();
    EXPECT_EQ(sessionFilePath("OrvaneEQ"), "");
}

TEST(CrashVault, SaveWritesTheChunkAtomicallyAndRecoverBringsItBack)
{
    TestFolder folder;
    TestInstance plugin;
    setProgram(*plugin, 4);
    // Band indices count from 0, so index 2 is the third band.
    setParamNormalized(*plugin, bandParamId(2, kKindGain), 0.8f);
    EXPECT_FALSE(plugin->snapshotAvailable.load());
    saveSession(*plugin);
    EXPECT_TRUE(plugin->snapshotAvailable.load());
    std::string saved;
    ASSERT_TRUE(readWholeFile(vaultFile(folder), saved));
    // The file is the chunk byte for byte, with nothing added around it.
    EXPECT_EQ(saved, buildStateChunk(*plugin));
    EXPECT_EQ(namesInFolder(folder.path + "/OrvaneAudio/CrashVault"), std::vector<std::string>{"OrvaneEQ_session.chnk"});

    // Later edits, then RECOVER: band 3's gain comes back.
    setParamNormalized(*plugin, bandParamId(2, kKindGain), 0.1f);
    // Changing the program as well shows that recover() restores the program number, from 9 back
    // to 4, and not just the parameter.
    setProgram(*plugin, 9);
    EXPECT_TRUE(recover(*plugin));
    EXPECT_EQ(paramValue(*plugin, bandParamId(2, kKindGain)), 0.8f);
    EXPECT_EQ(plugin->currentProgram.load(), 4);

    // A second save replaces the file whole.
    setProgram(*plugin, 12);
    saveSession(*plugin);
    std::string second;
    ASSERT_TRUE(readWholeFile(vaultFile(folder), second));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the tag, then the new program number.
    EXPECT_EQ(second.rfind("OEQ1:12:", 0), 0u);
    EXPECT_EQ(namesInFolder(folder.path + "/OrvaneAudio/CrashVault").size(), 1u); // no temporary left
}

// The flag set at construction depends on the file's size alone. Seventeen letters x are no chunk
// and still set it, so the flag does not promise that recover() will succeed.
TEST(CrashVault, SnapshotFlagAtConstructionNeedsMoreThan16Bytes)
{
    TestFolder folder;
    sessionFilePath("OrvaneEQ"); // creates the folders
    const struct { size_t bytes; bool available; } cases[] = {{16, false}, {17, true}, {600, true}, {0, false}};
    for (const auto& c : cases) {
        // The file has to be written before the instance is built, because the flag under test is
        // the one construction sets.
        writeFileBytes(vaultFile(folder), std::string(c.bytes, 'x'));
        TestInstance plugin;
        EXPECT_EQ(plugin->snapshotAvailable.load(), c.available) << c.bytes;
    }
    std::remove(vaultFile(folder).c_str());
    TestInstance none;
    EXPECT_FALSE(none->snapshotAvailable.load());
}

TEST(CrashVault, RecoverWithNothingUsableChangesNothing)
{
    TestFolder folder;
    TestInstance plugin;
    setProgram(*plugin, 3);
    // This copy is compared after each refused file, so a load that stopped halfway and left some
    // parameters changed would fail.
    const auto before = plugin.params();
    EXPECT_FALSE(recover(*plugin)); // no file
    sessionFilePath("OrvaneEQ");
    // Half of a real chunk begins correctly, so it gets further than plain words before it has to
    // be refused.
    std::string truncated = buildStateChunk(*plugin);
    truncated.resize(truncated.size() / 2);
    for (const std::string& content : {std::string(), std::string("just some words"), truncated,
                                       std::string("OEQ1:99:") + std::string(200, '0')}) {
        writeFileBytes(vaultFile(folder), content);
        EXPECT_FALSE(recover(*plugin)) << content.substr(0, 20);
        EXPECT_EQ(plugin.params(), before);
        EXPECT_EQ(plugin->currentProgram.load(), 3);
    }
}

TEST(CrashVault, SavesFailQuietlyWhereNothingCanBeWritten)
{
    TestFolder folder;
    {
        // Without an app-data folder.
        folder.unsetAppData();
        TestInstance plugin;
        saveSession(*plugin);
        EXPECT_FALSE(plugin->snapshotAvailable.load());
        EXPECT_FALSE(recover(*plugin));
    }
    {
        // A file where the vault folder should be: nothing inside it can be made.
        setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
        // Only the parent is made as a folder, which leaves the name CrashVault free for the plain
        // file.
        createFolder((folder.path + "/OrvaneAudio").c_str());
        writeFileBytes(folder.path + "/OrvaneAudio/CrashVault", "not a folder");
        TestInstance plugin;
        saveSession(*plugin);
        EXPECT_FALSE(plugin->snapshotAvailable.load());
        EXPECT_FALSE(writeSessionFile("OrvaneEQ", "OEQ1:0:0,"));
        EXPECT_EQ(readSessionFile("OrvaneEQ"), "");
    }
    EXPECT_FALSE(writeSessionFile("", "text"));
    EXPECT_FALSE(writeSessionFile("OrvaneEQ", ""));
}

TEST(CrashVault, MissingParentFoldersAreCreatedPrivate)
{
    // An app-data folder that does not exist yet is made, with every missing
    // parent, readable by its owner only.
    TestFolder folder;
    // Two levels are missing, so making just the last one would not be enough.
    const std::string config = folder.path + "/missing/deeper";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    TestInstance plugin;
    saveSession(*plugin);
    EXPECT_TRUE(plugin->snapshotAvailable.load());
    EXPECT_EQ(readSessionFile("OrvaneEQ"), buildStateChunk(*plugin));
    for (const std::string& made : {folder.path + "/missing", config, config + "/OrvaneAudio",
                                    config + "/OrvaneAudio/CrashVault"}) {
        struct stat st{};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        // The mode also holds the file type, so the mask keeps only the permission bits.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
}

TEST(CrashVault, SessionReadStopsOneByteBeyondAChunk)
{
    TestFolder folder;
    sessionFilePath("OrvaneEQ");
    const std::string path = vaultFile(folder);
    TestInstance plugin;
    const std::string chunk = buildStateChunk(*plugin);
    // Reading judges the size and not the content: exactly the maximum comes back whole, although
    // it is no chunk.
    writeFileBytes(path, std::string(kChunkMaxBytes, 'x'));
    EXPECT_EQ(readSessionFile("OrvaneEQ").size(), kChunkMaxBytes);
    for (size_t bytes : {kChunkMaxBytes + 1, size_t{8} << 20}) {
        // A real chunk padded with zeros shows that an oversized file is refused outright, not cut
        // down and loaded. The subtraction is unsigned, so the chunk must not be longer than the
        // wanted size.
        writeFileBytes(path, chunk + std::string(bytes - chunk.size(), '0'));
        EXPECT_EQ(readSessionFile("OrvaneEQ"), "") << bytes;
        EXPECT_FALSE(recover(*plugin)) << bytes;
    }
    // Not a regular file: refused at once, without waiting for a writer.
    std::remove(path.c_str());
    // The old file is removed first because mkfifo fails on a name that exists. Opening a pipe for
    // reading normally blocks until a writer comes, which would hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(readSessionFile("OrvaneEQ"), "");
    EXPECT_FALSE(recover(*plugin));
}

TEST(CrashVault, InstancesShareTheSessionFile)
{
    TestFolder folder;
    // Both instances exist before the save, so the second one's flag stays false, yet its
    // recover() works because it goes by the file and not by the flag.
    TestInstance first, second;
    setProgram(*first, 21);
    setParamNormalized(*first, bandParamId(0, kKindFreq), 0.33f);
    saveSession(*first);
    EXPECT_FALSE(second->snapshotAvailable.load()); // each instance's own flag
    EXPECT_TRUE(recover(*second));
    EXPECT_EQ(second.params(), first.params());
}

} // namespace
