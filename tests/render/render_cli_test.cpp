// Runs the built orvaneeq-render as a user does, in a fresh temporary folder
// per test, and checks what it writes (read back with libsndfile), what it
// prints and what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sndfile.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kTool = ORVANE_RENDER_TOOL;
const std::string kPlugin = ORVANE_PLUGIN_PATH;

struct RunResult {
    int exitCode = -1;  // -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct Sound {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
    bool opened = false;
};

Sound readSound(const fs::path& path)
{
    Sound sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    if (!file) return sound;
    sound.opened = true;
    sound.samples.resize(static_cast<size_t>(sound.info.frames * sound.info.channels));
    sf_readf_float(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    return sound;
}

// A sine of 440 Hz in the first channel and 1 kHz in the others, at -6 dBFS.
void writeSound(const fs::path& path, int format, int rate, int channels, int frames)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<float>(
                0.5 * std::sin(2.0 * M_PI * (c == 0 ? 440.0 : 1000.0) * i / rate));
    ASSERT_EQ(sf_writef_float(file, samples.data(), frames), frames);
    sf_close(file);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// name -> display text, from the fixed columns of the printed parameter table
// ("%-4d %-10s %-12s %-4s %f").
std::map<std::string, std::string> displayTexts(const std::string& out)
{
    std::map<std::string, std::string> table;
    for (const std::string& line : linesOf(out)) {
        if (line.size() < 30 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        table[trimmed(line.substr(5, 10))] = trimmed(line.substr(16, 12));
    }
    return table;
}

// The parameter table lines: from the header up to the first line that is
// not a table row.
std::string paramTableOf(const std::string& out)
{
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

class RenderCli : public ::testing::Test {
protected:
    fs::path root;
    fs::path dir;   // where the tool reads and writes
    fs::path logs;  // its captured stdout and stderr, kept out of `dir`

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orvaneeq-render-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        dir = root / "work";
        logs = root / "logs";
        fs::create_directories(dir);
        fs::create_directories(logs);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    pid_t start(const std::vector<std::string>& args, bool withPlugin = true)
    {
        std::vector<std::string> words = {kTool};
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
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0)
                _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    RunResult finish(pid_t pid)
    {
        RunResult result;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        result.out = readText(logs / "stdout");
        result.err = readText(logs / "stderr");
        return result;
    }

    RunResult run(const std::vector<std::string>& args, bool withPlugin = true)
    {
        return finish(start(args, withPlugin));
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::set<std::string> filesInDir() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            names.insert(fs::relative(entry.path(), dir).string());
        return names;
    }
};

void expectStereoOutput(const Sound& sound, int rate, sf_count_t frames, int format)
{
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.info.channels, 2);
    EXPECT_EQ(sound.info.samplerate, rate);
    EXPECT_EQ(sound.info.frames, frames);
    EXPECT_EQ(sound.info.format, format);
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
        expectStereoOutput(readSound(dir / c.output), c.rate, 10 * c.rate,
                           SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const std::vector<double> levels = inputLevels(r.out);
        ASSERT_EQ(levels.size(), 4u) << r.out;
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_LT(levels[channel], 0.0) << "test signal peak";
            EXPECT_NEAR(levels[2 + channel], -12.0, 2.0) << "test signal RMS";
        }
    }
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
            for (size_t i = 0; i + 1 < sound.samples.size(); i += 2)
                worst = std::max(worst, std::fabs(double(sound.samples[i]) - sound.samples[i + 1]));
            EXPECT_LT(worst, 1e-6);
        }
    }
}

TEST_F(RenderCli, BadInvocationsFailWithOneLineAndWriteNothing)
{
    writeText(dir / "text.wav", "not a sound file\n");
    writeText(dir / "refused.chunk", "OEQ1:0:not,values,");
    writeSound(dir / "three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 3, 100);
    const std::set<std::string> before = filesInDir();
    const std::vector<std::vector<std::string>> cases = {
        {"--preset", "64"},
        {"--preset", "No Such Preset"},
        {"Foo=1"},
        {"B2Freq=30k"},
        {"Mix=101"},
        {"B2Q=0.1"},
        {"B3Gain=loud"},
        {"B3Gain=3Hz"},
        {"Char=WARM"},
        {"B1Slope=47"},
        {path("text.wav")},
        {path("missing.wav")},
        {path("three.wav")},
        {"--frobnicate"},
        {"--block", "0"},
        {"--chunk", path("refused.chunk")},
        {"--chunk", path("missing.chunk")},
        {"-o", path("no-folder/out.wav")},
        {"-o", path("out.mp3")},
        {"--save-chunk", path("no-folder/state.chunk")},
    };
    for (const std::vector<std::string>& bad : cases) {
        std::string shown;
        for (const std::string& w : bad) shown += w + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args = {"-o", path("out.wav"), "--save-chunk", path("state.chunk")};
        args.insert(args.end(), bad.begin(), bad.end());
        const RunResult r = run(args);
        EXPECT_GT(r.exitCode, 0);
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("orvaneeq-render: ", 0), 0u) << lines[0];
        EXPECT_EQ(filesInDir(), before);
    }
}

TEST_F(RenderCli, SavedChunkLoadsBackToTheSameParameterTable)
{
    const RunResult saved = run({"--preset", "12", "B3Gain=-4.5", "Char=TUBE", "B6Route=SIDE",
                                 "--save-chunk", path("state.chunk"), "-o", path("a.wav")});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(readText(dir / "state.chunk").rfind("OEQ1:12:", 0), 0u);
    const RunResult loaded = run({"--chunk", path("state.chunk"), "--list-params"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    const std::string table = paramTableOf(saved.out);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 91);
    EXPECT_EQ(paramTableOf(loaded.out), table);
}

TEST_F(RenderCli, TypedValuesShowTheirDisplayTexts)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"B3Gain=-4.5", "-4.5 dB"},  {"B2Freq=2.4k", "2.40k"},    {"B4Freq=240", "240 Hz"},
        {"B5Freq=240Hz", "240 Hz"},  {"B6Freq=1.5 kHz", "1.50k"}, {"Mix=50", "50%"},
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
        std::string key;
        for (const auto& row : table)
            if (strcasecmp(row.first.c_str(), name.c_str()) == 0) key = row.first;
        EXPECT_EQ(table.count(key) ? table.at(key) : "(missing)", c.second) << c.first;
    }
}

TEST_F(RenderCli, OutputIsReplacedOnlyByACompleteRender)
{
    writeText(dir / "out.wav", "earlier output");
    const std::vector<std::vector<std::string>> failures = {
        {"B2Freq=30k"},                                    // refused before any file exists
        {"--save-chunk", path("no-folder/state.chunk")},  // refused after the output was started
    };
    for (const auto& failure : failures) {
        std::vector<std::string> args = {"--quiet", "-o", path("out.wav")};
        args.insert(args.end(), failure.begin(), failure.end());
        EXPECT_NE(run(args).exitCode, 0);
        EXPECT_EQ(readText(dir / "out.wav"), "earlier output");
        EXPECT_EQ(filesInDir(), std::set<std::string>{"out.wav"});
    }

    // Interrupted while rendering (a long render in one-frame blocks, stopped
    // once its temporary file exists): no trace of it stays.
    const pid_t pid = start({"--quiet", "--rate", "384000", "--block", "1", "-o", path("out.wav")});
    bool started = false;
    for (int wait = 0; wait < 20000 && !started; ++wait) {
        started = filesInDir().size() > 1;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(started);
    kill(pid, SIGINT);
    const RunResult interrupted = finish(pid);
    EXPECT_EQ(interrupted.exitCode, 130) << interrupted.err;
    EXPECT_EQ(readText(dir / "out.wav"), "earlier output");
    EXPECT_EQ(filesInDir(), std::set<std::string>{"out.wav"});

    const RunResult ok = run({"--quiet", "-o", path("out.wav")});
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    expectStereoOutput(readSound(dir / "out.wav"), 48000, 480000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(filesInDir(), std::set<std::string>{"out.wav"});
}

} // namespace
