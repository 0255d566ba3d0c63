// The editor's fields inside the instance. They live as long as the instance,
// so everything but the window and its drawing resources survives a close
// and re-open of the editor.
//
// Threads: the window thread (the host's user-interface thread) owns every
// field, including the host's key-down and rectangle requests, which hosts
// send on that thread. `vaultCategory` is also written by program changes on
// any writer thread, hence atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin/vst2_abi.h"

namespace orvane {

struct CanvasBitmap;
struct ChromeInputs;
struct EditorWindow; // the platform's window record; see platform/window.h

constexpr int kDesignWidth = 1240;
constexpr int kDesignHeight = 760;
constexpr int kSpectrumBins = 128;
constexpr float kCompactScale = 0.8f;
constexpr int kShownReadouts = 11; // dynamic gains of the eight bands, both meters, the auto gain

// Everything of a frame below the analyzer (the static layer, the chrome,
// the plot's signal glow and grid) as one picture, for the frames that
// start from the same one: while signal flows and nobody touches the
// editor, that is every frame.
struct Backdrop {
    CanvasBitmap* bitmap = nullptr;
    std::shared_ptr<ChromeInputs> chrome; // what it was painted for
    int glowLevel = 0;
};
constexpr int kBackdropCount = 2; // the glow's level often swings between two neighbours

// The numeric type-in: the knob parameter that typed digits go to. It is
// open (target >= 0) from a knob press until its value is committed or
// cancelled, until 8 s pass without a key, the selected band changes, its
// knob leaves the screen or the window closes; keys reach it only while open.
struct TypeInState {
    int32_t target = -1;      // ParamId; -1 while no type-in is open
    std::string text;         // at most 10 characters
    uint64_t lastKeyTick = 0; // milliseconds of the knob press or the last accepted key; 0 when closed
};

// One gesture of the editor that may write parameters: a press with its
// drag, a discrete edit, a burst of wheel notches, a typed commit. The host
// hears that an edit of a parameter began at the gesture's first change of
// it, and that each such edit ended when the gesture ends.
struct EditGesture {
    bool open = false;
    std::vector<int32_t> begun; // parameters the host was told an edit began for, in order
    int32_t wheelParam = -1;    // a wheel burst's parameter; -1 for other gestures
    uint64_t lastWheelTick = 0; // the burst's last notch
};

// What the last painted frame showed of the instance beside the editor's
// own fields, reduced to what tells two frames apart: the count of the
// writers' published changes (settings, program, rate), the flags and the
// readouts as they show. The repaint timer compares it with the present.
struct ShownState {
    bool painted = false; // no frame yet
    uint32_t writeCount = 0;
    int32_t program = 0;
    uint8_t flags = 0;
    int32_t readouts[kShownReadouts] = {};
};

struct DesignPoint {
    int32_t x = -1;
    int32_t y = -1;
};

struct EditorState {
    EditorWindow* window = nullptr; // null while closed
    VstRect editorRect{0, 0, kDesignHeight, kDesignWidth}; // the size last told to the host
    uintptr_t drawingToken = 0;   // the drawing library's start-up token (GDI+ on Windows)
    bool drawingStarted = false;  // started once per instance, on the first open
    bool compact = false;
    float editorScale = 1.0f;     // 1.0 or 0.8; never saved
    std::map<unsigned, CanvasBitmap*> knobCache; // knob bodies by size key; emptied when the window closes
    CanvasBitmap* staticLayer = nullptr; // what no state changes, at the client size; dropped with the cache
    CanvasBitmap* plotOverlay = nullptr; // the plot's arcs and grid, likewise
    CanvasBitmap* chromeLayer = nullptr; // the chrome as last painted, for `chromeKey`
    std::shared_ptr<ChromeInputs> chromeKey;
    Backdrop backdrops[kBackdropCount]; // the most recently used first; dropped with the cache
    int lastGlowLevel = -1;               // the previous frame's
    bool windowHalted = false; // the open window stopped after a fault that may hold a system lock (shield/guard_editor.h)

    int32_t selectedBand = 0;
    int32_t hoverNode = -1;
    int32_t dragNode = -1;
    int32_t dragKnob = -1;
    int32_t dragStartY = 0;
    int32_t dragStartX = 0;
    float dragStartValue = 0.0f;
    float dragStartValue2 = 0.0f;
    int32_t hoverKnob = -1;
    int32_t hoverIcon = -1; // 0 power, 1 size, 2 close
    bool hoverPresetField = false;
    bool hoverRecover = false;
    bool hoverFeedback = false;
    bool hoverUpdate = false;
    DesignPoint lastPointer; // x < 0: none yet
    bool pendingCreate = false;
    int32_t pressX = 0;
    int32_t pressY = 0;
    bool vaultOpen = false;
    std::atomic<int32_t> vaultCategory{0}; // follows the loaded program

    float spectrumPre[kSpectrumBins] = {};
    float spectrumPost[kSpectrumBins] = {};
    float spectrumMid[kSpectrumBins] = {};
    float spectrumSide[kSpectrumBins] = {};
    float peakHold[kSpectrumBins] = {};
    TypeInState typeIn;
    EditGesture gesture;
    ShownState shown;
};

} // namespace orvane
