// The command line of orvaneeq-render, parsed into one record before anything
// is loaded, read or written.
#pragma once

#include <string>
#include <vector>

namespace orvane {

constexpr int kDefaultBlockFrames = 512;
constexpr int kMaxBlockFrames = 16384;
constexpr int kDefaultSignalRate = 48000;

// One "Name=Value" word of the command line, kept in the order given.
struct ParamAssignment {
    std::string name;
    std::string value;
};

constexpr int kMaxJobs = 1024;

struct RenderOptions {
    std::string pluginPath;         // empty: OrvaneEQ.so beside the executable
    std::vector<std::string> inputPaths; // none: the generated test signal
    std::string outputPath;         // a file, or with several inputs a folder; empty: the
                                    // default rule of defaultOutputPath()
    std::string preset;             // a program number or name; empty: the plug-in's own
    std::string chunkPath;          // state chunk to load
    std::string saveChunkPath;      // where the final state chunk goes
    std::string snapshotPath;       // where the editor's picture after the render goes
    int blockFrames = kDefaultBlockFrames;
    int jobs = 0;                   // files rendered at once; 0: one per processor core
    int signalRate = kDefaultSignalRate;
    bool rateGiven = false;
    bool quiet = false;
    bool listPresets = false;
    std::string presetCategory;     // --list-presets only these (a category's name or number)
    bool listParams = false;
    bool help = false;
    bool version = false;
    bool dryRun = false;            // check everything, print what would be written, write nothing
    bool noClobber = false;
    bool force = false;             // replace read-only outputs
    int bits = 0;                   // 16 or 24 (integer PCM), 32 (float); 0: the container's default
    bool dither = true;             // TPDF dither before an integer output
    std::string type;               // container: wav, rf64, aiff, flac; empty: from the extension
    std::vector<ParamAssignment> assignments;
};

// Reads argv[1..argc-1]. Options take their value as the next word or after
// "=" ("--block 256", "--block=256"); a short option also straight after
// its letter ("-j4"). A word "Name=Value" whose name is letters and digits
// only is a parameter assignment; any other word not starting with "-" is
// an input file, and "-" alone is standard input. After "--" every word is
// an input file ("take=1.wav", "-x.wav"). False with a one-line reason in
// `error` on an unknown option, a missing or malformed value, or several
// input files without -o.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error);

// The text --help prints.
std::string renderUsage();

// Where the output goes when -o is not given: "orvaneeq-render.wav" in the
// current folder for the generated signal, "<folder>/<stem>.orvaneeq.wav"
// beside the input file otherwise.
std::string defaultOutputPath(const std::string& inputPath);

// Where the output of `inputPath` goes in the output folder `folder`:
// "<folder>/<stem>.orvaneeq.wav".
std::string outputPathInFolder(const std::string& folder, const std::string& inputPath);

} // namespace orvane
