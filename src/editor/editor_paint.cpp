#include "editor/editor_paint.h"

#include "dsp/analyzer.h"
#include "editor/chrome.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

// A layer of the client size, painted once by `paint`; null when there is
// no memory for it (the frame then paints the layer's content itself).
template <class Paint>
CanvasBitmap* makeLayer(int width, int height, Paint paint)
{
    CanvasBitmap* layer = createBitmap(width, height);
    if (!layer) return nullptr;
    Canvas* g = openLayerCanvas(*layer);
    setWorldScale(*g, float(width) / float(kDesignWidth), float(height) / float(kDesignHeight));
    paint(*g);
    closeLayerCanvas(g);
    return layer;
}

void prepareLayers(EditorState& editor, int width, int height)
{
    const CanvasBitmap* layer = editor.staticLayer;
    if (layer && bitmapWidth(*layer) == width && bitmapHeight(*layer) == height) return;
    destroyBitmap(editor.staticLayer);
    destroyBitmap(editor.plotOverlay);
    editor.staticLayer = makeLayer(width, height, [&](Canvas& g) { paintStaticLayer(g, editor); });
    editor.plotOverlay = makeLayer(width, height, [](Canvas& g) { paintPlotOverlay(g); });
}

// The chrome of this frame: the one painted before when its inputs are the
// same, else painted anew into a transparent layer.
void prepareChrome(EditorState& editor, const ChromeInputs& inputs, int width, int height)
{
    const CanvasBitmap* layer = editor.chromeLayer;
    if (layer && bitmapWidth(*layer) == width && bitmapHeight(*layer) == height && editor.chromeKey
        && *editor.chromeKey == inputs)
        return;
    destroyBitmap(editor.chromeLayer);
    editor.chromeLayer = makeLayer(width, height, [&](Canvas& g) { paintChrome(g, inputs); });
    editor.chromeKey = editor.chromeLayer ? std::make_shared<ChromeInputs>(inputs) : nullptr;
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
    if (editor.staticLayer) copyBitmap(g, *editor.staticLayer);
    else paintStaticLayer(g, editor);

    const ChromeInputs chrome = chromeInputsOf(frame, editor);
    prepareChrome(editor, chrome, clientWidth, clientHeight);
    if (editor.chromeLayer) {
        for (const RectF& region : kChromeRegions) {
            pushClip(g, region);
            drawBitmap(g, *editor.chromeLayer, {0.0f, 0.0f, float(kDesignWidth), float(kDesignHeight)});
            popClip(g);
        }
    } else {
        paintChrome(g, chrome);
    }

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
