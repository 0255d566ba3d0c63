// What one painted frame reads of the instance, copied once per frame so
// that the writers' lock is held only for the copy, and the response curves
// designed from that copy. Window thread.
#pragma once

#include "dsp/engine_settings.h"
#include "editor/editor_layout.h"
#include "plugin/params.h"

namespace orvane {

struct PluginInstance;

struct FrameSnapshot {
    uint32_t writeCount = 0; // the instance's count of published writes, with `settings`
    EngineSettings settings;
    float paramValues[kParamCount] = {};
    double sampleRate = 48000.0; // the rate the engine runs at
    int program = 0;
    bool abShowsB = false;
    bool undoAvailable = false;
    bool snapshotAvailable = false;
    bool updateAvailable = false;
    bool shieldTripped = false;
    bool signalPresent = false;
    float dynGainDb[kBandCount] = {};
    float peakOutL = 0.0f;
    float peakOutR = 0.0f;
    float autoGainDb = 0.0f;
};

// Takes the writers' lock for the copy of settings, values and program;
// reads the audio thread's readouts without it. What the snapshot shows is
// kept as the editor's `shown` state: the frame painted from it shows that.
FrameSnapshot takeFrameSnapshot(PluginInstance& instance);

// True when a frame painted now would show something that the last painted
// frame does not: a published write, a flag, a readout that moved visibly;
// whatever the signal. Takes no lock. Window thread.
bool shownStateChanged(PluginInstance& instance);

// The curves of one frame, in dB at the 220 curve frequencies.
struct ResponseCurves {
    bool selectedOn = false;
    float selected[kCurvePoints] = {};  // the selected band, with its dynamic gain
    float staticAll[kCurvePoints] = {}; // every band on, without dynamics
    float mid[kCurvePoints] = {};
    float side[kCurvePoints] = {};
    float stereo[kCurvePoints] = {};
    bool anyDynamic = false;
    bool anyMid = false;
    bool anySide = false;
};

// Designs each band once from the snapshot's settings into scratch sections
// (never the audio thread's coefficients) and evaluates all points; the
// same numbers the engine's band and composite response functions give.
void computeResponseCurves(const FrameSnapshot& frame, int selectedBand, ResponseCurves& out);

} // namespace orvane
