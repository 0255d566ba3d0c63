/*
 * Checks a render's output destinations against its options and job list, and puts the first
 * problem found in `error`. checkStandardOutput judges whether "-" can be written at all,
 * checkDistinctFiles looks for files that would be both read and written or written twice, and
 * checkOutputs applies the overwrite options to each named target. They only inspect paths and
 * descriptors, so the answers hold for the moment of the call.
 */
#include "render/output_checks.h"

#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

#include "render/file_identity.h"
#include "render/pending_file.h"

namespace orvane {

bool checkStandardOutput(const RenderOptions& options, std::string& error)
{
    struct stat st;
    // The first matching reason wins. WAV and AIFF headers need their sizes filled in at the end,
    // which a pipe cannot seek back for; standard output redirected to a regular file takes any
    // container.
    if (options.inputPaths.size() > 1) error = "-o - takes one render, not a batch";
    else if (options.type.empty()) error = "-o - wants the container with --type (flac to a pipe)";
    else if (isatty(STDOUT_FILENO)) error = "-o -: standard output is a terminal, not a sound file";
    else if (fstat(STDOUT_FILENO, &st) == 0 && !S_ISREG(st.st_mode) && options.type != "flac")
        error = "-o -: standard output is a pipe, and of these containers only FLAC can be written to one";
    else
        return true;
    return false;
}

bool checkDistinctFiles(const RenderOptions& options, const std::vector<RenderJob>& jobs, std::string& error)
{
    // Every file the run reads: the inputs and the chunk.
    std::vector<std::string> reads = options.inputPaths;
    if (!options.chunkPath.empty()) reads.push_back(options.chunkPath);
    for (const std::string* written : {&options.saveChunkPath, &options.snapshotPath})
        if (!written->empty() && !checkFileName(*written, error)) return false;
    // Redirected standard output has no path to give sameFile, so its descriptor's device and
    // inode are compared with each input. Looking at the first job is enough, because
    // checkStandardOutput refuses "-" for a batch.
    struct stat out1;
    if (fstat(STDOUT_FILENO, &out1) == 0 && S_ISREG(out1.st_mode) && !jobs.empty()
        && isStandardStream(jobs[0].outputPath))
        for (const std::string& in : reads) {
            struct stat st;
            // A "-" among the inputs is skipped, since stat would look for a file of that name.
            if (!isStandardStream(in) && stat(in.c_str(), &st) == 0 && st.st_dev == out1.st_dev && st.st_ino == out1.st_ino) {
                error = "standard output is the input \"" + in + "\"";
                return false;
            }
        }
    for (size_t i = 0; i < jobs.size(); ++i) {
        const std::string& out = jobs[i].outputPath;
        if (isStandardStream(out)) continue;
        for (const std::string& in : reads)
            if (sameFile(out, in)) {
                error = "the output \"" + out + "\" is the input \"" + in + "\"";
                return false;
            }
        // Comparing only with earlier jobs meets each pair once; inputs a/x.wav and b/x.wav that
        // share one output path are caught here.
        for (size_t k = 0; k < i; ++k)
            if (sameFile(out, jobs[k].outputPath)) {
                error = "\"" + jobs[k].inputPath + "\" and \"" + jobs[i].inputPath
                    + "\" would both be written to \"" + out + "\"";
                return false;
            }
        if (!options.saveChunkPath.empty() && sameFile(options.saveChunkPath, out)) {
            error = "--save-chunk and the output name the same file \"" + out + "\"";
            return false;
        }
    }
    for (const std::string& in : reads)
        if (!options.saveChunkPath.empty() && sameFile(options.saveChunkPath, in)) {
            error = "--save-chunk names the input \"" + in + "\"";
            return false;
        }
    if (!options.snapshotPath.empty()) {
        const std::string& picture = options.snapshotPath;
        // The picture is compared with everything else the run touches, including the saved chunk;
        // that pair is tested nowhere else.
        std::vector<std::string> others = reads;
        for (const RenderJob& job : jobs) others.push_back(job.outputPath);
        if (!options.saveChunkPath.empty()) others.push_back(options.saveChunkPath);
        for (const std::string& other : others)
            if (sameFile(picture, other)) {
                error = "--snapshot names \"" + other + "\", which this render reads or writes";
                return false;
            }
    }
    return true;
}

bool checkOutputs(const RenderOptions& options, const std::vector<RenderJob>& jobs, std::string& error)
{
    // One policy covers the renders and both side files; standard output is left out because it is
    // not a path to create or replace.
    OutputPolicy policy;
    policy.noClobber = options.noClobber;
    policy.force = options.force;
    for (const RenderJob& job : jobs)
        if (!isStandardStream(job.outputPath) && !checkOutputTarget(job.outputPath, policy, error))
            return false;
    for (const std::string* path : {&options.saveChunkPath, &options.snapshotPath})
        if (!path->empty() && !checkOutputTarget(*path, policy, error)) return false;
    return true;
}

} // namespace orvane
