// orvaneeq-render: an offline host for OrvaneEQ.so. It loads the plug-in
// through its entry point and drives it only through its interface record:
// program, chunk and parameter settings, sample rate, block size, mains and
// processReplacing. Every check of the user's input happens before any file
// is created; outputs appear under their own names only after a whole render.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/platform.h"
#include "plugin/number_text.h"
#include "plugin/plugin_instance.h"
#include "plugin_host/plugin_loader.h"
#include "plugin_host/record_session.h"
#include "render/audio_files.h"
#include "render/chunk_file.h"
#include "render/file_identity.h"
#include "render/output_checks.h"
#include "render/param_assign.h"
#include "render/param_table.h"
#include "render/pending_file.h"
#include "render/preset_select.h"
#include "render/render_jobs.h"
#include "render/render_loop.h"
#include "render/render_options.h"
#include "render/render_report.h"
#include "render/render_snapshot.h"
#include "render/stop_signal.h"
#include "render/test_signal.h"

using namespace orvane;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

std::string defaultPluginPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "OrvaneEQ.so";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "OrvaneEQ.so";
}

// Where the setup, the report and a dry run's lines go: standard output,
// unless the audio goes there.
std::FILE* gText = stdout;

// A failure with its exit status: 2 for what the command line got wrong,
// 1 for what went wrong at run time.
struct Failure {
    std::string message;
    int code = kExitFailure;
};

int fail(const std::string& message, int code = kExitFailure)
{
    std::fprintf(stderr, "orvaneeq-render: %s\n", message.c_str());
    return code;
}

// A FIFO, a pipe, a terminal: a file that gives its contents only once.
bool isReadOnce(const std::string& path)
{
    if (isStandardStream(path)) return true;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int fail(const Failure& failure) { return fail(failure.message, failure.code); }

// Everything a run holds open, released by closeRun whatever way it ends:
// pending files still here then are removed, never renamed into place.
struct RenderRun {
    PluginModule module;
    VstEffectRecord* effect = nullptr; // the instance that checks and shows the settings
    InstanceSettings settings;
    std::vector<RenderJob> jobs;
    PendingFile chunk;
    PendingFile snapshot;
};

void closeRun(RenderRun& run)
{
    std::string ignored;
    for (RenderJob& job : run.jobs) {
        closeOutputFile(job.writer, ignored);
        discardPendingFile(job.output);
        closeInputFile(job.input);
    }
    discardPendingFile(run.chunk);
    discardPendingFile(run.snapshot);
    if (run.effect) dispatchRecord(run.effect, kVstClose);
    run.effect = nullptr;
}

bool loadPlugin(const std::string& path, RenderRun& run, std::string& error)
{
    if (!openPluginModule(path, run.module, error)) {
        error = "cannot load the plug-in \"" + path + "\": " + error;
        return false;
    }
    run.effect = run.module.vstPluginMain(renderHostCallback);
    if (!run.effect || run.effect->magic != kVstMagic || !run.effect->processReplacing) {
        run.effect = nullptr;
        error = "\"" + path + "\" gave no usable plug-in instance";
        return false;
    }
    dispatchRecord(run.effect, kVstOpen);
    return parametersMatchTable(run.effect, error);
}

// Resolves the settings once, on the checking instance: a preset or
// parameter the plug-in does not know is the command line's fault, a chunk
// file that cannot be read or is refused is not.
bool resolveSettings(const RenderOptions& options, RenderRun& run, Failure& failure)
{
    run.settings.blockFrames = options.blockFrames;
    run.settings.assignments = options.assignments;
    if (!options.preset.empty()) {
        if (!findPreset(run.effect, options.preset, run.settings.presetIndex, failure.message)) {
            failure.code = kExitUsage;
            return false;
        }
    }
    if (!options.chunkPath.empty()) {
        if (!readChunkFile(options.chunkPath, run.settings.chunkText, failure.message)) return false;
        if (run.settings.chunkText.empty()) {
            failure.message = "the chunk file \"" + options.chunkPath + "\" is empty";
            return false;
        }
    }
    switch (applyInstanceSettings(run.effect, run.settings, failure.message)) {
    case SettingsResult::Applied: return true;
    case SettingsResult::ChunkRefused:
        failure.message = "the plug-in refused the state chunk in \"" + options.chunkPath + "\"";
        return false;
    case SettingsResult::AssignmentRefused: failure.code = kExitUsage; return false;
    }
    return false;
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

// The product's version as its editor shows it, with the number the
// module answers a host.
std::string versionText(VstEffectRecord* effect)
{
    return std::string("version ") + kPluginVersion + " (VST vendor version "
        + std::to_string(static_cast<long>(dispatchRecord(effect, kVstGetVendorVersion))) + ")";
}

void printSetup(const RenderOptions& options, VstEffectRecord* effect)
{
    std::fprintf(gText, "%s by %s, %s; %s\n", requestText(effect, kVstGetEffectName).c_str(),
                requestText(effect, kVstGetVendorString).c_str(), versionText(effect).c_str(),
                settingsText(options, effect).c_str());
    printParamTable(effect, gText);
}

std::string testSignalText(const TestSignal& s)
{
    return "test signal (pink noise, then a log sweep 20 Hz.."
        + std::to_string(static_cast<int>(s.sweepHighHz)) + " Hz, "
        + std::to_string(s.sampleRate) + " Hz stereo)";
}

std::string inputFileText(const std::string& path, const InputFile& file)
{
    return (isStandardStream(path) ? std::string("standard input") : path) + " (" + file.formatName + ", " + (file.channels == 1 ? "mono" : "stereo") + ", "
        + std::to_string(file.sampleRate) + " Hz)";
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One job per input (or one for the generated signal), with its output path
// and format; the inputs are opened here.
bool prepareJobs(const RenderOptions& options, RenderRun& run, Failure& failure)
{
    const bool intoFolder = options.inputPaths.size() > 1
        || (!options.outputPath.empty() && !options.inputPaths.empty() && isFolder(options.outputPath));
    if (intoFolder && !isFolder(options.outputPath)) {
        struct stat st;
        const bool exists = stat(options.outputPath.c_str(), &st) == 0;
        failure.code = exists ? kExitUsage : kExitFailure;
        failure.message = "output folder \"" + options.outputPath + "\" "
            + (exists ? "is not a folder" : "does not exist");
        return false;
    }
    const std::vector<std::string> inputs = options.inputPaths.empty() ? std::vector<std::string>{""}
                                                                       : options.inputPaths;
    run.jobs.resize(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        RenderJob& job = run.jobs[i];
        job.inputPath = inputs[i];
        job.outputPath = intoFolder ? outputPathInFolder(options.outputPath, job.inputPath)
            : options.outputPath.empty() ? defaultOutputPath(job.inputPath) : options.outputPath;
        if (isStandardStream(job.outputPath) && !checkStandardOutput(options, failure.message)) {
            failure.code = kExitUsage;
            return false;
        }
        if (!outputFormatFor(job.outputPath, options.type, options.bits, job.format, failure.message)
            || !checkFileName(job.outputPath, failure.message)) {
            failure.code = kExitUsage;
            return false;
        }
        // A pipe or FIFO can be read only once: not checked and then opened
        // again at its turn in a batch, nor read again for the picture.
        if (!job.inputPath.empty() && (inputs.size() > 1 || !options.snapshotPath.empty())
            && isReadOnce(job.inputPath)) {
            failure.code = kExitUsage;
            failure.message = "\"" + job.inputPath + "\" is not a regular file: it can be read only once, so "
                + (inputs.size() > 1 ? "render it alone" : "not again for --snapshot");
            return false;
        }
        if (job.inputPath.empty()) {
            job.signal = makeTestSignal(options.signalRate);
            job.sampleRate = options.signalRate;
        } else {
            if (!openInputFile(job.inputPath, job.input, failure.message)) return false;
            job.sampleRate = job.input.sampleRate;
            // A batch may hold more files than a process may keep open: each
            // is checked here and opened again when its turn comes.
            if (inputs.size() > 1) closeInputFile(job.input);
        }
        const int asked = job.format;
        if (!fitOutputFormat(job.format, jobFrames(job), job.outputPath, failure.message)) {
            failure.code = kExitUsage;
            return false;
        }
        job.start.dither = options.dither;
        // Of unknown length, a WAV starts as RF64 and ends as a WAV if it stays small.
        job.start.rf64Downgrade = job.format != asked && jobFrames(job) < 0;
    }
    return true;
}

std::string jobInputText(const RenderJob& job);
std::string outputFileText(const RenderJob& job);

// What a run would write, one line a file.
void printDryRun(const RenderOptions& options, const RenderRun& run)
{
    for (const RenderJob& job : run.jobs)
        std::fprintf(gText, "would render %s\n          to %s\n", jobInputText(job).c_str(), outputFileText(job).c_str());
    if (!options.saveChunkPath.empty())
        std::fprintf(gText, "would save the state chunk to %s\n", options.saveChunkPath.c_str());
    if (!options.snapshotPath.empty())
        std::fprintf(gText, "would picture the editor in %s\n", options.snapshotPath.c_str());
    std::fprintf(gText, "dry run: nothing written\n");
}

// The pending --save-chunk file with the state the settings left.
bool startSavedChunk(const RenderOptions& options, RenderRun& run, std::string& error)
{
    if (options.saveChunkPath.empty()) return true;
    const std::string text = getChunkText(run.effect);
    if (text.empty()) {
        error = "the plug-in gave no state chunk to save";
        return false;
    }
    return createPendingFile(options.saveChunkPath, run.chunk, error)
        && writePendingText(run.chunk, text, error);
}

// Creates the pending output (and chunk) files: the last checks before the
// render, and the first moment anything touches the disk.
bool prepareOutputs(const RenderOptions& options, RenderRun& run, std::string& error)
{
    if (run.jobs.size() == 1) {
        if (!startJobOutput(run.jobs[0], error)) return false;
    } else if (access(options.outputPath.c_str(), W_OK | X_OK) != 0) {
        // A batch's outputs are started as their turns come, in this folder.
        error = "cannot write into \"" + options.outputPath + "\": " + std::strerror(errno);
        return false;
    }
    if (!options.snapshotPath.empty() && !createPendingFile(options.snapshotPath, run.snapshot, error)) return false;
    return startSavedChunk(options, run, error);
}

// "out.wav (WAV 16-bit, TPDF dither, stereo)"
std::string outputFileText(const RenderJob& job)
{
    const bool integer = (job.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT;
    return (isStandardStream(job.outputPath) ? std::string("standard output") : job.outputPath) + " (" + outputFormatName(job.format) + (integer && job.start.dither ? ", TPDF dither" : "")
        + ", stereo)";
}

std::string jobInputText(const RenderJob& job)
{
    return job.inputPath.empty() ? testSignalText(job.signal) : inputFileText(job.inputPath, job.input);
}

// A job's failure as one line; `alone` when it is the only job.
std::string jobFailureText(const RenderJob& job, bool alone)
{
    const std::string nothing = alone ? "nothing written" : "nothing written for it";
    if (!job.error.empty()) return job.error + "; " + nothing;
    switch (job.status) {
    case RenderStatus::ReadFailed: return "reading \"" + job.inputPath + "\" failed; " + nothing;
    case RenderStatus::WriteFailed:
        return "writing \"" + job.outputPath + "\" failed (disk full?); " + nothing;
    case RenderStatus::Interrupted:
    case RenderStatus::Done: break;
    }
    return "";
}

// A file cut short: its header announced more frames than it held.
void warnIfCutShort(const RenderJob& job)
{
    if (!job.written || job.inputPath.empty() || job.input.framesRead >= job.input.announcedFrames) return;
    std::fprintf(stderr, "orvaneeq-render: warning: the header of \"%s\" announces %lld frames, the file "
                         "holds %lld; rendered those\n",
                 job.inputPath.c_str(), static_cast<long long>(job.input.announcedFrames),
                 static_cast<long long>(job.input.framesRead));
}

void printJobReport(const RenderOptions& options, const RenderRun& run, const RenderJob& job)
{
    RenderSummary summary;
    summary.inputText = jobInputText(job);
    summary.outputText = outputFileText(job);
    summary.settingsText = settingsText(options, run.effect);
    summary.chunkPath = options.saveChunkPath;
    summary.sampleRate = job.sampleRate;
    summary.blockFrames = options.blockFrames;
    summary.input = job.result.input;
    summary.output = job.result.output;
    summary.nonFiniteSamples = job.result.nonFiniteSamples;
    summary.integerOutput = (job.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT;
    printRenderReport(summary, gText);
}

// One line per file and the batch's throughput.
void printBatchReport(const RenderRun& run, int workers, double seconds)
{
    int64_t frames = 0;
    int written = 0;
    for (const RenderJob& job : run.jobs) {
        if (!job.written) continue;
        ++written;
        frames += job.result.output.frames;
        std::printf("%s -> %s  peak %s / %s dBFS\n", job.inputPath.c_str(), job.outputPath.c_str(),
                    formatFixed(peakDbfs(job.result.output, 0), 2).c_str(),
                    formatFixed(peakDbfs(job.result.output, 1), 2).c_str());
    }
    std::printf("rendered %d of %zu files, %lld frames in %s s with %d %s: %s frames/s\n", written,
                run.jobs.size(), static_cast<long long>(frames), formatFixed(seconds, 3).c_str(), workers,
                workers == 1 ? "job" : "jobs",
                formatFixed(seconds > 0 ? static_cast<double>(frames) / seconds : 0.0, 0).c_str());
}

// What an interrupt left: in a batch the files already complete, alone the
// one output if its rename was done before the signal came.
int reportInterrupt(const RenderRun& run)
{
    int written = 0;
    for (const RenderJob& job : run.jobs) written += job.written ? 1 : 0;
    if (run.jobs.size() > 1)
        return fail("interrupted; " + std::to_string(written) + " of " + std::to_string(run.jobs.size())
                        + " files written",
                    kExitInterrupted);
    if (written == 0) return fail("interrupted; nothing written", kExitInterrupted);
    std::string rest;
    if (!run.chunk.tempPath.empty()) rest += ", --save-chunk not written";
    if (!run.snapshot.tempPath.empty()) rest += ", --snapshot not written";
    return fail("interrupted after the render was complete: \"" + run.jobs[0].outputPath + "\" is written" + rest,
                kExitInterrupted);
}

int runRender(const RenderOptions& options, RenderRun& run)
{
    std::string error;
    const std::string pluginPath = options.pluginPath.empty() ? defaultPluginPath()
                                                              : options.pluginPath;
    if (!loadPlugin(pluginPath, run, error)) return fail(error);

    Failure failure;
    const bool listing = options.listPresets || options.listParams;
    if (isStandardStream(options.outputPath)) gText = stderr;
    if (!listing && !prepareJobs(options, run, failure)) return fail(failure);
    const int showRate = run.jobs.empty() ? options.signalRate : run.jobs[0].sampleRate;
    dispatchRecord(run.effect, kVstSetSampleRate, 0, 0, nullptr, static_cast<float>(showRate));
    dispatchRecord(run.effect, kVstSetBlockSize, 0, options.blockFrames);
    if (!resolveSettings(options, run, failure)) return fail(failure);
    if (listing) {
        // --save-chunk saves the state the listing shows.
        if (!options.saveChunkPath.empty()) {
            if (!checkDistinctFiles(options, run.jobs, error)) return fail(error, kExitUsage);
            if (!checkOutputs(options, run.jobs, error)) return fail(error);
            if (options.dryRun) {
                std::printf("would save the state chunk to %s\n", options.saveChunkPath.c_str());
                return 0;
            }
            beginWritingPhase();
            if (!startSavedChunk(options, run, error) || !commitPendingFile(run.chunk, error)) return fail(error);
        }
        if (options.listPresets) {
            int category = -1;
            if (!options.presetCategory.empty() && !findPresetCategory(options.presetCategory, category, error))
                return fail(error, kExitUsage);
            printPresetList(run.effect, category, stdout);
        }
        if (options.listParams) printParamTable(run.effect, stdout);
        return 0;
    }
    if (!checkDistinctFiles(options, run.jobs, error)) return fail(error, kExitUsage);
    if (!checkOutputs(options, run.jobs, error)) return fail(error);
    if (!options.quiet) printSetup(options, run.effect);
    if (options.dryRun) {
        printDryRun(options, run);
        return 0;
    }
    std::fflush(gText);
    beginWritingPhase();
    if (!prepareOutputs(options, run, error)) return fail(error);

    const bool batch = run.jobs.size() > 1;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = workersWithinFileLimit(
        std::min<int>(options.jobs > 0 ? options.jobs : cores, static_cast<int>(run.jobs.size())));
    ProgressBar progress;
    progress.enabled = !options.quiet && isatty(STDERR_FILENO);
    progress.files = static_cast<int>(run.jobs.size());
    progress.sampleRate = run.jobs[0].sampleRate;
    for (const RenderJob& job : run.jobs) progress.totalFrames += jobFrames(job);
    progress.started = std::chrono::steady_clock::now();
    const auto started = std::chrono::steady_clock::now();
    renderJobs(run.module, run.settings, run.jobs, workers, gStopRequested, progress);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    finishProgress(progress);

    const bool stopped = gStopRequested.load();
    int failed = 0;
    for (const RenderJob& job : run.jobs) {
        warnIfCutShort(job);
        if (job.written || job.status == RenderStatus::Interrupted) continue;
        ++failed;
        if (!stopped) fail(jobFailureText(job, !batch)); // a stop's own failures are not news
    }
    if (stopped) return reportInterrupt(run);
    if (failed == static_cast<int>(run.jobs.size())) return kExitFailure;
    // The audio is in place from here on: a failure says so.
    const std::string kept = batch ? "; the rendered files are written"
                                   : "; the audio \"" + run.jobs[0].outputPath + "\" is written";
    if (!run.chunk.tempPath.empty() && !commitPendingFile(run.chunk, error)) return fail(error + kept);
    if (!run.snapshot.tempPath.empty() && !writeRenderSnapshot(run.settings, run.jobs[0], run.snapshot, error))
        return fail(error + kept);
    if (batch) printBatchReport(run, workers, seconds);
    else printJobReport(options, run, run.jobs[0]);
    return failed > 0 ? kExitFailure : 0;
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
    if (options.version) {
        std::printf("orvaneeq-render, OrvaneEQ %s\n", kPluginVersion);
        return 0;
    }
    installStopSignals();
    RenderRun run;
    const int code = runRender(options, run);
    closeRun(run);
    return code;
}
