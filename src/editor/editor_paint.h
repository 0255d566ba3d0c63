// Painting one whole editor frame into a canvas: each frame is a function of
// the instance's settings, the editor state and the engine's readouts.
// Window thread.
#pragma once

#include <map>

#include "draw/canvas.h"
#include "editor/frame_snapshot.h"

namespace orvane {

struct PluginInstance;
struct EditorState;

// Scales the canvas to the client size, takes the frame's snapshot, refreshes
// the analyzer spectra while signal is present, and draws every layer.
// Draws nothing when the client size is empty.
void paintEditorFrame(PluginInstance& instance, Canvas& g, int clientWidth, int clientHeight);

// What the layers below read.
struct FramePaint {
    Canvas& g;
    const FrameSnapshot& frame;
    const ResponseCurves& curves;
    EditorState& editor;
};

// What no state changes, painted once per client size into the static layer
// and copied into every frame: the window background and header band, the
// wordmark and subtitle, the panel bodies, the plot's backdrop and soft
// glows, the knobs' bezels, scales, bodies and tracks.
void paintStaticLayer(Canvas& g, EditorState& editor);
void paintBackground(Canvas& g);
void paintPlotBackdrop(Canvas& g);
// The arcs and the grid over the signal glow: painted once per client size
// into a transparent layer that each frame draws in their place.
void paintPlotOverlay(Canvas& g);
void paintLowerPanelBodies(Canvas& g, std::map<unsigned, CanvasBitmap*>& knobCache);

// The strength of the plot's signal glow, 0 (none) to 16, from the analyzer's
// latest spectrum.
int plotGlowLevel(const EditorState& editor);
// The glow and, over it, the arcs and the grid: the top of a frame's
// backdrop, painted over the static layer and the chrome.
void paintPlotUnderlay(Canvas& g, const EditorState& editor, int glowLevel);

// The frame's layers above the backdrop, in painting order.
void paintGraph(const FramePaint& p);
void paintOutputTitle(Canvas& g, bool autoGain, float autoGainDb);
void paintVault(const FramePaint& p);
void paintShieldOverlay(const FramePaint& p);

// The stroked-path wordmark "ORVANE" + "EQ" at the header's origin.
void paintWordmark(Canvas& g, PointF origin);

// Hover of a button without its own hover flag: the last pointer position
// lies in its rectangle.
bool pointerIn(const EditorState& editor, DesignRect r);

} // namespace orvane
