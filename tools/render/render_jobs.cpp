/*
 * Renders a list of jobs on several threads, with a plug-in instance for each job. renderJobs
 * starts the workers, which draw job indices from a shared counter, while the calling thread only
 * refreshes the progress display. A worker opens the input and output if they are not open yet,
 * applies the settings, renders, and commits the output if nothing failed. Results and errors stay
 * in the RenderJob, which one worker alone touches during the run. workersWithinFileLimit trims
 * the number of workers to the descriptors the process may open.
 */
#include "render/render_jobs.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <sys/resource.h>
#include <mutex>
#include <thread>

#include "plugin_host/record_session.h"
#include "render/param_assign.h"
#include "render/preset_select.h"

namespace orvane {

namespace {

// Renders one job with an instance of its own. Worker thread.
void renderJob(const PluginModule& module, const InstanceSettings& settings, RenderJob& job,
               const std::atomic<bool>& stop, std::atomic<int64_t>& framesDone)
{
    // An empty path means a generated signal, and an input that is already open is used as it is.
    if (!job.inputPath.empty() && !job.input.handle && !openInputFile(job.inputPath, job.input, job.error))
        return;
    if (job.output.fd < 0 && !startJobOutput(job, job.error)) return;
    VstEffectRecord* effect = module.vstPluginMain(renderHostCallback);
    // Checked before the first dispatch, so a missing or foreign record is never called into.
    if (!effect || effect->magic != kVstMagic || !effect->processReplacing) {
        job.error = "the plug-in gave no usable instance for \"" + job.inputPath + "\"";
        return;
    }
    // Rate and block size are set before the settings are applied and before processing is
    // switched on.
    dispatchRecord(effect, kVstOpen);
    dispatchRecord(effect, kVstSetSampleRate, 0, 0, nullptr, static_cast<float>(job.sampleRate));
    dispatchRecord(effect, kVstSetBlockSize, 0, settings.blockFrames);
    if (applyInstanceSettings(effect, settings, job.error) == SettingsResult::Applied) {
        AudioSource source;
        if (job.inputPath.empty()) source.signal = &job.signal;
        else source.file = &job.input;
        dispatchRecord(effect, kVstMainsChanged, 0, 1);
        job.status = renderBlocks(effect, source, job.writer, settings.blockFrames, stop, framesDone,
                                  job.result);
        // The message is taken from the handle now, because the input is closed below.
        if (job.status == RenderStatus::ReadFailed && job.input.handle)
            job.error = "cannot read \"" + job.inputPath + "\": " + sf_strerror(job.input.handle);
        dispatchRecord(effect, kVstMainsChanged, 0, 0);
    }
    // Reached when the settings were refused too, so an instance that was opened is closed either
    // way.
    dispatchRecord(effect, kVstClose);
    closeInputFile(job.input);
    job.input.interleaved = {};
    // A failed or stopped render ends without a commit, so a named output never replaces the file
    // at its path.
    if (!job.error.empty() || job.status != RenderStatus::Done) return;
    // The audio file is finished before the commit syncs and renames it; if finishing fails, there
    // is no rename.
    job.written = closeOutputFile(job.writer, job.error) && commitPendingFile(job.output, job.error);
    job.writer.interleaved = {};
}

} // namespace

// Answers 0 to whatever a plug-in asks. It keeps no state, so the workers' instances can call it
// at the same time.
intptr_t renderHostCallback(VstEffectRecord*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

// The order decides what wins: the preset first, then the chunk, then the typed assignments, the
// last of two for the same parameter prevailing. A negative preset index and an empty chunk mean
// none. A refusal stops at once and leaves the earlier steps applied.
SettingsResult applyInstanceSettings(VstEffectRecord* effect, const InstanceSettings& settings,
                                     std::string& error)
{
    if (settings.presetIndex >= 0) selectPreset(effect, settings.presetIndex);
    if (!settings.chunkText.empty() && !setChunkText(effect, settings.chunkText)) {
        error = "the plug-in refused the state chunk";
        return SettingsResult::ChunkRefused;
    }
    for (const ParamAssignment& assignment : settings.assignments)
        if (!applyAssignment(effect, assignment, error)) return SettingsResult::AssignmentRefused;
    return SettingsResult::Applied;
}

bool startJobOutput(RenderJob& job, std::string& error)
{
    const bool started = isStandardStream(job.outputPath) ? openStandardOutput(job.output, error)
                                                          : createPendingFile(job.outputPath, job.output, error);
    // The two openers already word a full reason, so only an error from openOutputFile gets the
    // path put in front.
    if (!started) return false;
    if (openOutputFile(job.output.fd, job.format, job.sampleRate, job.start, job.writer, error)) return true;
    error = "cannot write \"" + job.outputPath + "\": " + error;
    return false;
}

int workersWithinFileLimit(int workers)
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return workers;
    if (files.rlim_cur < files.rlim_max) { // the soft limit may be raised up to the hard one
        rlimit raised = files;
        // Capped at 65536, as the hard limit may be unlimited. A soft limit already above the cap
        // is left alone by the next test.
        raised.rlim_cur = std::min<rlim_t>(files.rlim_max, 1 << 16);
        if (raised.rlim_cur > files.rlim_cur && setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    // The count includes ".", ".." and the descriptor of the listing itself, so it errs on the
    // high side. Without /proc it stays 0.
    int open = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds)) ++open;
        closedir(fds);
    }
    constexpr int kPerWorker = 3, kReserve = 8;
    // With a limit of 1024 and 10 entries counted, 1006 are left, enough for 335 workers. Even
    // when nothing is left, one worker remains.
    const long room = static_cast<long>(files.rlim_cur) - open - kReserve;
    return std::max(1, std::min<int>(workers, static_cast<int>(room / kPerWorker)));
}

int64_t jobFrames(const RenderJob& job)
{
    return job.inputPath.empty() ? job.signal.totalFrames : job.input.frames;
}

void renderJobs(const PluginModule& module, const InstanceSettings& settings, std::vector<RenderJob>& jobs,
                int workers, const std::atomic<bool>& stop, ProgressBar& progress)
{
    std::atomic<size_t> next{0};
    std::atomic<int64_t> framesDone{0};
    std::atomic<int> filesDone{0};
    std::mutex mutex;
    std::condition_variable finished;
    // At least one worker even for an empty list; it finds no job and ends. After the threads
    // start, `running` is touched only under the mutex.
    int running = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
    std::vector<std::thread> threads;
    // Counts on a copy, since early workers may lower `running` while later ones are still being
    // started.
    for (int w = running; w > 0; --w)
        threads.emplace_back([&] {
            // fetch_add hands each index to a single worker, so the jobs need no lock.
            for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
                renderJob(module, settings, jobs[i], stop, framesDone);
                // Counts a job once it is over, failed ones included.
                filesDone.fetch_add(1);
            }
            std::lock_guard<std::mutex> lock(mutex);
            --running;
            finished.notify_one();
        });
    showProgress(progress, 0, 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            // Waiting releases the mutex so that workers can sign off. The timeout refreshes the
            // display about ten times a second even when no worker ends.
            finished.wait_for(lock, std::chrono::milliseconds(100));
            showProgress(progress, framesDone.load(), filesDone.load());
        }
    }
    // A worker that has lowered `running` may still be using the mutex and the condition, so the
    // threads are joined before these locals go away.
    for (std::thread& t : threads) t.join();
}

} // namespace orvane
