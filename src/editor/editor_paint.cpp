#include "editor/editor_paint.h"

#include <algorithm>
#include <memory>

#include "dsp/analyzer.h"
#include "editor/chrome.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

// A layer's canvas and a bitmap under construction, given back when a C++
// exception leaves the painting (a processor fault skips them: what it
// leaves behind is leaked, never used).
struct LayerCanvasCloser {
    void operator()(Canvas* g) const { closeLayerCanvas(g); }
};
using LayerCanvas = std::unique_ptr<Canvas, LayerCanvasCloser>;
struct BitmapDestroyer {
    void operator()(CanvasBitmap* b) const { destroyBitmap(b); }
};
using OwnedBitmap = std::unique_ptr<CanvasBitmap, BitmapDestroyer>;

void scaleToClient(Canvas& g, int width, int height)
{
    setWorldScale(g, float(width) / float(kDesignWidth), float(height) / float(kDesignHeight));
}

// A layer of the client size, painted once by `paint`; null when there is
// no memory for it (the frame then paints the layer's content itself).
template <class Paint>
CanvasBitmap* makeLayer(int width, int height, Paint paint)
{
    OwnedBitmap layer(createBitmap(width, height));
    if (!layer) return nullptr;
    LayerCanvas g(openLayerCanvas(*layer));
    if (!g) return nullptr;
    scaleToClient(*g, width, height);
    paint(*g);
    g.reset();
    return layer.release();
}

bool sizeIs(const CanvasBitmap* bitmap, int width, int height)
{
    return bitmap && bitmapWidth(*bitmap) == width && bitmapHeight(*bitmap) == height;
}

// Puts a completed layer in the place of the one before. A fault while a
// layer is painted leaves the previous one in place, whole, and the next
// frame paints it again: no field ever names a layer that is half painted
// or already destroyed.
void replaceLayer(CanvasBitmap*& slot, CanvasBitmap* successor)
{
    CanvasBitmap* previous = slot;
    slot = successor;
    destroyBitmap(previous);
}

void prepareLayers(EditorState& editor, int width, int height)
{
    if (sizeIs(editor.staticLayer, width, height) && sizeIs(editor.plotOverlay, width, height)) return;
    CanvasBitmap* overlay = makeLayer(width, height, [](Canvas& g) { paintPlotOverlay(g); });
    replaceLayer(editor.plotOverlay, overlay);
    CanvasBitmap* layer = makeLayer(width, height, [&](Canvas& g) { paintStaticLayer(g, editor); });
    replaceLayer(editor.staticLayer, layer);
}

// The chrome of this frame: the one painted before when its inputs are the
// same, else brought up to date in parts or painted anew into a transparent
// layer. The key names what the layer in place was painted for, so it
// changes with the layer.
void prepareChrome(EditorState& editor, const ChromeInputs& inputs, int width, int height)
{
    if (sizeIs(editor.chromeLayer, width, height) && editor.chromeKey && *editor.chromeKey == inputs) return;
    auto key = std::make_shared<ChromeInputs>(inputs);
    if (sizeIs(editor.chromeLayer, width, height) && editor.chromeKey
        && chromeChangesInParts(*editor.chromeKey, inputs)) {
        // Only the parts that changed are painted again, in place. While
        // they are, the layer names no inputs: a fault in between leaves a
        // layer that the next frame paints anew.
        if (LayerCanvas g{openLayerCanvas(*editor.chromeLayer)}) {
            const std::shared_ptr<ChromeInputs> before = std::move(editor.chromeKey);
            scaleToClient(*g, width, height);
            repaintChangedParts(*g, *before, inputs);
            g.reset();
            editor.chromeKey = std::move(key);
            return;
        }
    }
    CanvasBitmap* layer = makeLayer(width, height, [&](Canvas& g) { paintChrome(g, inputs); });
    editor.chromeKey = layer ? std::move(key) : nullptr;
    replaceLayer(editor.chromeLayer, layer);
}

// The static layer, the chrome over it in its regions, then the plot's glow
// and grid.
void paintBackdrop(Canvas& g, EditorState& editor, const ChromeInputs& chrome, int glowLevel)
{
    if (editor.staticLayer) copyBitmap(g, *editor.staticLayer);
    else paintStaticLayer(g, editor);
    if (editor.chromeLayer) {
        for (const RectF& region : kChromeRegions) {
            pushClip(g, region);
            drawBitmap(g, *editor.chromeLayer, {0.0f, 0.0f, float(kDesignWidth), float(kDesignHeight)});
            popClip(g);
        }
    } else {
        paintChrome(g, chrome);
    }
    paintPlotUnderlay(g, editor, glowLevel);
}

// The most recent backdrop of this glow (the glow often swings between two
// levels) but of a chrome that differs in some parts (host automation moving
// a parameter, the pointer moving over a button): those parts of it are
// painted again in place, from the static layer and the chrome layer, and
// the frame starts from it (true). While it changes it names no chrome, so a
// fault in between leaves it unused.
bool updateRecentBackdrop(Canvas& g, EditorState& editor, const ChromeInputs& chrome, int glowLevel, int width,
                          int height)
{
    for (int i = 1; i < kBackdropCount; ++i) {
        const Backdrop& b = editor.backdrops[i];
        if (editor.backdrops[0].glowLevel != glowLevel && b.glowLevel == glowLevel && b.chrome
            && sizeIs(b.bitmap, width, height)) {
            std::rotate(editor.backdrops, editor.backdrops + i, editor.backdrops + i + 1);
            break;
        }
    }
    Backdrop& recent = editor.backdrops[0];
    if (!sizeIs(recent.bitmap, width, height) || recent.glowLevel != glowLevel || !recent.chrome
        || !editor.staticLayer || !editor.chromeLayer || !editor.chromeKey || *editor.chromeKey != chrome
        || !chromeChangesInParts(*recent.chrome, chrome))
        return false;
    LayerCanvas layer(openLayerCanvas(*recent.bitmap));
    if (!layer) return false;
    const std::shared_ptr<ChromeInputs> before = std::move(recent.chrome);
    scaleToClient(*layer, width, height);
    for (int part = 0; part < kChromePartCount; ++part) {
        if (chromePartSame(*before, chrome, part)) continue;
        const RectF r = chromePartRect(part);
        copyBitmapRect(*layer, *editor.staticLayer, r);
        pushClip(*layer, r);
        drawBitmap(*layer, *editor.chromeLayer, {0.0f, 0.0f, float(kDesignWidth), float(kDesignHeight)});
        popClip(*layer);
    }
    layer.reset();
    recent.chrome = editor.chromeKey;
    copyBitmap(g, *recent.bitmap);
    return true;
}

// Starts the frame from a kept backdrop when one was painted for the same
// chrome and glow, or from one of the same glow whose chrome is brought up to
// date in parts. A backdrop is kept only once the glow stayed the same from
// one frame to the next, so frames of a changing glow cost no more than
// painting it would; a changing chrome (a drag, host automation) is cheap to
// follow in parts.
void startFromBackdrop(Canvas& g, EditorState& editor, const ChromeInputs& chrome, int glowLevel, int width,
                       int height)
{
    for (Backdrop& b : editor.backdrops) {
        if (sizeIs(b.bitmap, width, height) && b.glowLevel == glowLevel && b.chrome && *b.chrome == chrome) {
            std::swap(b, editor.backdrops[0]);
            copyBitmap(g, *editor.backdrops[0].bitmap);
            return;
        }
    }
    if (updateRecentBackdrop(g, editor, chrome, glowLevel, width, height)) return;
    const bool steady = glowLevel == editor.lastGlowLevel && editor.staticLayer && editor.chromeLayer;
    if (!steady) {
        paintBackdrop(g, editor, chrome, glowLevel);
        return;
    }
    // The least recently used one makes way, and is painted anew.
    std::rotate(editor.backdrops, editor.backdrops + kBackdropCount - 1, editor.backdrops + kBackdropCount);
    // It is painted over in place; until it is complete it names no chrome,
    // so a fault in between leaves a picture that no frame takes.
    Backdrop& fresh = editor.backdrops[0];
    fresh.chrome.reset();
    if (!sizeIs(fresh.bitmap, width, height)) replaceLayer(fresh.bitmap, createBitmap(width, height));
    LayerCanvas layer(fresh.bitmap ? openLayerCanvas(*fresh.bitmap) : nullptr);
    if (!layer) {
        paintBackdrop(g, editor, chrome, glowLevel);
        return;
    }
    scaleToClient(*layer, width, height);
    paintBackdrop(*layer, editor, chrome, glowLevel);
    layer.reset();
    fresh.chrome = editor.chromeKey;
    fresh.glowLevel = glowLevel;
    copyBitmap(g, *fresh.bitmap);
}

} // namespace

bool pointerIn(const EditorState& editor, DesignRect r)
{
    return editor.lastPointer.x >= 0 && contains(r, editor.lastPointer.x, editor.lastPointer.y);
}

void paintEditorFrame(PluginInstance& instance, Canvas& g, int clientWidth, int clientHeight)
{
    if (clientWidth < 1 || clientHeight < 1) return;
    setWorldScale(g, float(clientWidth) / float(kDesignWidth), float(clientHeight) / float(kDesignHeight));
    EditorState& editor = instance.editor;
    const FrameSnapshot frame = takeFrameSnapshot(instance);
    ResponseCurves curves;
    computeResponseCurves(frame, editor.selectedBand, curves);
    // A frozen analyzer keeps its last spectra while no signal flows.
    if (frame.signalPresent && frame.settings.analyzerMode != kAnalyzerOff)
        computeSpectrum(instance.engine.rings, instance.engine.spectrum, frame.sampleRate, editor.spectrumPre,
                        editor.spectrumPost, editor.spectrumMid, editor.spectrumSide);

    prepareLayers(editor, clientWidth, clientHeight);
    const ChromeInputs chrome = chromeInputsOf(frame, editor);
    prepareChrome(editor, chrome, clientWidth, clientHeight);
    const int glowLevel = plotGlowLevel(editor);
    startFromBackdrop(g, editor, chrome, glowLevel, clientWidth, clientHeight);
    editor.lastGlowLevel = glowLevel;

    const FramePaint p{g, frame, curves, editor};
    paintGraph(p);
    paintOutputTitle(g, frame.settings.autoGain != 0, frame.autoGainDb);
    if (editor.vaultOpen) paintVault(p);
    if (frame.shieldTripped) paintShieldOverlay(p);
}

void paintStaticLayer(Canvas& g, EditorState& editor)
{
    paintBackground(g);
    paintWordmark(g, {20.0f, 11.5f});
    TextStyle subtitle;
    subtitle.font = uiFont(7.8f, true);
    subtitle.colour = 0xFF868A91;
    drawTextAt(g, "M/S PARAMETRIC & DYNAMIC EQUALIZER", {20.0f, 30.5f}, subtitle);
    drawPanelBody(g, kGraphPanel);
    paintPlotBackdrop(g);
    paintLowerPanelBodies(g, editor.knobCache);
}

} // namespace orvane
