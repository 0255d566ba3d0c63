// What the command-line tool tests share: running a tool as a user does
// (its own working folder, stdout and stderr captured, a time bound) and a
// small disk of its own to fill up.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../file_bytes.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cli {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;  // -1 when the tool did not exit normally in time
    std::string out;
    std::string err;
};

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A fresh folder below the temporary folder, with "work" (where a tool runs)
// and "logs" (its captured output, kept apart) inside; empty on failure.
inline fs::path makeScratchRoot(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    const fs::path root = pattern;
    fs::create_directories(root / "work");
    fs::create_directories(root / "logs");
    return root;
}

// A test whose tool runs in a fresh scratch root (see makeScratchRoot),
// removed after the test.
class ScratchTest : public ::testing::Test {
protected:
    explicit ScratchTest(std::string prefix) : prefix_(std::move(prefix)) {}

    fs::path root;
    fs::path dir;  // where the tool reads and writes
    fs::path logs; // its captured stdout and stderr, kept out of `dir`

    void SetUp() override
    {
        root = makeScratchRoot(prefix_);
        ASSERT_FALSE(root.empty());
        dir = root / "work";
        logs = root / "logs";
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

private:
    std::string prefix_;
};

// A 16-bit mono PCM WAV whose header announces `dataBytes` of samples at
// `rate`, over a sparse file: only the header takes room on the disk. False
// when the file system cannot hold a file of that length.
inline bool writeSparseWav(const fs::path& path, uint32_t rate, uint32_t dataBytes)
{
    {
        std::ofstream out(path, std::ios::binary);
        auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i))); };
        auto le16 = [&](uint16_t v) { out.put(char(v)); out.put(char(v >> 8)); };
        out << "RIFF";
        le32(36 + dataBytes);
        out << "WAVEfmt ";
        le32(16);
        le16(1); // PCM
        le16(1); // mono
        le32(rate);
        le32(rate * 2);
        le16(2);
        le16(16);
        out << "data";
        le32(dataBytes);
    }
    std::error_code ec;
    fs::resize_file(path, 44 + uint64_t(dataBytes), ec);
    return !ec;
}

// Starts `words` (the program first) in `cwd`, its output in `logs`.
inline pid_t startTool(std::vector<std::string> words, const fs::path& cwd, const fs::path& logs)
{
    const std::string outPath = (logs / "stdout").string();
    const std::string errPath = (logs / "stderr").string();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int null = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || out < 0 || err < 0 || dup2(null, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0
            || chdir(cwd.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits at most `seconds` for the tool (then kills it: exit code -1).
inline RunResult finishTool(pid_t pid, const fs::path& logs, double seconds)
{
    RunResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool exited = false;
    while (pid > 0 && !exited) {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (exited) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (exited && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = readFileBytes(logs / "stdout");
    result.err = readFileBytes(logs / "stderr");
    return result;
}

// A tmpfs of `kib` KiB mounted on `folder` while this lives. Mounting needs
// root (or a mount namespace); `mounted` tells whether it worked.
struct SmallDisk {
    fs::path folder;
    bool mounted = false;

    SmallDisk(const fs::path& at, int kib) : folder(at)
    {
        fs::create_directories(folder);
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
        mounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
};

} // namespace cli
