// Rendering files in parallel: one job per input, one plug-in instance per
// job, all made from the one loaded module and set up the same way, so that
// each file's output is exactly what a render of it alone gives.
//
//   main thread: progress bar ──── reads framesDone, filesDone
//   worker 1..N: next job ── new instance ── settings ── renderBlocks ── commit
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "plugin_host/plugin_loader.h"
#include "render/audio_files.h"
#include "render/pending_file.h"
#include "render/render_loop.h"
#include "render/render_options.h"
#include "render/render_report.h"
#include "render/test_signal.h"

namespace orvane {

// What every instance gets, in this order: the program (or the chunk, which
// holds its own), then the parameter assignments. Checked once beforehand.
struct InstanceSettings {
    int presetIndex = -1;   // -1: none
    std::string chunkText;  // empty: none
    std::vector<ParamAssignment> assignments;
    int blockFrames = kDefaultBlockFrames;
};

// The host callback of every instance: the tool answers no host request.
intptr_t renderHostCallback(VstEffectRecord*, int32_t, int32_t, intptr_t, void*, float);

enum class SettingsResult { Applied, ChunkRefused, AssignmentRefused };

// Applies the settings to a fresh instance; anything but Applied comes with
// a one-line reason in `error`.
SettingsResult applyInstanceSettings(VstEffectRecord* effect, const InstanceSettings& settings,
                                     std::string& error);

struct RenderJob {
    std::string inputPath;  // empty: the generated test signal
    std::string outputPath;
    int format = 0;         // libsndfile major | subtype of the output
    OutputStart start;      // dither, and whether an RF64 output may end as a WAV
    int sampleRate = 0;
    InputFile input;
    TestSignal signal;
    OutputFile writer;
    PendingFile output;
    RenderStatus status = RenderStatus::Done;
    std::string error;      // a failure outside the render loop
    bool written = false;   // the output is in place under its own name
    RenderResult result;
};

// At most `workers`, and no more than the descriptors this process may still
// open allow (the soft limit raised to the hard one first): each worker holds
// an input and an output, and its instance may read a file. At least one.
int workersWithinFileLimit(int workers);

// The frames a job reads: the file's or the test signal's.
int64_t jobFrames(const RenderJob& job);

// Creates the job's pending output file and starts the sound file in it.
bool startJobOutput(RenderJob& job, std::string& error);

// Renders every job, `workers` at a time, each into its pending output, and
// renames each output into place as soon as its render is complete. A job
// whose input is closed or whose output is not started yet gets them when
// its turn comes, and gives them up when it is done. The calling thread
// shows `progress` meanwhile. A job that fails leaves its pending file for
// the caller to discard.
void renderJobs(const PluginModule& module, const InstanceSettings& settings, std::vector<RenderJob>& jobs,
                int workers, const std::atomic<bool>& stop, ProgressBar& progress);

} // namespace orvane
