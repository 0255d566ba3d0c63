#include "editor/editor_paint.h"

#include "dsp/analyzer.h"
#include "editor/editor_state.h"
#include "editor/widgets.h"
#include "plugin/plugin_instance.h"

namespace orvane {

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

    CanvasBitmap* layer = editor.staticLayer;
    if (!layer || bitmapWidth(*layer) != clientWidth || bitmapHeight(*layer) != clientHeight) {
        destroyBitmap(layer);
        layer = editor.staticLayer = createBitmap(clientWidth, clientHeight);
        if (layer) {
            Canvas* lg = openLayerCanvas(*layer);
            setWorldScale(*lg, float(clientWidth) / float(kDesignWidth), float(clientHeight) / float(kDesignHeight));
            paintStaticLayer(*lg, editor);
            closeLayerCanvas(lg);
        }
    }
    if (layer) drawBitmap(g, *layer, {0.0f, 0.0f, float(kDesignWidth), float(kDesignHeight)});
    else paintStaticLayer(g, editor);

    const FramePaint p{g, frame, curves, editor};
    paintHeader(p);
    paintGraph(p);
    paintLowerPanels(p);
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
