/*
 * Replays a job through a fresh plug-in instance with its editor open, then paints the editor into
 * a bitmap and writes that as a PNG to the pending file. The variable ok carries the first failure
 * through the steps: later ones are skipped, while the cleanup at the end still runs. The pending
 * file is committed only after the PNG was written in full.
 */
#include "render/render_snapshot.h"

#include <cerrno>
#include <cstring>

#include "draw/cairo/cairo_canvas.h"
#include "editor/widgets.h"
#include "plugin/plugin_instance.h"
#include "plugin_host/record_session.h"
#include "snapshot/editor_picture.h"

namespace orvane {

bool writeRenderSnapshot(const InstanceSettings& settings, const RenderJob& job, PendingFile& picture,
                         std::string& error)
{
    PluginInstance* instance = createPluginInstance(nullptr);
    // Nothing else has been acquired yet, so this is the one early return; later failures go
    // through the cleanup below.
    if (!instance) {
        error = "out of memory for the editor picture";
        return false;
    }
    VstEffectRecord* effect = instance->effect;
    dispatchRecord(effect, kVstSetSampleRate, 0, 0, nullptr, static_cast<float>(job.sampleRate));
    dispatchRecord(effect, kVstSetBlockSize, 0, settings.blockFrames);
    bool ok = applyInstanceSettings(effect, settings, error) == SettingsResult::Applied;
    dispatchRecord(effect, kVstMainsChanged, 0, 1);

    InputFile input;
    TestSignal signal = makeTestSignal(job.sampleRate); // the job's, from its first frame again
    if (ok && !job.inputPath.empty()) ok = openInputFile(job.inputPath, input, error);
    int width = 0, height = 0;
    pictureSize(PictureState{}, width, height);
    CanvasBitmap* bitmap = ok ? createBitmap(width, height) : nullptr;
    // A null bitmap counts as out of memory only while ok holds, so an earlier error text is kept.
    if (ok && !bitmap) {
        error = "out of memory for the editor picture";
        ok = false;
    }
    if (ok) {
        // Both lambdas capture by reference, so signal and input must outlive the run below.
        AudioFeed feed = job.inputPath.empty()
            ? AudioFeed([&](float* l, float* r, int n) { return fillTestSignal(signal, l, r, n); })
            : AudioFeed([&](float* l, float* r, int n) { return readInputBlock(input, l, r, n); });
        ok = runWithEditorOpen(*instance, feed, jobFrames(job), settings.blockFrames, job.sampleRate, *bitmap);
        if (!ok) error = "cannot read " + job.inputPath + " again for the editor picture";
    }
    if (ok) {
        paintPicture(*instance, *bitmap);
        // Cleared so that a stale error code from an earlier call is not added to the message.
        errno = 0;
        if (!writeBitmapPngTo(*bitmap, picture.fd)) {
            error = "cannot write \"" + picture.finalPath + "\"" + (errno ? std::string(": ") + std::strerror(errno) : "");
            ok = false;
        } else {
            ok = commitPendingFile(picture, error);
        }
    }
    destroyBitmap(bitmap);
    closeInputFile(input);
    releaseEditorDrawing(instance->editor);
    dispatchRecord(effect, kVstClose);
    return ok;
}

} // namespace orvane
