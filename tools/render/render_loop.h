// The render itself: source blocks through the record's processReplacing into
// the output file, measured on the way in and out.
//
//   source (file or test signal) -> inL/inR -> processReplacing -> outL/outR
//                                      |                              |
//                                 input meter              non-finite -> 0, output meter
//                                                                     -> output file
#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/vst2_abi.h"
#include "render/audio_files.h"
#include "render/render_report.h"
#include "render/test_signal.h"

namespace orvane {

// Exactly one of the two is set.
struct AudioSource {
    InputFile* file = nullptr;
    TestSignal* signal = nullptr;
};

enum class RenderStatus { Done, ReadFailed, WriteFailed, Interrupted };

struct RenderResult {
    LevelMeter input;
    LevelMeter output;
    int64_t nonFiniteSamples = 0;
};

// Runs the whole source through the plug-in in blocks of at most
// `blockFrames`, with the plug-in already set up and its mains on, and
// writes out what is still buffered. Adds the frames done to `framesDone`
// as it goes (another thread shows the progress). Stops early, answering
// Interrupted, once `stop` is set (by a signal handler).
RenderStatus renderBlocks(VstEffectRecord* effect, AudioSource& source, OutputFile& output,
                          int blockFrames, const std::atomic<bool>& stop,
                          std::atomic<int64_t>& framesDone, RenderResult& result);

} // namespace orvane
