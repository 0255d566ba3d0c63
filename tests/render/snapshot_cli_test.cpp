// Runs the built orvaneeq-snapshot as a user does, in a fresh temporary
// folder per test: what it writes, what it refuses to write over and what it
// leaves behind when the disk is full.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include <sys/stat.h>

#include "cli_process.h"

namespace {

namespace fs = std::filesystem;
using cli::linesOf;

const std::string kTool = ORVANE_SNAPSHOT_TOOL;
constexpr double kToolSeconds = 30;
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

class SnapshotCli : public cli::ScratchTest {
protected:
    SnapshotCli() : ScratchTest("orvaneeq-snapshot-test") {}

    cli::RunResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), kTool);
        return cli::finishTool(cli::startTool(args, dir, logs), logs, kToolSeconds);
    }

    std::set<std::string> filesIn(const fs::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.insert(fs::relative(entry.path(), folder).string());
        return names;
    }

    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> all;
        for (const std::string& name : filesIn(dir))
            if (fs::is_regular_file(dir / name)) all[name] = readFileBytes(dir / name);
        return all;
    }
};

TEST_F(SnapshotCli, WritesThePictureAndTheRawFrameAndNothingElse)
{
    const cli::RunResult r = run({"--seconds", "0.1", "--compact", "-o", "a.png", "--raw", "a.raw"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"a.png", "a.raw"}));
    EXPECT_EQ(readFileBytes(dir / "a.png").substr(0, 8), kPngSignature);
    EXPECT_EQ(fs::file_size(dir / "a.raw"), 8u + 992u * 608u * 4u);
}

// Nothing this run reads is written over, under any spelling, and nothing
// but a .png name is taken for the picture; a chunk is read only from a
// regular file and only up to the largest chunk.
TEST_F(SnapshotCli, NeverWritesOverWhatItReadsOrAnyOtherFile)
{
    writeFileBytes(dir / "song.wav", "RIFF? not really, but it must stay as it is");
    writeFileBytes(dir / "notes.txt", "my notes");
    ASSERT_EQ(run({"--seconds", "0", "-o", "keep.png"}).exitCode, 0);
    fs::create_directories(dir / "sub");
    fs::create_hard_link(dir / "keep.png", dir / "link.png");
    writeFileBytes(dir / "state.png", "OEQ1:0:");
    ASSERT_EQ(mkfifo((dir / "fifo.chunk").c_str(), 0644), 0);
    {
        std::ofstream big(dir / "big.chunk", std::ios::binary);
        big << std::string(3 << 20, '0');
    }
    const std::map<std::string, std::string> before = contents();
    constexpr int kUsage = 2, kRunTime = 1;
    const struct { std::vector<std::string> args; int exitCode; } cases[] = {
        {{"--input", "song.wav", "-o", "song.wav"}, kUsage},   // not a .png name
        {{"-o", "notes.txt"}, kUsage},
        {{"-o", "notes"}, kUsage},
        {{"--input", "keep.png", "-o", "sub/../keep.png"}, kUsage},
        {{"--input", "link.png", "-o", "./keep.png"}, kUsage},  // a hard link is the same file
        {{"--input", "song.wav", "--raw", "./song.wav"}, kUsage},
        {{"--chunk", "state.png", "-o", "state.png"}, kUsage},
        {{"--chunk", "state.png", "--raw", "sub/../state.png"}, kUsage},
        {{"-o", "x.png", "--raw", "./x.png"}, kUsage},
        {{"--chunk", "/dev/zero", "-o", "x.png"}, kRunTime},
        {{"--chunk", "fifo.chunk", "-o", "x.png"}, kRunTime},  // never waited on
        {{"--chunk", "big.chunk", "-o", "x.png"}, kRunTime},
        {{"--chunk", "notes.txt", "-o", "x.png"}, kRunTime},
        {{"-o", "no-folder/x.png"}, kRunTime},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& w : c.args) shown += w + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args = {"--seconds", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const cli::RunResult r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("orvaneeq-snapshot: ", 0), 0u) << lines[0];
        EXPECT_TRUE(contents() == before) << "a file was changed";
    }
}

// Interrupted while the audio runs, the tool leaves no file at all.
TEST_F(SnapshotCli, InterruptedBeforeThePictureLeavesNoFile)
{
    // An hour of silence as a sparse 16-bit mono WAV: only its header is on the disk.
    const uint32_t dataBytes = 48000u * 3600u * 2u;
    ASSERT_TRUE(cli::writeSparseWav(dir / "hour.wav", 48000, dataBytes));
    const pid_t pid = cli::startTool({kTool, "--input", "hour.wav", "--seconds", "3600", "-o", "a.png", "--raw", "a.raw"},
                                     dir, logs);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    const cli::RunResult r = cli::finishTool(pid, logs, kToolSeconds);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"hour.wav"});
}

// On a full disk the earlier picture stays whole and no temporary is left.
TEST_F(SnapshotCli, FullDiskKeepsTheEarlierPictureWhole)
{
    cli::SmallDisk disk(root / "small", 64);
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const std::string earlier = kPngSignature + std::string(40 << 10, 'e');
    writeFileBytes(disk.folder / "editor.png", earlier);
    const cli::RunResult r = run({"--seconds", "0", "-o", (disk.folder / "editor.png").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err.rfind("orvaneeq-snapshot: ", 0), 0u) << r.err; // a sanitizer build may add its summary
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(readFileBytes(disk.folder / "editor.png") == earlier) << "the earlier picture was changed";
    EXPECT_EQ(filesIn(disk.folder), std::set<std::string>{"editor.png"});
}

} // namespace
