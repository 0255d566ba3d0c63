// Pictures of the editor without a window: an instance of the plug-in built
// in this process, its editor state set as asked, and frames painted with the
// Cairo backend into a bitmap. Used by orvaneeq-snapshot and by
// orvaneeq-render --snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "draw/canvas.h"
#include "editor/editor_state.h"

namespace orvane {

struct PluginInstance;

struct PictureState {
    int selectedBand = 0;     // 0..7
    bool vaultOpen = false;
    int vaultCategory = -1;   // 0..9, or -1 for the current program's
    bool shieldTripped = false;
    bool compact = false;
    int width = 0;            // client size; 0: the editor's own size
    int height = 0;
    DesignPoint pointer;      // hover position; x < 0 for none
};

// Applies the editor side of the state to the instance.
void applyPictureState(PluginInstance& instance, const PictureState& state);

// The client size the state asks for.
void pictureSize(const PictureState& state, int& width, int& height);

// Paints one whole frame into `bitmap` (of the picture's size).
void paintPicture(PluginInstance& instance, CanvasBitmap& bitmap);

// Reads the next frames of the source into left and right; answers how many
// (0 at its end, -1 on a read error).
using AudioFeed = std::function<int(float* left, float* right, int frames)>;

// Runs `totalFrames` of the feed through the instance's record in blocks of
// `blockFrames`, and paints a frame every 20 ms of audio during the last half
// second, as an open editor would while the audio plays. False on a read error.
bool runWithEditorOpen(PluginInstance& instance, const AudioFeed& feed, int64_t totalFrames,
                       int blockFrames, double sampleRate, CanvasBitmap& bitmap);

// Writes the bitmap's pixels as raw 32-bit BGRA rows, top-down, after an
// 8-byte header of width and height (little-endian 32-bit), to an open file
// descriptor. False on a failed write.
bool writeRawFrameTo(const CanvasBitmap& bitmap, int fd);

} // namespace orvane
