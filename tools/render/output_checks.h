// The checks of a render's outputs made before any work: where each goes,
// that none is written twice or over a file the run reads, and what may be
// done to a file already there. Each answers false with a one-line reason.
#pragma once

#include <string>
#include <vector>

#include "render/render_jobs.h"
#include "render/render_options.h"

namespace orvane {

// Standard output takes the audio of one render, in the container --type
// names: to a file any of them, to a pipe only FLAC (libsndfile writes the
// others' headers last, which a pipe cannot take back), never to a terminal.
bool checkStandardOutput(const RenderOptions& options, std::string& error);

// No file is written twice and none that is read (an input, the chunk) is
// written over, whatever the spelling: "./a.wav", "o/../a.wav" and a hard
// link are all a.wav. Names too long for the file system are refused too.
bool checkDistinctFiles(const RenderOptions& options, const std::vector<RenderJob>& jobs, std::string& error);

// Every output may be written where it goes, under --no-clobber and --force.
bool checkOutputs(const RenderOptions& options, const std::vector<RenderJob>& jobs, std::string& error);

} // namespace orvane
