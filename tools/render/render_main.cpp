// orvaneeq-render: an offline host for OrvaneEQ.so. It loads the plug-in
// through its entry point and drives it only through its interface record:
// program, chunk and parameter settings, sample rate, block size, mains and
// processReplacing. Every check of the user's input happens before any file
// is created; outputs appear under their own names only after a whole render.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "plugin_host/plugin_loader.h"
#include "plugin_host/record_session.h"
#include "render/audio_files.h"
#include "render/param_assign.h"
#include "render/param_table.h"
#include "render/pending_file.h"
#include "render/preset_select.h"
#include "render/render_loop.h"
#include "render/render_options.h"
#include "render/render_report.h"
#include "render/test_signal.h"

using namespace orvane;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;
constexpr size_t kMaxChunkFileBytes = 1 << 20;

// Set by the signal handler (on whatever thread the signal lands), read by
// the render loop on the main thread.
volatile std::sig_atomic_t gStopRequested = 0;

void requestStop(int) { gStopRequested = 1; }

intptr_t hostCallback(VstEffectRecord*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

std::string defaultPluginPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "OrvaneEQ.so";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "OrvaneEQ.so";
}

int fail(const std::string& message, int code = kExitFailure)
{
    std::fprintf(stderr, "orvaneeq-render: %s\n", message.c_str());
    return code;
}

// Everything a run holds open, released by closeRun whatever way it ends:
// pending files still here then are removed, never renamed into place.
struct RenderRun {
    PluginModule module;
    VstEffectRecord* effect = nullptr;
    InputFile input;
    TestSignal signal;
    OutputFile writer;
    PendingFile output;
    PendingFile chunk;
};

void closeRun(RenderRun& run)
{
    std::string ignored;
    closeOutputFile(run.writer, ignored);
    discardPendingFile(run.output);
    discardPendingFile(run.chunk);
    closeInputFile(run.input);
    if (run.effect) dispatchRecord(run.effect, kVstClose);
    run.effect = nullptr;
}

// The file's text as the get-chunk answer gave it; trailing blanks and line
// ends (an editor's final newline) are not part of it.
bool readChunkFile(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read chunk file \"" + path + "\"";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    if (in.bad() || text.size() > kMaxChunkFileBytes) {
        error = "cannot read chunk file \"" + path + "\": not a state chunk";
        return false;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '
                             || text.back() == '\t'))
        text.pop_back();
    return true;
}

bool loadPlugin(const std::string& path, RenderRun& run, std::string& error)
{
    if (!openPluginModule(path, run.module, error)) {
        error = "cannot load the plug-in \"" + path + "\": " + error;
        return false;
    }
    run.effect = run.module.vstPluginMain(hostCallback);
    if (!run.effect || run.effect->magic != kVstMagic || !run.effect->processReplacing) {
        run.effect = nullptr;
        error = "\"" + path + "\" gave no usable plug-in instance";
        return false;
    }
    dispatchRecord(run.effect, kVstOpen);
    return parametersMatchTable(run.effect, error);
}

// Program or chunk first, then the assignments in the order given.
bool applySettings(const RenderOptions& options, VstEffectRecord* effect, std::string& error)
{
    if (!options.preset.empty()) {
        int index = 0;
        if (!findPreset(effect, options.preset, index, error)) return false;
        selectPreset(effect, index);
    }
    if (!options.chunkPath.empty()) {
        std::string text;
        if (!readChunkFile(options.chunkPath, text, error)) return false;
        if (!setChunkText(effect, text)) {
            error = "the plug-in refused the state chunk in \"" + options.chunkPath + "\"";
            return false;
        }
    }
    for (const ParamAssignment& assignment : options.assignments)
        if (!applyAssignment(effect, assignment, error)) return false;
    return true;
}

// 'program 1 "Master Clarity & Air"', with where the state came from.
std::string settingsText(const RenderOptions& options, VstEffectRecord* effect)
{
    const int program = static_cast<int>(dispatchRecord(effect, kVstGetProgram));
    std::string text = "program " + std::to_string(program) + " \"" + programNameAt(effect, program)
        + "\"";
    if (!options.chunkPath.empty()) text += " from chunk " + options.chunkPath;
    const size_t set = options.assignments.size();
    if (set > 0)
        text += ", then " + std::to_string(set) + (set == 1 ? " parameter" : " parameters") + " set";
    return text;
}

void printSetup(const RenderOptions& options, VstEffectRecord* effect)
{
    std::printf("%s by %s, version %ld; %s\n", requestText(effect, kVstGetEffectName).c_str(),
                requestText(effect, kVstGetVendorString).c_str(),
                static_cast<long>(dispatchRecord(effect, kVstGetVendorVersion)),
                settingsText(options, effect).c_str());
    printParamTable(effect, stdout);
}

std::string testSignalText(const TestSignal& s)
{
    return "test signal (pink noise, then a log sweep 20 Hz.."
        + std::to_string(static_cast<int>(s.sweepHighHz)) + " Hz, "
        + std::to_string(s.sampleRate) + " Hz stereo)";
}

std::string inputFileText(const std::string& path, const InputFile& file)
{
    return path + " (" + file.formatName + ", " + (file.channels == 1 ? "mono" : "stereo") + ", "
        + std::to_string(file.sampleRate) + " Hz)";
}

// Creates the pending output (and chunk) files: the last checks before the
// render, and the first moment anything touches the disk.
bool prepareOutputs(const RenderOptions& options, int sampleRate, RenderRun& run,
                    std::string& outputPath, std::string& error)
{
    outputPath = options.outputPath.empty() ? defaultOutputPath(options.inputPath)
                                            : options.outputPath;
    int format = 0;
    if (!outputFormatForPath(outputPath, format, error)) return false;
    if (!options.saveChunkPath.empty() && options.saveChunkPath == outputPath) {
        error = "--save-chunk and the output name the same file";
        return false;
    }
    if (!createPendingFile(outputPath, run.output, error)) return false;
    if (!openOutputFile(run.output.fd, format, sampleRate, run.writer, error)) return false;
    if (options.saveChunkPath.empty()) return true;
    const std::string text = getChunkText(run.effect);
    if (text.empty()) {
        error = "the plug-in gave no state chunk to save";
        return false;
    }
    return createPendingFile(options.saveChunkPath, run.chunk, error)
        && writePendingText(run.chunk, text, error);
}

int runRender(const RenderOptions& options, RenderRun& run)
{
    std::string error;
    const std::string pluginPath = options.pluginPath.empty() ? defaultPluginPath()
                                                              : options.pluginPath;
    if (!loadPlugin(pluginPath, run, error)) return fail(error);

    const bool listing = options.listPresets || options.listParams;
    AudioSource source;
    int sampleRate = options.signalRate;
    std::string inputText;
    if (!listing && !options.inputPath.empty()) {
        if (!openInputFile(options.inputPath, run.input, error)) return fail(error);
        sampleRate = run.input.sampleRate;
        source.file = &run.input;
        inputText = inputFileText(options.inputPath, run.input);
    } else {
        run.signal = makeTestSignal(sampleRate);
        source.signal = &run.signal;
        inputText = testSignalText(run.signal);
    }
    dispatchRecord(run.effect, kVstSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatchRecord(run.effect, kVstSetBlockSize, 0, options.blockFrames);
    if (!applySettings(options, run.effect, error)) return fail(error);

    if (listing) {
        if (options.listPresets) printPresetList(run.effect, stdout);
        if (options.listParams) printParamTable(run.effect, stdout);
        return 0;
    }
    if (!options.quiet) printSetup(options, run.effect);
    std::fflush(stdout);

    std::string outputPath;
    if (!prepareOutputs(options, sampleRate, run, outputPath, error)) return fail(error);

    ProgressBar progress;
    progress.enabled = !options.quiet && isatty(STDERR_FILENO);
    progress.totalFrames = source.file ? run.input.frames : run.signal.totalFrames;
    progress.sampleRate = sampleRate;
    RenderResult result;
    dispatchRecord(run.effect, kVstMainsChanged, 0, 1);
    const RenderStatus status = renderBlocks(run.effect, source, run.writer, options.blockFrames,
                                             progress, gStopRequested, result);
    dispatchRecord(run.effect, kVstMainsChanged, 0, 0);
    finishProgress(progress);
    switch (status) {
    case RenderStatus::Done: break;
    case RenderStatus::ReadFailed:
        return fail("reading \"" + options.inputPath + "\" failed; nothing written");
    case RenderStatus::WriteFailed:
        return fail("writing \"" + outputPath + "\" failed (disk full?); nothing written");
    case RenderStatus::Interrupted:
        return fail("interrupted; nothing written", kExitInterrupted);
    }
    if (!closeOutputFile(run.writer, error) || !commitPendingFile(run.output, error))
        return fail(error);
    if (!run.chunk.tempPath.empty() && !commitPendingFile(run.chunk, error)) return fail(error);

    RenderSummary summary;
    summary.inputText = inputText;
    summary.outputText = outputPath + " (" + outputFormatName(run.writer.format) + ", stereo)";
    summary.settingsText = settingsText(options, run.effect);
    summary.chunkPath = options.saveChunkPath;
    summary.sampleRate = sampleRate;
    summary.blockFrames = options.blockFrames;
    summary.input = result.input;
    summary.output = result.output;
    summary.nonFiniteSamples = result.nonFiniteSamples;
    summary.integerOutput = (run.writer.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT;
    printRenderReport(summary, stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error)) return fail(error, kExitUsage);
    if (options.help) {
        std::fputs(renderUsage().c_str(), stdout);
        return 0;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGHUP, requestStop);
    RenderRun run;
    const int code = runRender(options, run);
    closeRun(run);
    return code;
}
