// orvaneeq-snapshot: one editor frame as a PNG file, for a given state. The
// plug-in is built into this program; its state is set through its own
// interface record (program, chunk, parameters by name), a signal is run
// through it so that the analyzer and meters show real audio, and the frame
// is painted with the same code the editor window uses. The picture (and the
// raw frame) are written under temporary names and renamed into place when
// complete, never over a file this run reads, and only under a .png name.
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/cairo/cairo_canvas.h"
#include "editor/widgets.h"
#include "plugin/plugin_instance.h"
#include "plugin_host/record_session.h"
#include "render/audio_files.h"
#include "render/chunk_file.h"
#include "render/file_identity.h"
#include "render/param_assign.h"
#include "render/pending_file.h"
#include "render/preset_select.h"
#include "render/render_options.h"
#include "render/test_signal.h"
#include "snapshot/editor_picture.h"

using namespace orvane;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Both the block size announced to the plug-in in main and the largest block it is later handed,
// so the two must stay equal.
constexpr int kBlockFrames = 512;

// What the command line asked for. An empty string means that the option was not given, and later
// steps test for that instead of keeping separate flags. The numbers inside picture are
// zero-based, although the user types them from 1.
struct SnapshotOptions {
    std::string outputPath = "orvaneeq-snapshot.png";
    std::string rawPath;
    std::string preset;
    std::string chunkPath;
    std::string inputPath;
    double seconds = 3.0;
    PictureState picture;
    bool help = false;
    bool version = false;
    // Kept in command-line order and applied in that order, after the preset or chunk.
    std::vector<ParamAssignment> assignments;
};

const char kUsage[] =
    "usage: orvaneeq-snapshot [options] [Name=Value ...]\n"
    "\n"
    "  -o, --output FILE    the PNG file (default orvaneeq-snapshot.png)\n"
    "  --preset P           factory preset by number (0..63) or name\n"
    "  --chunk FILE         a saved state chunk (not with --preset)\n"
    "  --input FILE         audio run through the plug-in first (default: the generated\n"
    "                       test signal of orvaneeq-render)\n"
    "  --seconds S          how much of it (default 3; 0: no audio, the analyzer stays empty)\n"
    "  --band N             the selected band, 1..8 (default 1)\n"
    "  --vault              the vault browser open\n"
    "  --category N         on category 1..10 (default: the program's)\n"
    "  --shield             the host shield tripped\n"
    "  --compact            the compact size, 992 x 608\n"
    "  --size WxH           any other window size\n"
    "  --pointer X,Y        the pointer at design point X,Y (hover looks)\n"
    "  --raw FILE           also the frame as raw BGRA rows (8-byte size header)\n"
    "  --version            the plug-in's version\n"
    "  -h, --help           this text\n"
    "  --                   ends the options\n"
    "\n"
    "Parameters are set by name in display units, as orvaneeq-render takes them:\n"
    "  B3Gain=-4.5 B2Freq=2.4k AnaMode=M/S Range24=ON\n"
    "\n"
    "The picture replaces an earlier file only once it is complete, and never a\n"
    "file this run reads (--input, --chunk) or the other output.\n"
    "\n"
    "Exit status: 0 written; 1 a failure at run time (a file that cannot be read\n"
    "or written, a chunk the plug-in refuses); 2 a malformed command line (an\n"
    "unknown option, preset, parameter or value, an output that is not .png or\n"
    "names a file this run reads or writes).\n";

// Returns the code it is given, so that a caller can report and leave, or set its status, in one
// statement.
int fail(const std::string& message, int code = kExitFailure)
{
    std::fprintf(stderr, "orvaneeq-snapshot: %s\n", message.c_str());
    return code;
}

// Accepts a whole decimal number within low..high and leaves out untouched otherwise. strtol stops
// at the first character it cannot use, so "12px" leaves end on the p and is refused. The empty
// text needs its own test, because there end already points at the terminator.
bool parseInt(const std::string& text, int low, int high, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    out = int(v);
    return true;
}

// Splits at the first separator: "800x600" gives 800 and 600, while "800x600x2" fails because the
// second half still holds an x. When only the second half is bad, a has already been written, so
// callers must give up on false.
bool parsePair(const std::string& text, char separator, int low, int high, int& a, int& b)
{
    const size_t at = text.find(separator);
    return at != std::string::npos && parseInt(text.substr(0, at), low, high, a)
        && parseInt(text.substr(at + 1), low, high, b);
}

// The dot has to come after the last slash, or a directory name would count: "out.png/frame" has
// no extension here. Case is ignored, so "A.PNG" passes.
bool hasPngExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png";
}

// Only letters and digits may stand before the first equals sign, which keeps option-like words
// out: "B3Gain=-4.5" is an assignment, "-o=x" and "=3" are not. The value is not looked at here.
bool isAssignment(const std::string& word)
{
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    for (size_t i = 0; i < eq; ++i)
        if (!std::isalnum(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// Reads the words from left to right and stops at the first bad one. A repeated option replaces
// its earlier value, while assignments pile up. Help and version only set flags, so a malformed
// word elsewhere on the line still ends in an error.
bool parseOptions(int argc, char** argv, SnapshotOptions& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--") {
            if (i + 1 < argc) {
                error = std::string("this tool takes no file words: \"") + argv[i + 1] + "\"";
                return false;
            }
            break;
        }
        // "--name=value" as well as "--name value".
        std::string attached;
        // Kept apart from the text itself, because "--raw=" attaches an empty value: it must be
        // reported as missing and not take the next word instead.
        bool hasAttached = false;
        const size_t equals = word.find('=');
        if (word.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            attached = word.substr(equals + 1);
            word = word.substr(0, equals);
            hasAttached = true;
        }
        // Takes the attached text if there is one, otherwise the next word, advancing i so that
        // the loop does not read that word again. The next word is taken even if it starts with a
        // dash: "--preset --vault" asks for a preset called "--vault".
        auto value = [&](std::string& out) {
            if (hasAttached) out = attached;
            else if (i + 1 < argc) out = argv[++i];
            else out.clear();
            if (out.empty()) error = word + " needs a value";
            return !out.empty();
        };
        std::string v;
        if (word == "-h" || word == "--help") o.help = true;
        else if (word == "--version") o.version = true;
        else if (word == "-o" || word == "--output") { if (!value(o.outputPath)) return false; }
        else if (word == "--raw") { if (!value(o.rawPath)) return false; }
        else if (word == "--preset") { if (!value(o.preset)) return false; }
        else if (word == "--chunk") { if (!value(o.chunkPath)) return false; }
        else if (word == "--input") { if (!value(o.inputPath)) return false; }
        else if (word == "--vault") o.picture.vaultOpen = true;
        else if (word == "--shield") o.picture.shieldTripped = true;
        else if (word == "--compact") o.picture.compact = true;
        else if (word == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seconds = std::strtod(v.c_str(), &end);
            // Written as a negated range so that "nan", which strtod accepts, is refused too: both
            // comparisons are false for it.
            if (v.empty() || *end != '\0' || !(o.seconds >= 0.0 && o.seconds <= 3600.0)) {
                error = "--seconds takes 0 to 3600";
                return false;
            }
        } else if (word == "--band") {
            if (!value(v) || !parseInt(v, 1, 8, o.picture.selectedBand)) {
                error = "--band takes 1 to 8";
                return false;
            }
            // Band 1 on the command line is index 0 in the picture state, and band 8 is index 7.
            --o.picture.selectedBand;
        } else if (word == "--category") {
            if (!value(v) || !parseInt(v, 1, 10, o.picture.vaultCategory)) {
                error = "--category takes 1 to 10";
                return false;
            }
            // Category 1 becomes 0, so the default of -1 still means that no category was asked
            // for.
            --o.picture.vaultCategory;
        } else if (word == "--size") {
            // The lower limit of 1 keeps 0 free for its meaning in pictureSize, the editor's own
            // size.
            if (!value(v) || !parsePair(v, 'x', 1, 8192, o.picture.width, o.picture.height)) {
                error = "--size takes WIDTHxHEIGHT";
                return false;
            }
        } else if (word == "--pointer") {
            // The lower limit of 0 matters because a negative x stands for no pointer at all.
            if (!value(v) || !parsePair(v, ',', 0, 4096, o.picture.pointer.x, o.picture.pointer.y)) {
                error = "--pointer takes X,Y in design units";
                return false;
            }
        } else if (!hasAttached && isAssignment(word)) {
            const size_t eq = word.find('=');
            // Split at the first equals sign. Whether the name and value make sense is decided by
            // applyAssignment in main, once there is a plug-in to ask.
            o.assignments.push_back({word.substr(0, eq), word.substr(eq + 1)});
        } else {
            error = "unknown option " + word;
            return false;
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (!o.preset.empty() && !o.chunkPath.empty()) {
        error = "--preset and --chunk exclude each other";
        return false;
    }
    if (!hasPngExtension(o.outputPath)) {
        error = "-o writes a PNG picture: give it a .png name, not \"" + o.outputPath + "\"";
        return false;
    }
    return true;
}

// No output is written over a file this run reads, nor both outputs into one
// file, whatever the spelling ("./a.png", "x/../a.png", a hard link).
bool checkDistinctFiles(const SnapshotOptions& o, std::string& error)
{
    const struct { const std::string& path; const char* what; } reads[] = {
        {o.inputPath, "--input"}, {o.chunkPath, "--chunk"}};
    const struct { const std::string& path; const char* what; } writes[] = {
        {o.outputPath, "the output"}, {o.rawPath, "--raw"}};
    for (const auto& w : writes) {
        // An empty path is an option that was not given; it names no file to compare.
        if (w.path.empty()) continue;
        for (const auto& r : reads)
            if (!r.path.empty() && sameFile(w.path, r.path)) {
                error = std::string(w.what) + " \"" + w.path + "\" is the " + r.what + " file \"" + r.path
                    + "\"";
                return false;
            }
    }
    if (!o.rawPath.empty() && sameFile(o.rawPath, o.outputPath)) {
        error = "--raw and the output name the same file \"" + o.rawPath + "\"";
        return false;
    }
    return true;
}

// A file that cannot be read keeps the message of readChunkFile. An empty file, or one whose
// contents setChunkText turns down, gets the message set here.
bool loadChunkFile(VstEffectRecord* effect, const std::string& path, std::string& error)
{
    std::string chunk;
    if (!readChunkFile(path, chunk, error)) return false;
    if (chunk.empty() || !setChunkText(effect, chunk)) {
        error = "\"" + path + "\" is not a state chunk of this plug-in";
        return false;
    }
    return true;
}

// Writes the painted frame as the PNG (and the raw frame) under temporary
// names, renamed into place when both are complete. Ctrl-C, SIGTERM and
// SIGHUP wait until then, so that no temporary file is left behind.
int writePictures(const SnapshotOptions& options, const CanvasBitmap& bitmap)
{
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
    sigprocmask(SIG_BLOCK, &stops, &before);
    std::string error;
    PendingFile png, raw;
    int status = 0;
    // Each step runs only if the ones before it succeeded. Both files are fully written before the
    // first is renamed, so a failed write of the raw frame leaves an earlier PNG as it was.
    if (!createPendingFile(options.outputPath, png, error)
        || (!options.rawPath.empty() && !createPendingFile(options.rawPath, raw, error)))
        status = fail(error);
    else if (!writeBitmapPngTo(bitmap, png.fd))
        status = fail("cannot write \"" + options.outputPath + "\": " + std::strerror(errno));
    else if (!options.rawPath.empty() && !writeRawFrameTo(bitmap, raw.fd))
        status = fail("cannot write \"" + options.rawPath + "\": " + std::strerror(errno));
    else if (!commitPendingFile(png, error) || (!options.rawPath.empty() && !commitPendingFile(raw, error)))
        status = fail(error);
    // Both discards run on every path, including after a successful commit and for a raw file that
    // was never created.
    discardPendingFile(png);
    discardPendingFile(raw);
    // Has to follow the discards: a stop signal that arrived meanwhile is still pending and may
    // end the program right here. Restoring the earlier mask, instead of unblocking the three,
    // keeps blocked whatever was blocked on entry.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return status;
}

// Runs the audio with the editor painting, then paints the frame and writes it.
int paintAndWrite(PluginInstance& instance, const SnapshotOptions& options, InputFile& input, int rate)
{
    applyPictureState(instance, options.picture);
    int width = 0, height = 0;
    pictureSize(options.picture, width, height);
    CanvasBitmap* bitmap = createBitmap(width, height);
    if (!bitmap) return fail("cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height));
    VstEffectRecord* effect = instance.effect;
    // Switches processing on before the first block; main has already set the sample rate and
    // block size.
    dispatchRecord(effect, kVstMainsChanged, 0, 1);
    // Lasts 10 s: the default run of 3 s hears only the noise, a run beyond 5 s reaches the sweep,
    // and one beyond 10 s ends when the signal does. The feeds below hold references to signal and
    // input, so both must outlive them.
    TestSignal signal = makeTestSignal(rate);
    AudioFeed feed = options.inputPath.empty()
        ? AudioFeed([&](float* l, float* r, int n) { return fillTestSignal(signal, l, r, n); })
        : AudioFeed([&](float* l, float* r, int n) { return readInputBlock(input, l, r, n); });
    // At 48000 Hz, 3 s is 144000 frames. With 0 s the run below processes and paints nothing and
    // still succeeds, leaving the frame painted after it as the only one.
    const int64_t frames = std::llround(options.seconds * rate);
    int status = 0;
    if (!runWithEditorOpen(instance, feed, frames, kBlockFrames, rate, *bitmap)) {
        status = fail("cannot read \"" + options.inputPath + "\"");
    } else {
        // Painted once more after the last block, over the frames of the run in the same bitmap;
        // this is the picture that gets written.
        paintPicture(instance, *bitmap);
        status = writePictures(options, *bitmap);
    }
    destroyBitmap(bitmap);
    return status;
}

} // namespace

// The command line, file clashes, output targets and input file are checked first, before a
// plug-in is built. Once the instance exists, errors go into status instead of returning, so that
// the release steps at the end run on failure too.
int main(int argc, char** argv)
{
    SnapshotOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error + " (see --help)", kExitUsage);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("orvaneeq-snapshot with OrvaneEQ %s\n", kPluginVersion);
        return 0;
    }
    if (!checkDistinctFiles(options, error)) return fail(error, kExitUsage);
    for (const std::string* path : {&options.outputPath, &options.rawPath})
        if (!path->empty() && !checkOutputTarget(*path, OutputPolicy{}, error)) return fail(error);

    InputFile input;
    // The input file's own rate replaces this one. The same rate then goes to the plug-in, the
    // generated signal and the conversion of seconds to frames.
    int rate = kDefaultSignalRate;
    if (!options.inputPath.empty()) {
        if (!openInputFile(options.inputPath, input, error)) return fail(error);
        rate = input.sampleRate;
    }

    PluginInstance* instance = createPluginInstance(nullptr);
    if (!instance) return fail("out of memory");
    VstEffectRecord* effect = instance->effect;
    dispatchRecord(effect, kVstSetSampleRate, 0, 0, nullptr, float(rate));
    dispatchRecord(effect, kVstSetBlockSize, 0, kBlockFrames);
    int status = 0;
    // The preset or chunk is loaded before the assignments, so that those adjust the loaded state
    // instead of being overwritten by it. With neither, they apply to the state the instance
    // starts in.
    if (!options.preset.empty()) {
        int index = 0;
        if (!findPreset(effect, options.preset, index, error)) status = fail(error, kExitUsage);
        else selectPreset(effect, index);
    } else if (!options.chunkPath.empty() && !loadChunkFile(effect, options.chunkPath, error)) {
        status = fail(error);
    }
    // The test of status skips the loop after a failed preset or chunk, and ends it at the first
    // assignment refused.
    for (size_t i = 0; status == 0 && i < options.assignments.size(); ++i)
        if (!applyAssignment(effect, options.assignments[i], error)) status = fail(error, kExitUsage);
    if (status == 0) status = paintAndWrite(*instance, options, input, rate);
    closeInputFile(input);
    // The editor is part of the instance, so its drawing resources go before the plug-in is
    // closed; neither effect nor instance is used after that.
    releaseEditorDrawing(instance->editor);
    dispatchRecord(effect, kVstClose);
    return status;
}
