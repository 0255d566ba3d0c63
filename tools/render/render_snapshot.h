// orvaneeq-render --snapshot: the editor as it stands after a render, as a
// PNG. The plug-in built into the tool gets the render's settings and the
// same audio in the same blocks, with the editor painting through the last
// half second, so the picture shows the curves of the settings and the
// spectra and meters of the end of the render.
#pragma once

#include <string>

#include "render/pending_file.h"
#include "render/render_jobs.h"

namespace orvane {

// Paints the picture for a finished job into the pending file and commits it.
// False with a one-line reason in `error`.
bool writeRenderSnapshot(const InstanceSettings& settings, const RenderJob& job, PendingFile& picture,
                         std::string& error);

} // namespace orvane
