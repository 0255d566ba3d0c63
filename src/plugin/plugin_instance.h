// One plug-in instance: created by the entry point, destroyed by the host's
// close request. Owns the engine, the settings, the normalised parameter
// values, the program and the editor's state.
//
// Threads: the writer threads (host control, automation, editor) change
// `settings`, `paramValues`, the program and the texts inside a WriterScope
// (plugin/writer_scope.h); the audio thread reads only the engine's adopted
// record and the atomics marked below. `editor` and `history` belong to the
// window thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "dsp/eq_engine.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "plugin/parameter_handoff.h"
#include "plugin/params.h"
#include "plugin/vst2_abi.h"
#include "plugin/writer_lock.h"
#include "update/update_client.h"

namespace orvane {

constexpr const char* kPluginName = "OrvaneEQ";
constexpr const char* kPluginVersion = "1.1.1";
constexpr const char* kVendorName = "Orvane Audio";

// The plug-in name and version that the diagnostics report uses.
struct ReportIdentity {
    std::string product;
    std::string version;
};

struct HostRequestRoutes;

struct PluginInstance {
    VstHostCallback hostCallback = nullptr;
    // A front end's routes for the host requests (plugin/host_requests.h),
    // used instead of hostCallback when set. Window thread.
    const HostRequestRoutes* hostRoutes = nullptr;
    VstEffectRecord* effect = nullptr;
    EqEngine engine;
    EngineSettings settings;
    std::atomic<float> paramValues[kParamCount]; // read by get-parameter on any thread
    std::atomic<int32_t> currentProgram{0};
    std::string programName;
    std::string chunkText; // the last chunk handed to the host
    EditHistory history;
    float sampleRate = 48000.0f;
    int32_t blockSize = 512;
    int32_t silentBlocks = 0;             // audio thread only
    std::atomic<bool> signalPresent{false}; // audio thread writes, editor reads
    EditorState editor;
    std::atomic<bool> snapshotAvailable{false};
    std::atomic<bool> shieldTripped{false};
    OrvaneUpdateShield::OrvaneUpdateClient updateClient; // checks only when the badge is pressed
    ReportIdentity reportIdentity;
    WriterLock writerLock;
    // Counts the writers' published changes (settings, program, rate, reset);
    // the editor repaints when it moves. Bumped under the writers' lock.
    std::atomic<uint32_t> writeCount{0};
    ParameterHandoff handoff; // set-parameter values waiting for the writer lock
};

// Allocates and constructs an instance with its interface record; null when
// memory runs out.
PluginInstance* createPluginInstance(VstHostCallback hostCallback);

// The close request: destroys the instance and clears the record's links to
// it. The record itself stays allocated, because a host may still call
// through it; every later call then finds no instance and answers 0.
void destroyPluginInstance(VstEffectRecord* effect);

// The instance behind a record, or null.
inline PluginInstance* instanceOf(VstEffectRecord* effect)
{
    return effect ? static_cast<PluginInstance*>(effect->object) : nullptr;
}

} // namespace orvane
