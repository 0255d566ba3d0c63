// A plug-in driven the way a host drives it, through its interface record
// only, for timing: loaded from its module, set up for a rate and a block
// size, parameters set as normalised values (or found by their display
// text, for a plug-in we know only from the outside), blocks processed.
#pragma once

#include <string>
#include <vector>

#include "plugin_host/plugin_loader.h"
#include "plugin/vst2_abi.h"

namespace orvane {

struct RecordPlugin {
    PluginModule module;
    VstEffectRecord* effect = nullptr;
    std::vector<std::string> paramNames;
};

// Loads the module at `path`, opens one instance and sets the rate and the
// block size, mains on. False with `error` set when it cannot.
bool openRecordPlugin(const std::string& path, double rate, int blockFrames, RecordPlugin& plugin,
                      std::string& error);

// Mains off, close. The module stays loaded (some plug-ins keep threads).
void closeRecordPlugin(RecordPlugin& plugin);

// Announces a new block size (mains off, size, mains on).
void setRecordBlockSize(RecordPlugin& plugin, int blockFrames);

// The index of the parameter named `name`, or -1.
int findParam(const RecordPlugin& plugin, const std::string& name);

// Sets parameter `name` to the first choice whose display text begins with
// `choice`. False when there is no such parameter or choice.
bool setParamChoice(RecordPlugin& plugin, const std::string& name, const std::string& choice);

// Sets parameter `name` to the normalised value whose display reads `value`
// (the display must grow with the value). False when it cannot get within
// `tolerance`.
bool setParamValue(RecordPlugin& plugin, const std::string& name, double value, double tolerance);

// Nanoseconds per stereo frame, by the wall clock and by the calling
// thread's CPU clock (which a shared machine's other work does not run).
struct FrameTimes {
    double wall = 0.0;
    double cpu = 0.0;
};

// The times of processing `blocks` blocks of `blockFrames` from `inL`/`inR`
// (at least blocks * blockFrames frames, read block by block).
FrameTimes timeBlocks(RecordPlugin& plugin, const std::vector<float>& inL, const std::vector<float>& inR,
                      int blockFrames, int blocks);

} // namespace orvane
