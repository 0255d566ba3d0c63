#include "editor/editor_paint.h"

#include "dsp/analyzer.h"
#include "editor/editor_state.h"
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

    const FramePaint p{g, frame, curves, editor};
    paintBackground(p);
    paintHeader(p);
    paintGraph(p);
    paintLowerPanels(p);
    if (editor.vaultOpen) paintVault(p);
    if (frame.shieldTripped) paintShieldOverlay(p);
}

} // namespace orvane
