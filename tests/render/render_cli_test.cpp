// Runs the built orvaneeq-render as a user does, in a fresh temporary folder
// per test, and checks what it writes (read back with libsndfile), what it
// prints and what it leaves behind.
#include <gtest/gtest.h>

#include "cli_process.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sndfile.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// start() hands this to execv after changing into the scratch folder, so a relative path here
// would be looked up there and not in the build folder.
const std::string kTool = ORVANE_RENDER_TOOL;
const std::string kPlugin = ORVANE_PLUGIN_PATH;
// The default bound in finish(), which makes 12000 polls of 10 ms out of it.
constexpr int kChildSeconds = 120;
// 4 * 2^30 = 4294967296 bytes. The shift is done in rlim_t because that value does not fit a
// 32-bit int.
constexpr rlim_t kChildAddressSpace = rlim_t{4} << 30;

// Separate from cli::RunResult, which the test with shell pipelines uses. The exit code also stays
// -1 when a signal ended the tool, so a crash cannot pass for a failure the tool reported itself.
struct RunResult {
    int exitCode = -1;  // -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file. Tests that care
// about the difference also check filesInDir() or compare with text that is not empty.
std::string readFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed by the end
// of the statement and a tool started next sees the whole text.
void writeFileBytes(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// `samples` holds info.frames * info.channels values. `opened` tells a file libsndfile refused
// from one that opened with no frames, since both leave `samples` empty.
struct Sound {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
    bool opened = false;
};

// Reads a whole file as float, whatever its sample format. On failure `opened` stays false, so
// callers check that before they look at the rest.
Sound readSound(const fs::path& path)
{
    Sound sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    if (!file) return sound;
    sound.opened = true;
    // resize fills with zeros, so frames that the header counts but the read does not deliver
    // would show up as silence.
    sound.samples.resize(static_cast<size_t>(sound.info.frames * sound.info.channels));
    sf_readf_float(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    return sound;
}

// A sine of 440 Hz in the first channel and 1 kHz in the others, at -6 dBFS.
void writeSound(const fs::path& path, int format, int rate, int channels, int frames)
{
    // The amplitude of 0.5 is a peak of 20 * log10(0.5) = -6.02 dBFS and an RMS about 3.01 dB
    // lower, -9.03 dBFS. The test of the input levels relies on both numbers.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion in a helper returns from the helper only; the calling test runs on with
    // the failure recorded.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    // Samples are interleaved: frame 10 of the second channel of a stereo file is at 10 * 2 + 1 =
    // 21.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<float>(
                0.5 * std::sin(2.0 * M_PI * (c == 0 ? 440.0 : 1000.0) * i / rate));
    ASSERT_EQ(sf_writef_float(file, samples.data(), frames), frames);
    // Closing completes the header with the final length, so it has to happen before the tool
    // reads the file.
    sf_close(file);
}

// A newline at the end does not start another line: "a\nb\n" gives two lines and an empty text
// gives none. The checks for exactly one line of stderr depend on this.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The tool's own lines of its stderr, without what a sanitizer build adds
// at exit (the leak checker's list of suppressions used).
std::vector<std::string> toolLines(const std::string& err)
{
    // rfind with position 0 can match at the start of the line only, so this is a test for the
    // prefix. The same idiom is used throughout these tests.
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(err))
        if (line.rfind("orvaneeq-render: ", 0) == 0) lines.push_back(line);
    return lines;
}

// Removes spaces at both ends, not tabs or newlines. For "  BELL " the first kept character is at
// 2 and the last at 5, so four characters are copied.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // Without this return a text of spaces alone would make substr throw, because npos is past its
    // end.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// name -> display text, from the fixed columns of the printed parameter table
// ("%-4d %-10s %-12s %-4s %f").
std::map<std::string, std::string> displayTexts(const std::string& out)
{
    std::map<std::string, std::string> table;
    for (const std::string& line : linesOf(out)) {
        // The digit test skips the header and the report lines, and the length test keeps both
        // substr calls below inside the line. The cast is needed because isdigit is undefined for
        // negative char values.
        if (line.size() < 30 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        // The id takes columns 0 to 3 and a space follows, so the name starts at 5. Ten columns
        // and another space later the display text starts at 16 and is 12 wide.
        table[trimmed(line.substr(5, 10))] = trimmed(line.substr(16, 12));
    }
    return table;
}

// The parameter table lines: from the header up to the first line that is
// not a table row.
std::string paramTableOf(const std::string& out)
{
    // The result includes the header, and each line ends in a newline whatever the output ended
    // with. Counting newlines therefore gives the rows plus one. A text without a header gives an
    // empty string.
    const std::vector<std::string> lines = linesOf(out);
    std::string table;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line.rfind("id ", 0) == 0) inside = true;
        else if (inside && (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))) break;
        if (inside) table += line + "\n";
    }
    return table;
}

// Runs the tool with `dir` as its working folder. start() forks it, finish() waits for it and
// collects the result, and run() does both. The captured output goes to `logs`, outside `dir`, so
// filesInDir() lists just the test's own files and what the tool left there. A test sets
// openFileLimit or asUser before it starts the tool; each test has its own fixture object, so the
// settings do not carry over to another test.
class RenderCli : public cli::ScratchTest {
protected:
    RenderCli() : ScratchTest("orvaneeq-render-test") {}

    int openFileLimit = 0; // when set, the most files the tool may hold open at once
    uid_t asUser = 0;      // when set (and the test runs as root), the user the tool runs as

    // Returns at once with the child's process id, or -1 when fork failed; finish() accepts both.
    // The child's own failures before the tool runs show as exit codes: 125 for the change of
    // user, 126 for the output files or the folder, 127 for the exec.
    pid_t start(const std::vector<std::string>& args, bool withPlugin = true)
    {
        std::vector<std::string> words = {kTool};
        // Without the option the tool has to find the plug-in by itself.
        if (withPlugin) words.insert(words.end(), {"--plugin", kPlugin});
        words.insert(words.end(), args.begin(), args.end());
        const std::string outPath = (logs / "stdout").string();
        const std::string errPath = (logs / "stderr").string();
        const std::string cwd = dir.string();
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
#if !defined(ORVANE_SANITIZED) // the sanitizers reserve far more address space
            // A tool that reads without bound fails here instead of taking the machine's memory.
            const rlimit memory{kChildAddressSpace, kChildAddressSpace};
            // Resource limits survive the exec, and with the hard limit equal to the soft one an
            // ordinary user cannot raise it again.
            setrlimit(RLIMIT_AS, &memory);
#endif
            // The group goes first, since after setuid the process would no longer have the right
            // to change it. The output files are opened later, as the new user, so `logs` must be
            // writable for that user.
            if (asUser != 0 && (setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(125);
            if (openFileLimit > 0) {
                const rlimit files{static_cast<rlim_t>(openFileLimit), static_cast<rlim_t>(openFileLimit)};
                // Set before the two opens below. Their descriptors stay open beside the copies on
                // 1 and 2, so they use up part of the tool's allowance as well.
                setrlimit(RLIMIT_NOFILE, &files);
            }
            // Truncating means that a result holds the text of its own run alone, even though all
            // runs of a test share these two files.
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0)
                _exit(126);
            // execv returns only when it failed, so the line after it is reached just in that
            // case.
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    // Waits for the tool, at most kChildSeconds (then it is killed and the
    // result is -1); `io` receives its /proc/<pid>/io counters when given.
    RunResult finish(pid_t pid, std::map<std::string, long long>* io = nullptr, int seconds = kChildSeconds)
    {
        // Polls in steps of 10 ms, which makes seconds * 100 rounds. With 0 seconds there is no
        // round at all and the tool is killed straight away.
        RunResult result;
        siginfo_t info{};
        bool exited = false;
        for (int waited = 0; pid > 0 && waited < seconds * 100 && !exited; ++waited) {
            // When the child is still running, waitid with WNOHANG also returns 0. Clearing si_pid
            // first lets the comparison on the next line tell that case from an exit.
            info.si_pid = 0;
            // WNOWAIT leaves the child waitable: its /proc entry lasts until the waitpid below
            // reaps it.
            exited = waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
            if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The check of pid matters: with -1 from a failed fork, kill would signal every process it
        // may reach.
        if (pid > 0 && !exited) kill(pid, SIGKILL);
        if (io && exited) {
            // The child is still a zombie here, so its counters can be read.
            std::ifstream counters("/proc/" + std::to_string(pid) + "/io");
            std::string name;
            // The names in that file end in a colon, so "rchar:" is stored as "rchar". If the file
            // cannot be read, the map stays empty, and the tests that use it check for that.
            for (long long value; counters >> name >> value;) (*io)[name.substr(0, name.size() - 1)] = value;
        }
        int status = 0;
        // Reaps the child in either case. A killed tool has `exited` false and keeps the exit code
        // -1.
        if (pid > 0 && waitpid(pid, &status, 0) == pid && exited && WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        result.out = readFileBytes(logs / "stdout");
        result.err = readFileBytes(logs / "stderr");
        return result;
    }

    RunResult run(const std::vector<std::string>& args, bool withPlugin = true)
    {
        return finish(start(args, withPlugin));
    }

    // The full path of a name in the working folder, for use by the test itself as well as on the
    // command line. Tests that pass bare names rely on the tool running in `dir` instead.
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Lists files and folders at any depth, relative to `dir`. fs::relative resolves symbolic
    // links, so a link appears under its target's name: soft.wav pointing to in.wav adds nothing
    // beside in.wav. Comparing the set before and after a run finds temporary files that were left
    // behind too.
    std::set<std::string> filesInDir() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            names.insert(fs::relative(entry.path(), dir).string());
        return names;
    }
};

// Checks the format of a rendered file exactly, its frame count included, and its content only
// roughly: finite samples that are not all zero. `format` is the container and the sample format
// combined, as libsndfile reports them.
void expectStereoOutput(const Sound& sound, int rate, sf_count_t frames, int format)
{
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.info.channels, 2);
    EXPECT_EQ(sound.info.samplerate, rate);
    EXPECT_EQ(sound.info.frames, frames);
    EXPECT_EQ(sound.info.format, format);
    // Counted apart, so that a NaN or an infinity is reported as such and does not spoil the sum
    // used for the silence check.
    size_t nonFinite = 0;
    double sumSquares = 0.0;
    for (float x : sound.samples) {
        if (!std::isfinite(x)) ++nonFinite;
        else sumSquares += static_cast<double>(x) * x;
    }
    EXPECT_EQ(nonFinite, 0u);
    EXPECT_GT(sumSquares, 0.0) << "the output is silent";
}

// The report row "input  peakL peakR rmsL rmsR" in dBFS.
std::vector<double> inputLevels(const std::string& out)
{
    // Gives the peaks at 0 and 1 and the RMS values at 2 and 3, or an empty vector when there is
    // no such row. A line that begins with "input " but does not go on with four numbers is passed
    // over, so callers assert the size before they index.
    std::vector<double> levels;
    for (const std::string& line : linesOf(out)) {
        if (line.rfind("input ", 0) != 0) continue;
        std::istringstream row(line.substr(6));
        for (double v; row >> v;) levels.push_back(v);
        if (levels.size() == 4) return levels;
        levels.clear();
    }
    return levels;
}

TEST_F(RenderCli, GeneratedSignalRendersTenSecondsOfStereoFloat)
{
    struct Case {
        std::vector<std::string> args;
        std::string output;
        int rate;
        bool withPlugin;
    };
    // Default output name in the current folder and the plug-in found beside
    // the tool; then another rate with a block size that leaves a short last
    // block.
    const std::vector<Case> cases = {
        {{"--preset", "Master Clarity & Air"}, "orvaneeq-render.wav", 48000, false},
        {{"--preset", "mix bus smile & anchor", "--rate", "44100", "--block", "37", "-o", "r.wav"},
         "r.wav", 44100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const RunResult r = run(c.args, c.withPlugin);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The generated signal lasts ten seconds, so 480000 and 441000 frames are expected. In
        // blocks of 37 the second makes 11918 full blocks and a last one of 34 frames.
        expectStereoOutput(readSound(dir / c.output), c.rate, 10 * c.rate,
                           SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const std::vector<double> levels = inputLevels(r.out);
        ASSERT_EQ(levels.size(), 4u) << r.out;
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_LT(levels[channel], 0.0) << "test signal peak";
            // An RMS between -14 and -10 dBFS passes; this checks that the signal is at a sensible
            // level, not its exact shape.
            EXPECT_NEAR(levels[2 + channel], -12.0, 2.0) << "test signal RMS";
        }
    }
}

// The picture of the editor after a render: a PNG of the editor's size,
// beside the audio, and only once the render is complete.
TEST_F(RenderCli, SnapshotPicturesTheEditorAfterTheRender)
{
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100);
    const RunResult r = run({"--quiet", "--preset", "1", path("in.wav"), "-o", path("out.wav"), "--snapshot",
                             path("editor.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string png = readFileBytes(dir / "editor.png");
    // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so a PNG with any
    // picture data is longer than 33 bytes. It also keeps the reads below within the string.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores numbers with the high byte first. The cast to uint8_t comes before the widening
    // because char may be signed: 1240 is 00 00 04 d8, and d8 as a negative char would set all the
    // higher bits.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16)
            | (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    // Width is at 16, after the 8-byte signature, the chunk's length and its type; height follows
    // at 20.
    EXPECT_EQ(be32(16), 1240u); // IHDR width and height
    EXPECT_EQ(be32(20), 760u);
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"editor.png", "in.wav", "out.wav"}));
}

TEST_F(RenderCli, FilesRenderAtTheirOwnRateIntoStereo)
{
    struct Case {
        std::string input;
        int format;
        int rate;
        int channels;
        std::string output;  // empty: the default beside the input
        std::string written;
        int writtenFormat;
    };
    // Each case pairs an input with the format its output should take by default: float for WAV
    // and AIFF, 24-bit for FLAC. The 16-bit and 24-bit inputs show that the input's own sample
    // format does not decide this.
    const std::vector<Case> cases = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, "", "mono.orvaneeq.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 2, "out.flac", "out.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"mono.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 32000, 1, "out.aif", "out.aif",
         SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A quarter of a second and three frames: 11028, 24003 and 8003. The output must have
        // exactly as many, so a last block that was dropped or padded would show.
        const int frames = c.rate / 4 + 3;
        writeSound(dir / c.input, c.format, c.rate, c.channels, frames);
        std::vector<std::string> args = {"--quiet", path(c.input)};
        if (!c.output.empty()) args.insert(args.end(), {"-o", path(c.output)});
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Sound sound = readSound(dir / c.written);
        expectStereoOutput(sound, c.rate, frames, c.writtenFormat);
        if (c.channels == 1) {
            // The plug-in's own program is symmetric: a mono file fed to both
            // channels comes out the same in both.
            double worst = 0.0;
            // Steps through left and right pairs. Writing the bound as i + 1 < size avoids the
            // unsigned wrap that size - 1 would give for an empty vector.
            for (size_t i = 0; i + 1 < sound.samples.size(); i += 2)
                worst = std::max(worst, std::fabs(double(sound.samples[i]) - sound.samples[i + 1]));
            EXPECT_LT(worst, 1e-6);
        }
    }
}

TEST_F(RenderCli, BadInvocationsFailWithOneLineAndWriteNothing)
{
    writeFileBytes(dir / "text.wav", "not a sound file\n");
    // Begins like a saved chunk, as the other tests see them, but has words where the values
    // belong, so the refusal has to come from its content.
    writeFileBytes(dir / "refused.chunk", "OEQ1:0:not,values,");
    writeSound(dir / "three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 3, 100);
    // No process writes to this FIFO, so a plain open for reading would block until finish() gives
    // up and returns -1 instead of the expected code.
    ASSERT_EQ(mkfifo(path("fifo.chunk").c_str(), 0644), 0);
    const std::set<std::string> before = filesInDir();
    // In these cases 2 stands for a command line that is refused as given, and 1 for a file or
    // folder that turns out to be unusable.
    constexpr int kUsage = 2, kRunTime = 1;
    // The numbers at the edges matter here. 1e306 is a valid double, but times 1000 it is 1e309,
    // past the largest double of about 1.8e308. The gain of 400 nines overflows in the same way
    // while it is being parsed.
    const struct { std::vector<std::string> args; int exitCode; } cases[] = {
        {{"--preset", "64"}, kUsage},
        {{"--preset", "No Such Preset"}, kUsage},
        {{"Foo=1"}, kUsage},
        {{"B2Freq=30k"}, kUsage},
        {{"Mix=101"}, kUsage},
        {{"B2Q=0.1"}, kUsage},
        {{"B3Gain=loud"}, kUsage},
        {{"B3Gain=3Hz"}, kUsage},
        {{"B3Gain=0" + std::string(400, '9')}, kUsage}, // not 0: far beyond any gain
        {{"B2Freq=1e306k"}, kUsage},                     // finite until the k is applied
        {{"Char=WARM"}, kUsage},
        {{"B1Slope=47"}, kUsage},
        {{"--frobnicate"}, kUsage},
        {{"--block", "0"}, kUsage},
        {{"--jobs", "0"}, kUsage},
        {{"-o", path("out.mp3")}, kUsage},
        {{path("text.wav"), path("three.wav")}, kRunTime}, // several inputs: no folder out.wav
        {{path("text.wav")}, kRunTime},
        {{path("missing.wav")}, kRunTime},
        {{path("three.wav")}, kRunTime},
        {{"--chunk", path("refused.chunk")}, kRunTime},
        {{"--chunk", path("missing.chunk")}, kRunTime},
        {{"--chunk", "/dev/zero"}, kRunTime},          // read no further than a chunk can be
        {{"--chunk", path("fifo.chunk")}, kRunTime},   // and never waited on
        {{"-o", path("no-folder/out.wav")}, kRunTime},
        {{"--save-chunk", path("no-folder/state.chunk")}, kRunTime},
        {{"--snapshot", path("picture.jpg")}, kUsage},
        {{path("a.wav"), path("b.wav"), "--snapshot", path("picture.png")}, kUsage}, // one render, one picture
        {{"--snapshot", path("no-folder/picture.png")}, kRunTime},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Cuts each argument to 40 characters, so that the value with 400 nines does not flood the
        // trace.
        for (const std::string& w : c.args) shown += w.substr(0, 40) + " ";
        SCOPED_TRACE(shown);
        // Both output files are asked for in each case, so a tool that wrote something before
        // noticing the error would change the folder's list. The case's own arguments come after
        // them.
        std::vector<std::string> args = {"-o", path("out.wav"), "--save-chunk", path("state.chunk")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        const std::vector<std::string> lines = linesOf(r.err);
        // Fatal, because the next check reads lines[0]. It ends the test, so the cases after a
        // failing one are not run.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("orvaneeq-render: ", 0), 0u) << lines[0];
        EXPECT_EQ(filesInDir(), before);
    }
}

TEST_F(RenderCli, NoFileIsReadAndWrittenOrWrittenTwiceUnderAnySpelling)
{
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800);
    // The folder must exist for "sub/../in.wav" to resolve, since the system looks up each part of
    // a path.
    fs::create_directories(dir / "sub");
    // A hard link is a second name for the same file with nothing in the path to show it, so
    // comparing resolved paths would not find it. The .png name lets the snapshot option meet the
    // same situation.
    fs::create_hard_link(dir / "in.wav", dir / "hard.wav");
    fs::create_hard_link(dir / "in.wav", dir / "hard.png");
    fs::create_symlink("in.wav", dir / "soft.wav");
    // Makes a real state chunk under a .wav name, so that one file can serve as the chunk to read
    // and as the audio output. The audio is removed again: the cases that write gen.wav must find
    // it absent.
    ASSERT_EQ(run({"--quiet", "-o", "gen.wav", "--save-chunk", "state.wav"}).exitCode, 0);
    fs::remove(dir / "gen.wav");
    const std::string original = readFileBytes(dir / "in.wav");
    const std::string chunk = readFileBytes(dir / "state.wav");
    const std::set<std::string> before = filesInDir();
    // The pairs cover an input against each kind of output, two outputs against each other, and
    // the chunk that is read against what is written. In the case with two inputs both would
    // become the same file name in "sub".
    const std::vector<std::vector<std::string>> cases = {
        {"in.wav", "-o", "in.wav"},
        {"in.wav", "-o", "./in.wav"},
        {"in.wav", "-o", "sub/../in.wav"},
        {"in.wav", "-o", path("in.wav")},
        {"in.wav", "-o", "hard.wav"},
        {"in.wav", "-o", "soft.wav"},
        {"in.wav", "-o", "out.wav", "--save-chunk", "./sub/../in.wav"},
        {"in.wav", "-o", "out.wav", "--save-chunk", "sub/../out.wav"},
        {"-o", "gen.wav", "--save-chunk", "./gen.wav"},
        {"-o", "gen.wav", "--save-chunk", "state.png", "--snapshot", "sub/../state.png"},
        {"in.wav", "-o", "out.wav", "--snapshot", "hard.png"},
        {"in.wav", "sub/../in.wav", "-o", "sub"},  // one input twice: one output written twice
        {"--chunk", "state.wav", "-o", "state.wav"},
        {"--chunk", "state.wav", "in.wav", "-o", "sub/../state.wav"},
        {"--chunk", "./state.wav", "-o", "gen.wav", "--save-chunk", "state.wav"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& w : args) shown += w + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> quiet = {"--quiet"};
        quiet.insert(quiet.end(), args.begin(), args.end());
        const RunResult r = run(quiet);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
        // The contents are compared as well as the names: a file overwritten in place would leave
        // the list of names unchanged.
        EXPECT_EQ(readFileBytes(dir / "in.wav"), original);
        EXPECT_EQ(readFileBytes(dir / "state.wav"), chunk);
        EXPECT_EQ(filesInDir(), before);
    }
}

TEST_F(RenderCli, ChunkFileOfAnySizeIsReadOnlyUpToItsLimit)
{
    // A huge file is refused after reading a bounded prefix of it.
    {
        // 64 blocks of 1 MiB make 64 MiB. The inner scope closes the stream, so the file is
        // complete before the tool starts.
        std::ofstream big(dir / "big.chunk", std::ios::binary);
        const std::string block(1 << 20, '0');
        for (int i = 0; i < 64; ++i) big << block;
    }
    std::map<std::string, long long> io;
    // start() and finish() are called separately here because run() does not pass on the counters.
    const RunResult r = finish(start({"--chunk", path("big.chunk"), "--list-params"}), &io);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    if (!io.empty()) {
        // rchar counts the bytes returned by all the tool's read calls, its start-up included. The
        // bound of 16 MiB leaves room for that and is still a quarter of the file.
        EXPECT_LT(io["rchar"], 16ll << 20) << "bytes read";
    }
}

TEST_F(RenderCli, FileCutShortIsRenderedAsFarAsItGoesWithAWarning)
{
    // Each file's header announces 9600 frames, but the file holds about half.
    const struct { std::string name; int format; } cases[] = {
        {"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSound(dir / c.name, c.format, 48000, 2, 9600);
        // The header is not touched, so it goes on announcing 9600 frames. With 44 bytes of header
        // the WAV shrinks from 38444 to 19222 bytes, which is room for 4794 whole frames.
        fs::resize_file(dir / c.name, fs::file_size(dir / c.name) / 2);
        const RunResult r = run({"--quiet", path(c.name), "-o", path("out.wav")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const Sound out = readSound(dir / "out.wav");
        ASSERT_TRUE(out.opened);
        // The bounds are wide because the exact count depends on the format: compressed audio can
        // be recovered only in whole blocks. The message checked below must then name the very
        // count that was written.
        EXPECT_GT(out.info.frames, 1000);
        EXPECT_LT(out.info.frames, 9600);
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0], "orvaneeq-render: warning: the header of \"" + path(c.name)
                                + "\" announces 9600 frames, the file holds " + std::to_string(out.info.frames)
                                + "; rendered those");
    }
}

TEST_F(RenderCli, InputLevelsLeaveOutNonFiniteSamples)
{
    // A -6 dBFS sine in float, with a NaN and an infinity in each channel.
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, 48000);
    // The generated file is read back, changed and written again, since writeSound makes nothing
    // but finite samples.
    Sound sound = readSound(dir / "in.wav");
    // Even positions belong to the left channel and odd ones to the right, so 1000 and 3000 fall
    // in the left, 2001 and 4001 in the right. Each channel thus gets one NaN and one infinity.
    sound.samples[1000] = NAN;
    sound.samples[2001] = NAN;
    sound.samples[3000] = INFINITY;
    sound.samples[4001] = -INFINITY;
    SF_INFO info = sound.info;
    SNDFILE* file = sf_open(path("in.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_float(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    const RunResult r = run({"--quiet", path("in.wav"), "-o", path("out.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<double> levels = inputLevels(r.out);
    ASSERT_EQ(levels.size(), 4u) << r.out;
    for (int channel = 0; channel < 2; ++channel) {
        // The levels of the plain sine at amplitude 0.5. One NaN taken into the sum would make the
        // RMS NaN, and an infinity would make the peak infinite, so either would miss these
        // bounds.
        EXPECT_NEAR(levels[channel], -6.02, 0.01) << r.out;
        EXPECT_NEAR(levels[2 + channel], -9.03, 0.01) << r.out;
    }
    // The whole count is checked with its plural wording; the mono case below expects the
    // singular.
    EXPECT_NE(r.out.find("note: 4 non-finite input samples are"), std::string::npos) << r.out;

    // A mono file feeds both channels, but its NaN is one sample.
    writeSound(dir / "mono.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 4800);
    Sound mono = readSound(dir / "mono.wav");
    mono.samples[100] = NAN;
    // `info` and `file` are used again, so the mono file's rate, channels and format have to be
    // copied in before it is opened for writing.
    info = mono.info;
    file = sf_open(path("mono.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_float(file, mono.samples.data(), mono.info.frames);
    sf_close(file);
    const RunResult m = run({"--quiet", path("mono.wav"), "-o", path("out.wav")});
    ASSERT_EQ(m.exitCode, 0) << m.err;
    EXPECT_NE(m.out.find("note: 1 non-finite input sample is"), std::string::npos) << m.out;
}

TEST_F(RenderCli, OutputNameAtTheFileNameLimitIsWritten)
{
    // 255 bytes, the most a name may have: the temporary name must fit too.
    for (const std::string& name : {std::string(251, 'a') + ".wav", std::string(123, 'a') + "\xc3\xa9" + std::string(126, 'b') + ".wav"}) {
        // Guards the arithmetic of the two names: 251 + 4, and 123 + 2 + 126 + 4. The second has a
        // two-byte character in the middle, so it is 255 bytes but only 254 characters long.
        ASSERT_EQ(name.size(), 255u);
        const RunResult r = run({"--quiet", "-o", path(name)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The exact set shows that the name was not shortened and that no temporary file stayed.
        EXPECT_EQ(filesInDir(), std::set<std::string>{name});
        fs::remove(dir / name);
    }
}

TEST_F(RenderCli, FileReadsAndWritesDoNotFollowTheBlockSize)
{
    // One-frame blocks over 48000 frames: a read and a write system call per
    // frame would be 96000 calls; buffered, a few dozen.
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 48000);
    std::map<std::string, long long> io;
    const RunResult r = finish(start({"--quiet", "--block", "1", path("in.wav"), "-o", path("out.wav")}), &io);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (io.empty()) GTEST_SKIP() << "no /proc/<pid>/io here";
    // The bounds cover all the tool's read and write calls, loading the plug-in included. One call
    // per frame in a single direction would already be 48000.
    EXPECT_LT(io["syscr"], 2000);
    EXPECT_LT(io["syscw"], 2000);
    expectStereoOutput(readSound(dir / "out.wav"), 48000, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

TEST_F(RenderCli, BatchRendersEachFileExactlyAsAloneInParallel)
{
    // Rates, channel counts and lengths all vary, so a setting or a filter state carried from one
    // file to another would change the samples. The lengths add up to 30000 + 50000 + 20001 + 777
    // = 100778, the total expected in the report.
    const struct { std::string name; int format; int rate; int channels; int frames; } inputs[] = {
        {"one.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 30000},
        {"two.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 2, 50000},
        {"three.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 48000, 2, 20001},
        {"four.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, 777},
    };
    // Shared by the batch and by each single render, so that the two differ in nothing but the way
    // the files are rendered.
    const std::vector<std::string> settings = {"--preset", "14", "B3Gain=-4.5", "Char=TUBE", "--block", "100"};
    std::vector<std::string> batch = settings;
    for (const auto& in : inputs) {
        writeSound(dir / in.name, in.format, in.rate, in.channels, in.frames);
        batch.push_back(path(in.name));
    }
    // The folder is made first because the tool does not create it; the test of whole batches
    // expects a failure for a missing one.
    fs::create_directories(dir / "out");
    batch.insert(batch.end(), {"-o", path("out"), "--jobs", "3", "--save-chunk", path("out/state.chunk")});
    const RunResult r = run(batch);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("rendered 4 of 4 files, 100778 frames in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" with 3 jobs: "), std::string::npos) << r.out;
    EXPECT_EQ(readFileBytes(dir / "out/state.chunk").rfind("OEQ1:14:", 0), 0u);
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.name);
        std::vector<std::string> alone = settings;
        alone.insert(alone.end(), {"--quiet", path(in.name), "-o", path("alone.wav")});
        ASSERT_EQ(run(alone).exitCode, 0);
        const Sound single = readSound(dir / "alone.wav");
        // The output takes the input's name up to the dot: two.flac becomes two.orvaneeq.wav. In a
        // folder the outputs are float WAV whatever the input was.
        const Sound batched = readSound(dir / "out" / (in.name.substr(0, in.name.find('.')) + ".orvaneeq.wav"));
        expectStereoOutput(batched, in.rate, in.frames, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        // The sizes must agree first, because memcmp reads as many bytes from both. Comparing
        // bytes is stricter than comparing floats, for which 0 and -0 are equal.
        ASSERT_EQ(batched.samples.size(), single.samples.size());
        EXPECT_EQ(std::memcmp(batched.samples.data(), single.samples.data(), single.samples.size() * sizeof(float)), 0)
            << "not bit-identical to a render of the file alone";
    }
}

// More files than descriptors, and more jobs asked for than the descriptors
// left allow: the batch renders them all, fewer at once.
TEST_F(RenderCli, BatchOfMoreFilesThanAProcessMayOpenAtOnce)
{
    std::vector<std::string> inputs;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "in" + std::to_string(i) + ".wav";
        // Each file is one frame longer than the one before, so an output made from the wrong
        // input is found by its length.
        writeSound(dir / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 500 + i);
        inputs.push_back(path(name));
    }
    // The 100 inputs exceed both limits. In the second case the jobs asked for, 64, are themselves
    // more than the 32 descriptors.
    const struct { int limit; std::string jobs; } cases[] = {{64, "4"}, {32, "64"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("open-file limit " + std::to_string(c.limit) + ", jobs " + c.jobs);
        // Emptied for each case, so that outputs of the first cannot satisfy the checks of the
        // second.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        std::vector<std::string> args = {"--quiet", "-j", c.jobs, "-o", path("out")};
        args.insert(args.end(), inputs.begin(), inputs.end());
        openFileLimit = c.limit;
        const RunResult r = run(args);
        // Shows the first 2000 characters only, as a batch this size can fail with a line for each
        // file.
        ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
        for (int i = 0; i < 100; ++i) {
            const Sound out = readSound(dir / "out" / ("in" + std::to_string(i) + ".orvaneeq.wav"));
            ASSERT_TRUE(out.opened) << i;
            EXPECT_EQ(out.info.frames, 500 + i);
        }
    }
}

// Names the file system cannot take are refused before anything renders.
TEST_F(RenderCli, NameTooLongForTheFileSystemIsRefusedBeforeTheRender)
{
    // 252 + 4 = 256 bytes, one more than a name may have. The input made below is 245 + 4 = 249
    // bytes long and so can exist, but its output would need 245 + 13 = 258.
    const std::string longName(252, 'n');  // with an extension, past 255 bytes
    writeSound(dir / (std::string(245, 'i') + ".wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 48000);
    writeSound(dir / "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 100);
    fs::create_directories(dir / "out");
    const std::set<std::string> before = filesInDir();
    // In the last case b.wav could be rendered without trouble. The unchanged folder shows that
    // one bad name stops the whole batch before its first file.
    const std::vector<std::vector<std::string>> cases = {
        {"-o", longName + ".wav"},
        {"-o", "x.wav", "--save-chunk", longName + ".chunk"},
        {"-o", "x.wav", "--snapshot", longName + ".png"},
        {std::string(245, 'i') + ".wav", "-o", "out"},  // the output's own name: stem + .orvaneeq.wav
        {"b.wav", std::string(245, 'i') + ".wav", "-o", "out"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0].substr(0, 20) + " " + args[1].substr(0, 20));
        std::vector<std::string> quiet = {"--quiet"};
        quiet.insert(quiet.end(), args.begin(), args.end());
        const RunResult r = run(quiet);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        ASSERT_EQ(linesOf(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("bytes long, the file system takes at most 255"), std::string::npos) << r.err;
        EXPECT_EQ(filesInDir(), before);
    }
}

// --save-chunk with a listing saves the state the listing shows.
TEST_F(RenderCli, ListingWithSaveChunkSavesTheState)
{
    for (const char* listing : {"--list-params", "--list-presets"}) {
        SCOPED_TRACE(listing);
        const RunResult r = run({listing, "--preset", "3", "B2Gain=2", "--save-chunk", path("s.chunk")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The chunk starts with the number of the preset chosen on the command line, here 3.
        EXPECT_EQ(readFileBytes(dir / "s.chunk").rfind("OEQ1:3:", 0), 0u);
        // Only the chunk is there: a listing renders no audio, so no output under the default name
        // appears.
        EXPECT_EQ(filesInDir(), std::set<std::string>{"s.chunk"});
        fs::remove(dir / "s.chunk");
    }
}

// Blocked in an open or a read that waits for a writer, the tool still
// ends on Ctrl-C and SIGTERM, and says it wrote nothing.
TEST_F(RenderCli, SignalsEndARunBlockedOnAnInput)
{
    // Opening a FIFO for reading blocks until some process opens it for writing, which none does
    // in the first part of this test.
    ASSERT_EQ(mkfifo(path("live.wav").c_str(), 0644), 0);
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = start({"--quiet", path("live.wav"), "-o", path("out.wav")});
        // Gives the tool time to start, install its handling of signals and reach the open.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, signal);
        // Ten seconds instead of the usual 120: a tool that ignores the signal is killed and the
        // test fails with -1. Both signals are expected to give the same code, 130.
        const RunResult r = finish(pid, nullptr, 10);
        EXPECT_EQ(r.exitCode, 130) << r.err;
        EXPECT_EQ(r.err, "orvaneeq-render: interrupted; nothing written\n");
        EXPECT_EQ(filesInDir(), std::set<std::string>{"live.wav"});
    }
    // A writer that opens the FIFO but sends nothing: blocked in the read of the header.
    const pid_t pid = start({"--quiet", path("live.wav"), "-o", path("out.wav")});
    // Opened without waiting (no reader yet: ENXIO), so that a tool that never
    // opens the FIFO fails the test instead of hanging it.
    int writer = -1;
    // A non-blocking open for writing succeeds once a reader has opened the FIFO, so success here
    // tells that the tool got that far. The tries last about 10 s.
    for (int wait = 0; wait < 1000 && writer < 0; ++wait) {
        writer = open(path("live.wav").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (writer < 0) finish(pid, nullptr, 0);  // kills it
    ASSERT_GE(writer, 0) << "the tool never opened its input";
    // Lets the tool go on from its open into the read, which blocks because the writer is open and
    // silent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    const RunResult r = finish(pid, nullptr, 10);
    // Closed after the tool has ended. Closing earlier would give the tool an end of file, and it
    // would then stop for that reason and not because of the signal.
    close(writer);
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_EQ(filesInDir(), std::set<std::string>{"live.wav"});
}

// An interrupt that lands in the final sync, once the render is complete:
// the output may be in place by then, and the tool must say which it is.
// strace sends the SIGINT as the tool enters its fsync.
TEST_F(RenderCli, InterruptDuringTheFinalSyncTellsWhetherTheOutputIsWritten)
{
    if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace here";
    // The known content lets the test tell afterwards whether the file was replaced.
    writeFileBytes(dir / "out.wav", "earlier output");
    const pid_t tracer = fork();
    if (tracer == 0) {
        // Sets up the same capture as start(), but the program that is run is strace with the tool
        // below it. finish() can wait for it as usual, since strace ends with the exit code of the
        // program it traced.
        const std::string out = (logs / "stdout").string(), err = (logs / "stderr").string();
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0) _exit(126);
        // The leak checker of a sanitizer build cannot run under ptrace.
        const char* asan = getenv("ASAN_OPTIONS");
        // Adds to the options already set instead of replacing them. This runs in the child, so
        // the environment of the test itself does not change.
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        // execlp looks strace up in PATH. Its trace goes to /dev/null to keep stderr for the tool,
        // and -f follows the tool's threads, whichever of them calls fsync.
        execlp("strace", "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
               "inject=fsync:signal=SIGINT", kTool.c_str(), "--plugin", kPlugin.c_str(), "--quiet", "--rate", "8001",
               "-o", "out.wav", static_cast<char*>(nullptr));
        _exit(127);
    }
    const RunResult r = finish(tracer, nullptr, 60);
    EXPECT_EQ(r.exitCode, 130) << r.err;
    // Both outcomes are accepted. What counts is that the message agrees with the file: ten
    // seconds at 8001 Hz, 80010 frames, or the earlier text.
    const bool replaced = readFileBytes(dir / "out.wav") != "earlier output";
    if (replaced) {
        EXPECT_EQ(r.err.find("nothing written"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\"out.wav\" is written"), std::string::npos) << r.err;
        expectStereoOutput(readSound(dir / "out.wav"), 8001, 80010, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    } else {
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    }
    EXPECT_EQ(filesInDir(), std::set<std::string>{"out.wav"});
}

// Full disks, on a small tmpfs of the test's own: nothing cut short is left
// behind, an earlier output stays as it was, every message names its file
// and the real cause, and a picture that fails after the render says the
// audio is written.
TEST_F(RenderCli, FullDiskLeavesNothingCutShortAndSaysWhatIsWritten)
{
    // The mount ends with this object, when the test body returns and before TearDown removes the
    // folders. A skip on the next line leaves nothing mounted.
    cli::SmallDisk disk(root / "small", 64);
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const fs::path full = disk.folder;
    writeFileBytes(full / "out.wav", "earlier output");
    // Ten seconds of float stereo at 48000 Hz take 3840000 bytes, far beyond the 65536 of the
    // disk, so this render has to fail on its way.
    RunResult r = run({"--quiet", "-o", (full / "out.wav").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(toolLines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find((full / "out.wav").string()), std::string::npos) << r.err;
    EXPECT_EQ(readFileBytes(full / "out.wav"), "earlier output");
    // Frees the room for the next part, which needs the disk empty.
    fs::remove(full / "out.wav");

    // The audio fits, its picture does not.
    writeSound(dir / "short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 2000);
    r = run({"--quiet", path("short.wav"), "-o", (full / "short.wav").string(), "--snapshot",
             (full / "short.png").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(toolLines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("the audio \"" + (full / "short.wav").string() + "\" is written"), std::string::npos)
        << r.err;
    // The audio must be complete and readable although the run as a whole reports failure.
    expectStereoOutput(readSound(full / "short.wav"), 48000, 2000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    fs::remove(full / "short.wav");

    // A batch of many jobs at once into the full folder: each failure on
    // its own line with its file and its cause (libsndfile's shared error
    // text must not mix them up); only complete outputs stay.
    std::vector<std::string> args = {"--quiet", "-j", "32", "-o", full.string()};
    // The inputs are kept in `dir`, so the small disk is filled by outputs alone. 64 outputs of
    // 1200 * 8 = 9600 bytes would be 614400 bytes, so a few fit and the others fail while several
    // jobs are writing.
    for (int i = 0; i < 64; ++i) {
        const std::string name = "b" + std::to_string(i) + ".wav";
        writeSound(dir / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1200);
        args.push_back(path(name));
    }
    r = run(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    for (const std::string& line : toolLines(r.err)) {
        // A line about an interruption sums up the run and names no file, so the checks below do
        // not apply to it.
        if (line.rfind("orvaneeq-render: interrupted", 0) == 0) continue;
        EXPECT_NE(line.find(full.string()), std::string::npos) << line;
        // "No Error." is libsndfile's text when no error is recorded. In brackets, or with the
        // brackets empty, it would mean that the real cause was lost.
        EXPECT_EQ(line.find("(No Error.)"), std::string::npos) << line;
        EXPECT_EQ(line.find("()"), std::string::npos) << line;
    }
    // How many outputs fit is left open. Whatever is there has to be a finished file of the full
    // 1200 frames.
    for (const auto& entry : fs::directory_iterator(full)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file stayed";
        const Sound out = readSound(entry.path());
        ASSERT_TRUE(out.opened);
        EXPECT_EQ(out.info.frames, 1200);
    }
}

// "--" ends the options, so that files named like assignments or options
// are reachable; short options take their values joined on.
TEST_F(RenderCli, CommandLineFormsReachEveryFile)
{
    writeSound(dir / "take=1.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1000);
    writeSound(dir / "-x.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1000);
    fs::create_directories(dir / "out");
    // Joins a value to its option in two ways, -j2 and --output=out. After "--" the name with an
    // equals sign and the one with a leading dash are both taken as files.
    RunResult r = run({"-q", "-j2", "--output=out", "--", "take=1.wav", "-x.wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "take=1.orvaneeq.wav"));
    EXPECT_TRUE(fs::exists(dir / "out" / "-x.orvaneeq.wav"));
    r = run({"-q", "take=1.wav"});  // without "--" it is an assignment, and the message says so
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("goes after --"), std::string::npos) << r.err;
    r = run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("OrvaneEQ 1.1.1"), std::string::npos) << r.out;
    // No input is given, so this renders the generated signal, whose report also carries the
    // version.
    r = run({"-o", "v.wav"});
    EXPECT_NE(r.out.find("version 1.1.1"), std::string::npos) << r.out;
}

TEST_F(RenderCli, DryRunChecksEverythingAndWritesNothing)
{
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1000);
    // The same options as for a real render with a state chunk, so the plan has to name the input,
    // the output and the chunk. The set of files afterwards shows that none of them was made.
    RunResult r = run({"-n", "-q", "in.wav", "-o", "out.flac", "-b", "16", "--save-chunk", "s.chunk"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("would render in.wav (WAV 16-bit PCM, stereo, 44100 Hz)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("to out.flac (FLAC 16-bit, TPDF dither, stereo)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("would save the state chunk to s.chunk"), std::string::npos) << r.out;
    EXPECT_EQ(filesInDir(), std::set<std::string>{"in.wav"});
    // Two different mistakes: here the folder part of a file name is missing, which is a failure
    // of the files, code 1. Below, a name without an extension is taken as a folder that does not
    // exist, which is a usage error, code 2.
    r = run({"-n", "in.wav", "-o", "no-folder/out.wav"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("folder \"no-folder\" does not exist"), std::string::npos) << r.err;
    r = run({"-n", "in.wav", "-o", "no-folder"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no such folder"), std::string::npos) << r.err;
}

// The container from the extension or --type, the sample format from --bits;
// integer outputs get a TPDF dither of one step unless told not to.
TEST_F(RenderCli, SampleFormatsContainersAndDither)
{
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800);
    // The options are given in their short, joined and long forms. In the last case the extension
    // says WAV and --type says FLAC, and the expected file is FLAC: the option decides. Without
    // --bits the default is float, or 24-bit for FLAC.
    const struct { std::vector<std::string> args; std::string output; int format; } cases[] = {
        {{"-b", "16"}, "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {{"--bits=24"}, "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {{"-b16"}, "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {{}, "a.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT},
        {{"-t", "wav"}, "a.out", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {{"--type", "FLAC"}, "b.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args = {"-q", "in.wav", "-o", c.output};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        expectStereoOutput(readSound(dir / c.output), 48000, 4800, c.format);
    }
    // Sample sizes that are not offered for the container are refused as usage errors: 32 bits for
    // FLAC and 8 for WAV.
    EXPECT_EQ(run({"-q", "in.wav", "-o", "c.flac", "-b", "32"}).exitCode, 2);
    EXPECT_EQ(run({"-q", "in.wav", "-o", "c.wav", "-b", "8"}).exitCode, 2);

    // Digital silence through the flat program: dithered, it becomes noise
    // of at most two steps; undithered it stays silence.
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path("silence.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        // Written as short values, so the file holds exact zeros and anything else in the output
        // was added by the tool.
        const std::vector<short> zeros(2 * 4800, 0);
        sf_writef_short(file, zeros.data(), 4800);
        sf_close(file);
    }
    for (bool dither : {true, false}) {
        SCOPED_TRACE(dither ? "dither" : "no dither");
        std::vector<std::string> args = {"-q", "silence.wav", "-o", "s.wav", "-b", "16"};
        if (!dither) args.push_back("--no-dither");
        ASSERT_EQ(run(args).exitCode, 0);
        SF_INFO info{};
        SNDFILE* file = sf_open(path("s.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        // Read as short too, so that a value of 1 is one step of the 16-bit output and the limit
        // of two steps can be checked directly.
        std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
        sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        int largest = 0, nonZero = 0;
        for (short x : samples) {
            largest = std::max(largest, std::abs(int(x)));
            nonZero += x != 0;
        }
        if (dither) {
            EXPECT_LE(largest, 2);
            // Of the 9600 samples more than 2400 must be other than zero, which a few stray values
            // could not reach.
            EXPECT_GT(nonZero, int(samples.size()) / 4);
        } else {
            EXPECT_EQ(nonZero, 0);
        }
    }
}

// A file already at an output's path: replaced when writable, kept with
// --no-clobber, kept when read-only unless --force; a symbolic link is
// written through and stays a link.
TEST_F(RenderCli, ExistingOutputsAreReplacedOnlyAsAllowed)
{
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1000);
    writeFileBytes(dir / "kept.wav", "kept");
    writeFileBytes(dir / "locked.wav", "locked");
    // Read-only for everyone. Renaming a new file over it would still work, as that needs write
    // permission on the folder and not on the file, so the mode by itself does not ensure that the
    // file is kept.
    fs::permissions(dir / "locked.wav", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directories(dir / "takes");
    writeFileBytes(dir / "takes" / "target.wav", "target");
    fs::create_symlink("takes/target.wav", dir / "link.wav");
    fs::create_symlink("takes/missing.wav", dir / "dangling.wav");
    // `after` is the content expected when the tool refuses. It is empty for the dangling link,
    // which has no content to compare and is checked at the end, and for the cases that succeed,
    // where the file must be a new render.
    const struct { std::vector<std::string> args; int exitCode; std::string file; std::string after; } cases[] = {
        {{"-o", "kept.wav", "--no-clobber"}, 1, "kept.wav", "kept"},
        {{"-o", "locked.wav"}, 1, "locked.wav", "locked"},
        {{"-o", "dangling.wav"}, 1, "dangling.wav", ""},
        {{"-o", "locked.wav", "--force"}, 0, "locked.wav", ""},
        {{"-o", "link.wav"}, 0, "takes/target.wav", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " " + c.args[2] : ""));
        std::vector<std::string> args = {"-q", "in.wav"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode != 0) {
            EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
            // args[1] is the output as typed, so the message has to use the user's own spelling of
            // the name.
            EXPECT_NE(r.err.find(c.args[1]), std::string::npos) << r.err;
            if (!c.after.empty()) {
                EXPECT_EQ(readFileBytes(dir / c.file), c.after);
            }
        } else {
            // For the link the file looked at is its target, which shows that the audio was
            // written through it.
            expectStereoOutput(readSound(dir / c.file), 48000, 1000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        }
    }
    // Replacing the link itself by a file would have passed the check of the audio through
    // link.wav, so the links are checked on their own.
    EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.wav"));
    EXPECT_FALSE(fs::exists(dir / "takes" / "missing.wav"));
    // --force replaced the content but the file is still read-only afterwards.
    EXPECT_EQ(fs::status(dir / "locked.wav").permissions() & fs::perms::owner_write, fs::perms::none);
}

// A 16-bit mono WAV header announcing 2^31 frames over a sparse file: as
// float stereo that is 16 GiB, past what a WAV or an AIFF can hold.
TEST_F(RenderCli, OutputsPastFourGibTakeTheirLargeFileFormOrAreRefused)
{
    // This is 4294966976 bytes, or 2147483488 frames, just under 2^31. It stays that far below
    // 2^32 so that the RIFF size, 36 more, still fits in 32 bits.
    const uint32_t dataBytes = 0xFFFFFF00u - 64;
    if (!cli::writeSparseWav(dir / "long.wav", 48000, dataBytes))
        GTEST_SKIP() << "no room for a sparse file of 4 GiB here";
    // A dry run, so the output form is chosen without writing 16 GiB. With -b 16 the output would
    // still be 2147483488 * 4 bytes, about 8 GiB, so RF64 is expected there too.
    RunResult r = run({"-n", "long.wav", "-o", "big.wav"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("to big.wav (RF64 WAV 32-bit float, stereo)"), std::string::npos) << r.out;
    r = run({"-n", "long.wav", "-o", "big.wav", "-b", "16"});
    EXPECT_NE(r.out.find("to big.wav (RF64 WAV 16-bit, TPDF dither, stereo)"), std::string::npos) << r.out;
    r = run({"-n", "long.wav", "-o", "big.flac"});
    EXPECT_NE(r.out.find("to big.flac (FLAC 24-bit, TPDF dither, stereo)"), std::string::npos) << r.out;
    // A real run this time; the list of files below shows that it was refused before an output was
    // started.
    r = run({"long.wav", "-o", "big.aiff"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("an AIFF file holds at most 4 GiB"), std::string::npos) << r.err;
    EXPECT_EQ(filesInDir(), std::set<std::string>{"long.wav"});
}

// On a terminal the bar shows the time so far, the speed and the time left;
// -q takes the bar (and the parameter table) away, not the report.
TEST_F(RenderCli, ProgressOnATerminalShowsElapsedSpeedAndTimeLeft)
{
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "-q" : "with progress");
        // Without -q, a render long enough (in one-frame blocks) to show a speed.
        std::vector<std::string> words = {kTool, "--plugin", kPlugin, "-o", "p.wav"};
        // Quiet uses the defaults, ten seconds at 48000 Hz or 480000 frames. The other run renders
        // 3840000 frames one at a time, which takes long enough for the bar to appear.
        if (quiet) words.push_back("-q");
        else words.insert(words.end(), {"--rate", "384000", "--block", "1"});
        int terminal = -1;
        // The child gets a new terminal as its input, output and error, so nothing goes to `logs`,
        // and the test reads the screen from the other end.
        const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        std::string shown;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Collects output until the tool ends: on Linux a read from this end fails once the last
        // user of the terminal has closed it. The time limit is looked at between reads.
        for (ssize_t n; std::chrono::steady_clock::now() < deadline && (n = read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, static_cast<size_t>(n));
        // Closing this end hangs up the terminal, so a tool that is still running after the time
        // limit receives SIGHUP before the wait below.
        close(terminal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown.substr(0, 2000);
        EXPECT_NE(shown.find(quiet ? "rendered 480000 frames" : "rendered 3840000 frames"), std::string::npos);
        if (quiet) {
            // "elapsed" belongs to the bar and "normalised" to the header of the parameter table.
            // The count of rendered frames, checked above in both runs, belongs to the report,
            // which stays.
            EXPECT_EQ(shown.find("elapsed"), std::string::npos);
            EXPECT_EQ(shown.find("normalised"), std::string::npos);
        } else {
            EXPECT_NE(shown.find("elapsed, "), std::string::npos);
            EXPECT_NE(shown.find("x real time, "), std::string::npos);
            EXPECT_NE(shown.find(" left"), std::string::npos);
        }
    }
}

// What each parameter takes, and the presets by category.
TEST_F(RenderCli, ListingsShowRangesChoicesAndCategories)
{
    RunResult r = run({"--list-params"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool freq = false, shape = false, mix = false;
    for (const std::string& line : linesOf(r.out)) {
        // Uses the same name column as displayTexts(). What a parameter takes starts at column 46.
        // The length checks are needed because substr throws when it starts past the end.
        const std::string name = line.size() > 15 ? trimmed(line.substr(5, 10)) : "";
        const std::string takes = line.size() > 46 ? line.substr(46) : "";
        // Each flag stays true once its row was found, so the order of the rows does not matter.
        freq = freq || (name == "B2Freq" && takes == "20 .. 20000 Hz");
        shape = shape || (name == "B1Shape" && takes == "BELL, L-SH, H-SH, HPF, LPF, NOTCH, TILT");
        mix = mix || (name == "Mix" && takes == "0 .. 100 %");
    }
    EXPECT_TRUE(freq && shape && mix) << r.out;

    // Three ways to name one category: a part of its name, its number, and the whole name. The
    // first two also show that neither capitals nor a leading zero are needed.
    for (const char* category : {"drum", "3", "DRUM BUS"}) {
        SCOPED_TRACE(category);
        r = run({"--list-presets", "--category", category});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out);
        ASSERT_GT(lines.size(), 2u);
        // Starts at 1 to pass over the header line. The size check above makes sure that there are
        // rows to look at.
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].find("03 // DRUM BUS"), std::string::npos) << lines[i];
    }
    r = run({"--list-presets"});
    // The header and 64 presets.
    EXPECT_EQ(linesOf(r.out).size(), 65u);
    EXPECT_NE(r.out.find("01 // MASTER BUS"), std::string::npos);
    EXPECT_EQ(run({"--list-presets", "--category", "polka"}).exitCode, 2);
    EXPECT_EQ(run({"--list-presets", "--category", "bus"}).exitCode, 2); // in several names
    EXPECT_EQ(run({"--category", "drum", "-o", "x.wav"}).exitCode, 2);   // filters a listing only
    EXPECT_EQ(filesInDir(), std::set<std::string>{});
}

// "-" reads standard input and writes standard output: a pipe of WAV in,
// FLAC out to a pipe, any container out to a file; never the input itself.
TEST_F(RenderCli, StandardInputAndOutputWhereTheFormatAllows)
{
    writeSound(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1000);
    const std::string original = readFileBytes(dir / "in.wav");
    // The single quotes keep a path with spaces in one piece when the shell splits the command.
    const std::string tool = "'" + kTool + "' --plugin '" + kPlugin + "' -q";
    // Runs a command line through /bin/sh, with the helpers of cli_process.h. The exit code is
    // that of the shell, which for a pipeline is the code of its last command.
    auto shell = [&](const std::string& command) {
        return cli::finishTool(cli::startTool({"/bin/sh", "-c", command}, dir, logs), logs, 60);
    };
    // Counts the frames by reading to the end instead of taking the header's word, since a file
    // sent through a pipe cannot have its length filled in afterwards. Gives -1 for a file that
    // does not open and -2 for a wrong rate or channel count, so neither can equal the expected
    // 1000.
    auto framesIn = [](const fs::path& file) {
        SF_INFO info{};
        SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
        if (!sound) return sf_count_t{-1};
        std::vector<float> block(2 * 512);
        sf_count_t frames = 0;
        for (sf_count_t n; (n = sf_readf_float(sound, block.data(), 512)) > 0;) frames += n;
        sf_close(sound);
        return info.samplerate == 44100 && info.channels == 2 ? frames : -2;
    };
    cli::RunResult r = shell("cat in.wav | " + tool + " - -o from-pipe.wav");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(framesIn(dir / "from-pipe.wav"), 1000);
    // The exit code here is that of cat, so the count of frames below is what shows that the tool
    // did its work.
    r = shell(tool + " in.wav -o - -t flac | cat > to-pipe.flac");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(framesIn(dir / "to-pipe.flac"), 1000);
    // Standard output is a regular file this time, in which the tool can go back to complete the
    // header, so WAV is allowed.
    r = shell(tool + " in.wav -o - --type wav > to-file.wav");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(framesIn(dir / "to-file.wav"), 1000);
    // The report is looked for on stderr, because standard output carries the audio.
    EXPECT_NE(r.err.find("output  standard output (WAV 32-bit float, stereo)"), std::string::npos) << r.err;
    // Refused before anything is written: WAV to a pipe, no --type, the input as standard output.
    for (const std::string& command : {tool + " in.wav -o - -t wav; echo $? > status", tool + " in.wav -o -; echo $? > status",
                                       tool + " in.wav -o - -t wav >> in.wav; echo $? > status"}) {
        SCOPED_TRACE(command);
        // The brackets put the tool's standard output on a pipe, except where the command
        // redirects it. The pipeline's own exit code would be that of cat, so the command stores
        // the tool's code in a file called status.
        r = shell("(" + command + ") | cat > /dev/null");
        EXPECT_EQ(readFileBytes(dir / "status"), "2\n") << r.err;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
        EXPECT_EQ(readFileBytes(dir / "in.wav"), original);
    }
}

// A file or folder this user may not read or write is named with that
// cause, not as a bad sound file or a missing folder.
TEST_F(RenderCli, PermissionProblemsAreNamedAsSuch)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
    writeSound(dir / "secret.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1000);
    writeSound(dir / "open.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 1000);
    fs::create_directories(dir / "locked");
    // mkdtemp makes the folder accessible to its owner alone, so the other user could not even
    // enter it. `logs` is opened up because start() changes the user before it opens the output
    // files there.
    fs::permissions(root, fs::perms::all);
    fs::permissions(logs, fs::perms::all);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir / "secret.wav", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir / "open.wav", fs::perms::all);
    // Others may list and enter this folder but not create files in it, so the check for existence
    // succeeds and the write does not.
    fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read
                                         | fs::perms::group_exec | fs::perms::others_exec);
    asUser = 65534; // nobody
    const struct { std::vector<std::string> args; std::string expected; } cases[] = {
        {{"secret.wav", "-o", "x.wav"}, "cannot read \"secret.wav\": Permission denied"},
        {{"open.wav", "-o", "locked/x.wav"}, "folder \"locked\": Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> args = {"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run(args);
        // Codes from 125 up come from start() itself, when the user cannot be changed or the tool
        // cannot be run. Together with a plug-in that cannot be loaded they say something about
        // the machine and not about the messages tested here.
        if (r.exitCode >= 125 || r.err.find("cannot load the plug-in") != std::string::npos)
            GTEST_SKIP() << "the build folder is not open to another user here";
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

TEST_F(RenderCli, BatchIsCheckedWholeBeforeAnythingIsWritten)
{
    writeSound(dir / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800);
    writeSound(dir / "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800);
    fs::create_directories(dir / "x");
    fs::create_directories(dir / "out");
    // The same file name in another folder: both inputs would become a.orvaneeq.wav in "out".
    writeSound(dir / "x" / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800);
    writeFileBytes(dir / "file.wav", "a file, not a folder");
    const std::set<std::string> before = filesInDir();
    // Code 2 is for command lines that make no sense as a batch, 1 for a folder or an input that
    // does not exist. The last case has a good first input, which must not be rendered either.
    const struct { std::vector<std::string> args; int exitCode; } cases[] = {
        {{path("a.wav"), path("b.wav")}, 2},                          // no -o
        {{path("a.wav"), path("b.wav"), "-o", path("file.wav")}, 2},  // -o names a file
        {{path("a.wav"), path("b.wav"), "-o", path("missing")}, 1},
        {{path("a.wav"), path("x/a.wav"), "-o", path("out")}, 2},     // one output name for two inputs
        {{path("a.wav"), path("missing.wav"), "-o", path("out")}, 1},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& w : c.args) shown += w + " ";
        SCOPED_TRACE(shown);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
        EXPECT_EQ(filesInDir(), before);
    }
    // A single input may name its output folder too.
    const RunResult one = run({"--quiet", path("a.wav"), "-o", path("out")});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    // The name is built from the input as in a batch, because -o names a folder.
    EXPECT_TRUE(fs::exists(dir / "out" / "a.orvaneeq.wav"));
}

TEST_F(RenderCli, SavedChunkLoadsBackToTheSameParameterTable)
{
    const RunResult saved = run({"--preset", "12", "B3Gain=-4.5", "Char=TUBE", "B6Route=SIDE",
                                 "--save-chunk", path("state.chunk"), "-o", path("a.wav")});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // The chunk starts with the number of the preset the changes were made on.
    EXPECT_EQ(readFileBytes(dir / "state.chunk").rfind("OEQ1:12:", 0), 0u);
    const RunResult loaded = run({"--chunk", path("state.chunk"), "--list-params"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    // The first run also prints a report, so the table is cut out before comparing. The count of
    // 91 lines is the header and 90 parameters, and it keeps two empty tables from passing as
    // equal.
    const std::string table = paramTableOf(saved.out);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 91);
    EXPECT_EQ(paramTableOf(loaded.out), table);
}

TEST_F(RenderCli, TypedValuesShowTheirDisplayTexts)
{
    // Pairs of what is typed and what the table should show: with and without a unit, with a k for
    // thousands, in either case for names and choices. Bypass=OFF is displayed as ACTIVE. No
    // parameter occurs twice, so one run can set them all.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"B3Gain=-4.5", "-4.5 dB"},  {"B2Freq=2.4k", "2.40 kHz"},   {"B4Freq=240", "240 Hz"},
        {"B5Freq=240Hz", "240 Hz"},  {"B6Freq=1.5 kHz", "1.50 kHz"}, {"Mix=50", "50%"},
        {"Scale=150", "150%"},       {"Output=-3dB", "-3.0 dB"},  {"Char=tube", "TUBE"},
        {"NatPhase=ZERO", "ZERO"},   {"b1shape=HPF", "HPF"},      {"B1On=ON", "ON"},
        {"B1Slope=48", "48 dB"},     {"B2Slope=96 dB", "96 dB"},  {"B3Slope=6dB", "6 dB"},
        {"Bypass=OFF", "ACTIVE"},    {"B7Q=0.15", "0.15"},        {"B8Thresh=0", "0 dB"},
        {"Range24=24", "24 dB"},     {"B7Route=side", "SIDE"},    {"B8Gain=+6", "+6.0 dB"},
    };
    std::vector<std::string> args = {"--list-params"};
    for (const auto& c : cases) args.push_back(c.first);
    const RunResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::map<std::string, std::string> table = displayTexts(r.out);
    for (const auto& c : cases) {
        const std::string name = c.first.substr(0, c.first.find('='));
        // The table has the parameter's own spelling, which b1shape does not match exactly, so the
        // row is looked up without regard to case. If none matches, key stays empty and the
        // comparison fails with "(missing)".
        std::string key;
        for (const auto& row : table)
            if (strcasecmp(row.first.c_str(), name.c_str()) == 0) key = row.first;
        EXPECT_EQ(table.count(key) ? table.at(key) : "(missing)", c.second) << c.first;
    }
}

TEST_F(RenderCli, OutputIsReplacedOnlyByACompleteRender)
{
    writeFileBytes(dir / "out.wav", "earlier output");
    const std::vector<std::vector<std::string>> failures = {
        {"B2Freq=30k"},                                    // refused before any file exists
        {"--save-chunk", path("no-folder/state.chunk")},  // refused after the output was started
    };
    for (const auto& failure : failures) {
        std::vector<std::string> args = {"--quiet", "-o", path("out.wav")};
        args.insert(args.end(), failure.begin(), failure.end());
        // Any failure code will do here, since the two cases fail for different reasons. What
        // matters is the old content and the absence of other files.
        EXPECT_NE(run(args).exitCode, 0);
        EXPECT_EQ(readFileBytes(dir / "out.wav"), "earlier output");
        EXPECT_EQ(filesInDir(), std::set<std::string>{"out.wav"});
    }

    // Interrupted while rendering (a long render in one-frame blocks, stopped
    // once its temporary file exists): no trace of it stays.
    const pid_t pid = start({"--quiet", "--rate", "384000", "--block", "1", "-o", path("out.wav")});
    bool started = false;
    for (int wait = 0; wait < 20000 && !started; ++wait) {
        // out.wav is there from the start, so a second name in the folder is the temporary file of
        // the running render.
        started = filesInDir().size() > 1;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(started);
    // Sent even if no temporary file was seen, so the long render does not go on for the rest of
    // the test.
    kill(pid, SIGINT);
    const RunResult interrupted = finish(pid);
    EXPECT_EQ(interrupted.exitCode, 130) << interrupted.err;
    EXPECT_EQ(readFileBytes(dir / "out.wav"), "earlier output");
    EXPECT_EQ(filesInDir(), std::set<std::string>{"out.wav"});

    // A last run without interference shows that the same path is replaced once a render
    // completes, and that its temporary file is gone as well.
    const RunResult ok = run({"--quiet", "-o", path("out.wav")});
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    expectStereoOutput(readSound(dir / "out.wav"), 48000, 480000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(filesInDir(), std::set<std::string>{"out.wav"});
}

} // namespace
