/*
 * Turns the command line into a filled RenderOptions and derives output paths from input paths.
 * The parser goes through the words once, left to right, and treats each as a flag, an option with
 * a value, a Name=Value assignment or an input file. Values are checked one by one as they are
 * stored, while rules about combinations wait until the last word, so the order of options does
 * not matter to them. Nothing here touches the disk or the plug-in: whether a file, preset or
 * parameter exists is found out later.
 */
#include "render/render_options.h"

#include <cctype>
#include <charconv>
#include <system_error>

namespace orvane {

namespace {

// Options that take a value, and the field each one fills.
enum class ValueOption {
    None, Plugin, Output, Preset, Chunk, SaveChunk, Snapshot, Block, Rate, Jobs, Bits, Type, Category
};

// None means "takes no value", and the parser relies on that to tell whether a short prefix such
// as "-j" may have its value joined on. A new option needs an enumerator, a line here, a case in
// storeValue and an entry in the usage text.
ValueOption valueOptionOf(const std::string& name)
{
    if (name == "--plugin") return ValueOption::Plugin;
    if (name == "-o" || name == "--output") return ValueOption::Output;
    if (name == "--preset") return ValueOption::Preset;
    if (name == "--chunk") return ValueOption::Chunk;
    if (name == "--save-chunk") return ValueOption::SaveChunk;
    if (name == "--snapshot") return ValueOption::Snapshot;
    if (name == "--block") return ValueOption::Block;
    if (name == "--rate") return ValueOption::Rate;
    if (name == "--jobs" || name == "-j") return ValueOption::Jobs;
    if (name == "--bits" || name == "-b") return ValueOption::Bits;
    if (name == "--type" || name == "-t") return ValueOption::Type;
    if (name == "--category") return ValueOption::Category;
    return ValueOption::None;
}

// Accepts a decimal integer only when the whole text is used up: from_chars skips no leading space
// and takes no plus sign, so " 4" and "+4" fail, and "512x" fails because parsing stops at the x.
// A number too large for int comes back as an error code. `out` is written only on success, so a
// refused value leaves the earlier setting as it was.
bool parseWholeNumber(const std::string& text, int low, int high, int& out)
{
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Decides whether the text before "=" can name a parameter. Letters and digits alone qualify, so
// "B3Gain=-4.5" is an assignment, while "in/take=1.wav" and "my-take=1.wav" stay input files
// because of the slash and the hyphen. Whether the parameter exists is not checked here.
bool isAssignmentName(const std::string& name)
{
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Checks one value and stores it in its field. `name` is the spelling the user typed and serves
// only the error messages. An empty value is refused for every option before the switch, whether
// it came from "--block=" or from an empty next word, so the cases below can count on at least one
// character.
bool storeValue(ValueOption option, const std::string& name, const std::string& value,
                RenderOptions& options, std::string& error)
{
    if (value.empty()) {
        error = name + " wants a value";
        return false;
    }
    switch (option) {
    case ValueOption::Plugin: options.pluginPath = value; break;
    case ValueOption::Output: options.outputPath = value; break;
    case ValueOption::Preset: options.preset = value; break;
    case ValueOption::Chunk: options.chunkPath = value; break;
    case ValueOption::SaveChunk: options.saveChunkPath = value; break;
    case ValueOption::Snapshot: {
        const size_t dot = value.rfind('.');
        std::string extension = dot == std::string::npos ? "" : value.substr(dot);
        // The extension is lowercased in a copy just for the comparison: "shot.PNG" is accepted
        // and kept as typed. The cast to unsigned char is needed because tolower is undefined for
        // negative char values, which bytes outside ASCII can be.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".png") {
            error = name + " writes a PNG picture: give it a .png name, not \"" + value + "\"";
            return false;
        }
        options.snapshotPath = value;
        break;
    }
    case ValueOption::Block:
        if (!parseWholeNumber(value, 1, kMaxBlockFrames, options.blockFrames)) {
            error = name + " wants a whole number of frames from 1 to "
                + std::to_string(kMaxBlockFrames) + ", not \"" + value + "\"";
            return false;
        }
        break;
    case ValueOption::Rate:
        // The plug-in runs above 8000 Hz up to 384 kHz.
        if (!parseWholeNumber(value, 8001, 384000, options.signalRate)) {
            error = name + " wants a sample rate in Hz above 8000 up to 384000, not \"" + value
                + "\"";
            return false;
        }
        // Remembers that the rate was typed, since a typed rate equal to the default looks no
        // different in signalRate. The check against input files at the end of the parse depends
        // on it.
        options.rateGiven = true;
        break;
    case ValueOption::Jobs:
        if (!parseWholeNumber(value, 1, kMaxJobs, options.jobs)) {
            error = name + " wants a whole number of files at once from 1 to " + std::to_string(kMaxJobs)
                + ", not \"" + value + "\"";
            return false;
        }
        break;
    case ValueOption::Bits:
        // Compared as text, so "016" is refused and the stoi below can only see one of three valid
        // numbers and never throws.
        if (value != "16" && value != "24" && value != "32") {
            error = name + " wants 16 or 24 (integer, dithered) or 32 (float), not \"" + value + "\"";
            return false;
        }
        options.bits = std::stoi(value);
        break;
    case ValueOption::Type: {
        std::string type = value;
        for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The alias is folded before the check, so later code meets only four lowercase names:
        // wav, rf64, aiff and flac.
        if (type == "aif") type = "aiff";
        if (type != "wav" && type != "rf64" && type != "aiff" && type != "flac") {
            error = name + " wants wav, rf64, aiff or flac, not \"" + value + "\"";
            return false;
        }
        options.type = type;
        break;
    }
    // Stored as typed; it is looked up only when the preset list is printed.
    case ValueOption::Category: options.presetCategory = value; break;
    case ValueOption::None: break;
    }
    return true;
}

// The flags: options without a value. False for a word that is none.
bool storeFlag(const std::string& name, RenderOptions& options)
{
    if (name == "--help" || name == "-h") options.help = true;
    else if (name == "--version") options.version = true;
    else if (name == "--quiet" || name == "-q") options.quiet = true;
    else if (name == "--list-presets") options.listPresets = true;
    else if (name == "--list-params") options.listParams = true;
    else if (name == "--dry-run" || name == "-n") options.dryRun = true;
    else if (name == "--no-clobber") options.noClobber = true;
    else if (name == "--force" || name == "-f") options.force = true;
    else if (name == "--no-dither") options.dither = false;
    else return false;
    return true;
}

} // namespace

// Fills `options` as it reads, so after a false return some fields are already set and the caller
// should use only `error`. The whole line is parsed before anyone looks at the help flag, so
// "--help" together with an unknown option is still an error. A repeated option with a value
// overwrites the earlier one, while inputs and assignments add up in the order given.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error)
{
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Past "--" nothing is interpreted any more: "-o", "take=1.wav" and even a second "--" are
        // input files.
        if (onlyFiles) {
            options.inputPaths.push_back(word);
            continue;
        }
        if (word == "--") {
            onlyFiles = true;
            continue;
        }
        // The size test lets a lone "-" fall through to the input files, where it stands for
        // standard input.
        if (word.size() > 1 && word[0] == '-') {
            const size_t equals = word.find('=');
            const bool longForm = word.compare(0, 2, "--") == 0;
            // Only long options are split at "=", and at the first one: "--output=a=b.wav" gives
            // the value "a=b.wav".
            const bool attached = longForm && equals != std::string::npos;
            std::string name = attached ? word.substr(0, equals) : word;
            std::string value;
            bool hasValue = attached;
            if (attached) value = word.substr(equals + 1);
            // "-j4": a short option with its value joined on.
            if (!longForm && word.size() > 2 && valueOptionOf(word.substr(0, 2)) != ValueOption::None) {
                name = word.substr(0, 2);
                value = word.substr(2);
                hasValue = true;
            }
            if (storeFlag(name, options)) {
                // Reached with a value only for a long flag written like "--quiet=1", because
                // short flags never get one joined on.
                if (hasValue) {
                    error = name + " takes no value";
                    return false;
                }
                continue;
            }
            const ValueOption option = valueOptionOf(name);
            if (option == ValueOption::None) {
                error = "unknown option " + name + " (see --help; a file named so goes after --)";
                return false;
            }
            if (!hasValue) {
                if (i + 1 >= argc) {
                    error = name + " wants a value";
                    return false;
                }
                // The next word is taken whatever it looks like, so "-o -" selects standard output
                // and a value may begin with a hyphen. Advancing `i` keeps the loop from reading
                // it again as a word of its own.
                value = argv[++i];
            }
            if (!storeValue(option, name, value, options, error)) return false;
            continue;
        }
        // Splits at the first "=" as well; the value is passed on unchecked, even when empty,
        // because its meaning depends on the parameter.
        const size_t equals = word.find('=');
        if (equals != std::string::npos && isAssignmentName(word.substr(0, equals))) {
            options.assignments.push_back({word.substr(0, equals), word.substr(equals + 1)});
            continue;
        }
        options.inputPaths.push_back(word);
    }
    // From here on the rules concern several options together. They must stay after the loop:
    // "--category drum --list-presets" is valid although the category comes first.
    if (options.inputPaths.size() > 1 && options.outputPath.empty()) {
        error = "several input files need -o FOLDER for their outputs";
        return false;
    }
    if (!options.snapshotPath.empty() && options.inputPaths.size() > 1) {
        error = "--snapshot pictures the editor after one render, not a batch";
        return false;
    }
    if (!options.preset.empty() && !options.chunkPath.empty()) {
        error = "--preset and --chunk cannot be combined (a chunk holds its own program)";
        return false;
    }
    if (!options.presetCategory.empty() && !options.listPresets) {
        error = "--category chooses what --list-presets prints";
        return false;
    }
    if (options.rateGiven && !options.inputPaths.empty()) {
        error = "--rate sets the generated signal's rate; an input file renders at its own";
        return false;
    }
    return true;
}

// Puts the output beside its input by replacing the extension: "in/take.flac" becomes
// "in/take.orvaneeq.wav". The generated signal (empty path) and standard input have no stem to
// build on and share one fixed name in the current folder.
std::string defaultOutputPath(const std::string& inputPath)
{
    if (inputPath.empty() || inputPath == "-") return "orvaneeq-render.wav";
    const size_t slash = inputPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last dot may belong to a folder. In "a.b/take" the dot is at 1 and the name starts at 4,
    // so the path has no extension and the whole of it is kept: "a.b/take.orvaneeq.wav".
    const size_t dot = inputPath.rfind('.');
    // A dot that starts the file name (".hidden") does not begin an extension.
    const size_t stemEnd = dot != std::string::npos && dot > nameStart ? dot : inputPath.size();
    return inputPath.substr(0, stemEnd) + ".orvaneeq.wav";
}

// Keeps only the file name of the default path. Inputs with the same stem, such as "a/x.wav" and
// "b/x.flac", therefore get the same path here; this function does not tell them apart.
std::string outputPathInFolder(const std::string& folder, const std::string& inputPath)
{
    const size_t slash = inputPath.rfind('/');
    const std::string beside = defaultOutputPath(inputPath);
    // The slash position found in the input is valid in `beside` too, since defaultOutputPath
    // changes nothing up to the last slash: "in/take.wav" has it at 2, and cutting from 3 leaves
    // "take.orvaneeq.wav".
    const std::string name = slash == std::string::npos ? beside : beside.substr(slash + 1);
    // One trailing slash is dropped so that "out/" and "out" give the same path; the size test
    // leaves a lone "/" alone instead of emptying it.
    return (folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder) + "/" + name;
}

// The limits and defaults in this text are typed by hand, so a change to kMaxBlockFrames, kMaxJobs
// or the rate range in storeValue has to be repeated here. The raw string ends at the first
// closing parenthesis directly followed by a double quote, so the text must not contain that pair.
std::string renderUsage()
{
    return R"(usage: orvaneeq-render [options] [INPUT ...] [Name=Value ...] [-- FILE ...]

Renders INPUT (WAV, RF64, AIFF or FLAC; mono or stereo; "-" for standard
input) through OrvaneEQ at the file's own sample rate into a stereo file.
Without INPUT it renders a 10 s test signal: 5 s of stereo pink noise at
-12 dBFS RMS or lower, so that no peak passes -1 dBFS, then a logarithmic
sine sweep from 20 Hz to 20 kHz at -12 dBFS RMS (-9 dBFS peak). Several
inputs are rendered in parallel, one plug-in instance each, into the
folder -o names.

options:
  -o, --output FILE   output file ("-" for standard output, with --type);
                      the extension or --type picks the container:
                      .wav, .rf64, .aif/.aiff, .flac. Default:
                      orvaneeq-render.wav in the current folder, or
                      <input stem>.orvaneeq.wav beside the input file
  -o, --output FOLDER an existing folder: each input's output goes there as
                      <input stem>.orvaneeq.wav (needed with several inputs)
  -t, --type T        container: wav, rf64, aiff or flac, whatever the name
  -b, --bits N        16 or 24: integer PCM with TPDF dither; 32: float.
                      Default: 32-bit float, FLAC 24-bit
  --no-dither         integer outputs without dither
  -j, --jobs N        files rendered at once, 1..1024 (default: one per
                      processor core; fewer when the open-file limit is low)
  --preset P          factory preset by number (0..63, as --list-presets
                      shows) or by name, case-insensitive (a name longer
                      than 23 characters matches on its first 23)
  --chunk FILE        load a saved state chunk (not with --preset)
  --save-chunk FILE   write the state chunk after all settings (also with
                      --list-params or --list-presets)
  --snapshot FILE.png write a picture of the editor as it stands after the
                      render: the curves of the settings, the spectra and
                      meters of the last audio
  --block N           frames per processing block, 1..16384 (default 512)
  --rate HZ           sample rate of the generated signal, 8001..384000
                      (default 48000)
  --plugin PATH       plug-in module (default: OrvaneEQ.so beside this tool)
  -n, --dry-run       check everything, print what would be written, write
                      nothing
  --no-clobber        never replace an existing file
  -f, --force         replace read-only outputs too
  --list-presets      print the factory presets with their categories, exit
  --category C        with --list-presets: only category C (1..10 or a word
                      of its name, such as drum)
  --list-params       print the parameter table after the settings (with
                      each parameter's range and unit, or its choices), exit
  -q, --quiet         no parameter table and no progress bar (errors and
                      the closing report stay)
  --version           print the version and exit
  -h, --help          print this text
  --                  every word after it is an input file (take=1.wav,
                      -x.wav)

Name=Value sets a parameter in the units it shows, after the preset or
chunk, in the order given: B3Gain=-4.5  B2Freq=2.4k  B2Freq=240Hz  Mix=50
Output=-3dB  Char=TUBE  B1Shape=HPF  B1On=ON  B1Slope=48  B6Route=SIDE
NatPhase=ZERO. Names are those of --list-params, in any case. A value
outside the parameter's range is an error. NAT 2X (NatPhase, on in every
program) delays and reshapes the phase: a null test against the input
needs NatPhase=ZERO.

Outputs are written under a temporary name in the target folder and
renamed into place when complete; an input or output is never written over
by another output. A symbolic link as output is written through to its
target. A WAV output that would pass 4 GiB is written as RF64; an AIFF
output that would is refused. On an error in the command line or the files,
nothing is written. In a batch, each output is kept once it is complete; a
file that fails while it renders leaves no output.

Exit status: 0 done; 1 a failure at run time (a file that cannot be read
or written, a chunk the plug-in refuses, an existing output kept); 2 a
malformed command line (an unknown option, preset, parameter or value, an
output that names an input or another output, a name too long); 130
interrupted.
)";
}

} // namespace orvane
