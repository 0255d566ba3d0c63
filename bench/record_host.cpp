/*
 * Loads a VST 2 plug-in into this process and drives it through its effect record alone. Opening
 * checks the record, brings the plug-in to the running state and caches the parameter names, which
 * the setters then search to turn a name into an index. Since a display text is all they know of a
 * parameter's scale, the setters write normalised values and read the text back until it fits.
 * Timing needs an opened plug-in and runs blocks back to back between two pairs of clock readings.
 */
#include "record_host.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "plugin_host/record_session.h"

namespace orvane {

namespace {

// Host requests a plug-in may make while it is timed: the host's VST
// version; everything else is answered 0 (no time info, no events).
constexpr int32_t kHostVersion = 1;

intptr_t timingHostCallback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kHostVersion ? 2400 : 0;
}

// The number the display text of a parameter starts with ("60.0", "-3.00 dB").
bool displayNumber(VstEffectRecord* effect, int index, double& value)
{
    const std::string text = paramDisplayOf(effect, index);
    char* end = nullptr;
    // strtod stops at the first character that is not part of a number, so "-3.00 dB" gives -3; an
    // end still at the start means no number, and "-inf dB" parses but fails the finite test.
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(value);
}

} // namespace

bool openRecordPlugin(const std::string& path, double rate, int blockFrames, RecordPlugin& plugin,
                      std::string& error)
{
    if (!openPluginModule(path, plugin.module, error)) return false;
    plugin.effect = plugin.module.vstPluginMain(timingHostCallback);
    if (!plugin.effect || plugin.effect->magic != kVstMagic) {
        error = "the entry point gave no interface record";
        return false;
    }
    if (plugin.effect->numInputs < 2 || plugin.effect->numOutputs < 2 || !plugin.effect->processReplacing) {
        error = "not a stereo plug-in with processReplacing";
        return false;
    }
    dispatchRecord(plugin.effect, kVstOpen);
    dispatchRecord(plugin.effect, kVstSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatchRecord(plugin.effect, kVstSetBlockSize, 0, blockFrames);
    // Rate and block size are sent while mains are still off, so the plug-in knows both when it is
    // switched on.
    dispatchRecord(plugin.effect, kVstMainsChanged, 0, 1);
    for (int i = 0; i < plugin.effect->numParams; ++i) plugin.paramNames.push_back(paramNameOf(plugin.effect, i));
    return true;
}

void closeRecordPlugin(RecordPlugin& plugin)
{
    // A null effect makes this a no-op, so a plug-in that never loaded or is already closed can be
    // passed.
    if (!plugin.effect) return;
    dispatchRecord(plugin.effect, kVstMainsChanged, 0, 0);
    dispatchRecord(plugin.effect, kVstClose);
    plugin.effect = nullptr;
}

void setRecordBlockSize(RecordPlugin& plugin, int blockFrames)
{
    dispatchRecord(plugin.effect, kVstMainsChanged, 0, 0);
    dispatchRecord(plugin.effect, kVstSetBlockSize, 0, blockFrames);
    dispatchRecord(plugin.effect, kVstMainsChanged, 0, 1);
}

int findParam(const RecordPlugin& plugin, const std::string& name)
{
    for (size_t i = 0; i < plugin.paramNames.size(); ++i)
        if (plugin.paramNames[i] == name) return static_cast<int>(i);
    return -1;
}

bool setParamChoice(RecordPlugin& plugin, const std::string& name, const std::string& choice)
{
    const int index = findParam(plugin, name);
    if (index < 0) return false;
    constexpr int kSteps = 1000;
    // Tries 0, 0.001, 0.002 and so on up to 1, and leaves the parameter at the first match;
    // without one it stays at 1.
    for (int k = 0; k <= kSteps; ++k) {
        plugin.effect->setParameter(plugin.effect, index, static_cast<float>(k) / kSteps);
        if (paramDisplayOf(plugin.effect, index).rfind(choice, 0) == 0) return true;
    }
    return false;
}

bool setParamValue(RecordPlugin& plugin, const std::string& name, double value, double tolerance)
{
    const int index = findParam(plugin, name);
    if (index < 0) return false;
    VstEffectRecord* effect = plugin.effect;
    float lo = 0.0f, hi = 1.0f;
    // Bisection: if 0.5 reads below the target, the range becomes 0.5 to 1 and 0.75 is tried next.
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        effect->setParameter(effect, index, mid);
        double shown = 0.0;
        if (!displayNumber(effect, index, shown)) return false;
        if (shown < value) lo = mid;
        else hi = mid;
    }
    // The last value tried may have become lo, so hi is set again before the final check. A target
    // above the display's range leaves hi at 1 and fails on the tolerance.
    effect->setParameter(effect, index, hi);
    double shown = 0.0;
    return displayNumber(effect, index, shown) && std::fabs(shown - value) <= tolerance;
}

namespace {

double threadCpuNs()
{
    timespec t{};
    // Counts the calling thread only; work a plug-in hands to threads of its own shows in the wall
    // figure alone.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
}

} // namespace

FrameTimes timeBlocks(RecordPlugin& plugin, const std::vector<float>& inL, const std::vector<float>& inR,
                      int blockFrames, int blocks)
{
    // Kept between calls and sized before the clocks start, so allocation is never timed; two
    // threads must not time at once.
    static std::vector<float> outL, outR;
    outL.resize(static_cast<size_t>(blockFrames));
    outR.resize(static_cast<size_t>(blockFrames));
    float* outputs[2] = {outL.data(), outR.data()};
    // Input rounded down to whole blocks: 64384 frames at 512 give 125 blocks, 64000 frames, after
    // which reading restarts at 0. The input must hold at least one block.
    const size_t span = inL.size() / static_cast<size_t>(blockFrames) * static_cast<size_t>(blockFrames);
    size_t at = 0;
    const double cpuStart = threadCpuNs();
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b) {
        float* inputs[2] = {const_cast<float*>(inL.data() + at), const_cast<float*>(inR.data() + at)};
        plugin.effect->processReplacing(plugin.effect, inputs, outputs, blockFrames);
        at += static_cast<size_t>(blockFrames);
        if (at + static_cast<size_t>(blockFrames) > span) at = 0;
    }
    const auto stop = std::chrono::steady_clock::now();
    const double cpuStop = threadCpuNs();
    const double frames = static_cast<double>(blocks) * blockFrames;
    return {std::chrono::duration<double, std::nano>(stop - start).count() / frames, (cpuStop - cpuStart) / frames};
}

} // namespace orvane
