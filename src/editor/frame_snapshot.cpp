/*
 * Copies what a painted frame needs out of the live instance, and turns that copy into response
 * curves and a small integer summary of what is visible. takeFrameSnapshot holds the writers' lock
 * only while settings, values, rate and program are copied, then reads flags and readouts without
 * it and stores the summary in the editor. shownStateChanged builds the same kind of summary later
 * and compares the two, so a repaint is asked for only when a shown value has moved.
 * computeResponseCurves works on the snapshot alone and needs neither the instance nor the lock.
 */
#include "editor/frame_snapshot.h"

#include <algorithm>
#include <cmath>

#include "dsp/filter_design.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "plugin/writer_scope.h"

namespace orvane {

namespace {

// What the frame reads without the writers' lock: the editor's history, the
// flags other threads set and the audio thread's readouts.
void readUnlocked(PluginInstance& instance, FrameSnapshot& frame)
{
    frame.abShowsB = instance.history.abShowsB;
    frame.undoAvailable = !instance.history.undoStack.empty();
    frame.snapshotAvailable = instance.snapshotAvailable.load(std::memory_order_relaxed);
    frame.updateAvailable =
        instance.updateClient.updateState() == OrvaneUpdateShield::UpdateState::UpdateAvailable;
    frame.shieldTripped = instance.shieldTripped.load(std::memory_order_relaxed);
    frame.signalPresent = instance.signalPresent.load(std::memory_order_relaxed);
    const EngineReadouts& readouts = instance.engine.readouts;
    for (int b = 0; b < kBandCount; ++b)
        frame.dynGainDb[b] = readouts.dynGainDb[b].load(std::memory_order_relaxed);
    frame.peakOutL = readouts.peakOutL.load(std::memory_order_relaxed);
    frame.peakOutR = readouts.peakOutR.load(std::memory_order_relaxed);
    frame.autoGainDb = readouts.autoGainDb.load(std::memory_order_relaxed);
}

// A readout as far as it shows: dynamic gains to 0.05 dB (under a pixel of
// node travel), meters to 0.1 dB above their -60 dBFS floor, the auto gain
// to its 0.1 dB text. Readouts that keep creeping below that (a meter's
// decay in silence) cause no repaints.
int32_t shownDecibels(float db, float step)
{
    // Non-finite input becomes 0, because lround has no defined result for it. The clamp bounds
    // the quotient: at a step of 0.05 it stays within ±4000. A gain of 1.23 dB gives 24.6 and 1.24
    // dB gives 24.8; both round to 25 and count as the same picture.
    return std::isfinite(db) ? int32_t(std::lround(std::clamp(db, -200.0f, 200.0f) / step)) : 0;
}
int32_t shownMeter(float peak) { return shownDecibels(20.0f * std::log10(std::max(peak, 0.001f)), 0.1f); }

ShownState shownStateOf(const FrameSnapshot& frame)
{
    ShownState shown;
    // `painted` takes part in the comparison, so a stored state in which it is still false differs
    // from whatever is built here.
    shown.painted = true;
    shown.writeCount = frame.writeCount;
    shown.program = frame.program;
    const bool flags[] = {frame.abShowsB, frame.undoAvailable, frame.snapshotAvailable, frame.updateAvailable,
                          frame.shieldTripped, frame.signalPresent};
    // Flag i becomes bit i, so undo (1) and snapshot (2) together give 2 + 4 = 6. A new flag needs
    // a free bit in the byte; six are taken.
    for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i) shown.flags |= uint8_t(flags[i] ? 1u << i : 0u);
    static_assert(kShownReadouts == kBandCount + 3, "dynamic gains, two meters, the auto gain");
    for (int b = 0; b < kBandCount; ++b) shown.readouts[b] = shownDecibels(frame.dynGainDb[b], 0.05f);
    shown.readouts[kBandCount] = shownMeter(frame.peakOutL);
    shown.readouts[kBandCount + 1] = shownMeter(frame.peakOutR);
    shown.readouts[kBandCount + 2] = shownDecibels(frame.autoGainDb, 0.1f);
    return shown;
}

// Exact comparison is enough, since the readouts were already rounded to their visible steps.
bool operator==(const ShownState& a, const ShownState& b)
{
    return a.painted == b.painted && a.writeCount == b.writeCount && a.program == b.program && a.flags == b.flags
        && std::equal(a.readouts, a.readouts + kShownReadouts, b.readouts);
}

} // namespace

FrameSnapshot takeFrameSnapshot(PluginInstance& instance)
{
    FrameSnapshot frame;
    {
        WriterScope scope(instance);
        // Read under the same lock as the settings, so the count belongs to exactly this copy. A
        // write published afterwards raises the live count and shows up in shownStateChanged.
        frame.writeCount = instance.writeCount.load(std::memory_order_relaxed);
        frame.settings = instance.settings;
        for (int id = 0; id < kParamCount; ++id) frame.paramValues[id] = paramValue(instance, id);
        frame.sampleRate = engineSampleRate(instance.engine);
        frame.program = instance.currentProgram.load(std::memory_order_relaxed);
    }
    // Runs after the inner block has ended the writer scope, so writers do not wait for the
    // readouts.
    readUnlocked(instance, frame);
    // Derived from the copied frame, not from a second read of the instance. A readout that moves
    // after the copy therefore still counts as a change against what gets painted.
    instance.editor.shown = shownStateOf(frame);
    return frame;
}

bool shownStateChanged(PluginInstance& instance)
{
    // Settings, parameter values and sample rate keep their defaults here, because shownStateOf
    // does not look at them; the write count stands in for them. The stored state is left alone,
    // so a difference keeps being reported until a new snapshot is taken or the values return.
    FrameSnapshot now;
    now.writeCount = instance.writeCount.load(std::memory_order_relaxed);
    now.program = instance.currentProgram.load(std::memory_order_relaxed);
    readUnlocked(instance, now);
    return !(shownStateOf(now) == instance.editor.shown);
}

namespace {

// One band's response in dB at every curve point, 0 for a band that is off.
void bandCurve(const FrameSnapshot& frame, int band, double offsetDb, double* out)
{
    const EngineSettings& s = frame.settings;
    // The zeros are the result for both early returns below, an off band and a design without
    // sections: 0 dB adds nothing to the sums.
    std::fill(out, out + kCurvePoints, 0.0);
    if (!s.bands[band].on) return;
    // With natPhase set the band is designed at twice the engine rate, for example 96000 Hz for an
    // engine at 48000 Hz. The response call gets both rates.
    const double designRate = s.natPhase ? 2.0 * frame.sampleRate : frame.sampleRate;
    BiquadCoeffs sections[kMaxSections];
    const int count = designBand(s.bands[band], s.scale, offsetDb, designRate, s.tight != 0, sections);
    if (count == 0) return;
    for (int k = 0; k < kCurvePoints; ++k)
        out[k] = cascadeResponseDb(sections, count, curveFrequency(k), designRate, frame.sampleRate);
}

} // namespace

void computeResponseCurves(const FrameSnapshot& frame, int selectedBand, ResponseCurves& out)
{
    const EngineSettings& s = frame.settings;
    double withDynamics[kBandCount][kCurvePoints];
    double withoutDynamics[kBandCount][kCurvePoints];
    for (int b = 0; b < kBandCount; ++b) {
        bandCurve(frame, b, frame.dynGainDb[b], withDynamics[b]);
        // A second design is needed only while the band's dynamic gain is not exactly zero;
        // otherwise both curves are the same and a copy does.
        if (frame.dynGainDb[b] == 0.0f) std::copy_n(withDynamics[b], kCurvePoints, withoutDynamics[b]);
        else bandCurve(frame, b, 0.0, withoutDynamics[b]);
    }
    const int sel = std::clamp(selectedBand, 0, kBandCount - 1);
    out.selectedOn = s.bands[sel].on != 0;
    // The selected band's curve is not scaled by the mix, unlike the sums below.
    for (int k = 0; k < kCurvePoints; ++k) out.selected[k] = float(withDynamics[sel][k]);

    out.anyDynamic = out.anyMid = out.anySide = false;
    for (const BandSettings& b : s.bands) {
        if (!b.on) continue;
        // Tests the dynamics setting, not the momentary gain, so the static curve stays on show
        // while the dynamic gain rests at zero.
        out.anyDynamic = out.anyDynamic || std::fabs(b.dyn) > 0.05f;
        out.anyMid = out.anyMid || b.route == kRouteMid;
        out.anySide = out.anySide || b.route == kRouteSide;
    }
    const double mix = std::clamp(double(s.mix), 0.0, 1.0);
    for (int k = 0; k < kCurvePoints; ++k) {
        double all = 0.0, mid = 0.0, side = 0.0, stereo = 0.0;
        for (int b = 0; b < kBandCount; ++b) {
            if (!s.bands[b].on) continue;
            // Decibels of bands in series add. Two bands at +6 and +3 dB with a mix of 0.5 come
            // out as 4.5 dB. This sum takes in every route, whereas a band routed neither mid,
            // side nor stereo is missing from the three route sums.
            all += withoutDynamics[b][k];
            const int route = s.bands[b].route;
            if (route == kRouteMid) mid += withDynamics[b][k];
            else if (route == kRouteSide) side += withDynamics[b][k];
            else if (route == kRouteStereo) stereo += withDynamics[b][k];
        }
        out.staticAll[k] = float(all * mix);
        out.mid[k] = float(mid * mix);
        out.side[k] = float(side * mix);
        out.stereo[k] = float(stereo * mix);
    }
}

} // namespace orvane
