/*
 * Runs one host block on the audio thread: it settles which buffers to use, then either copies
 * input to output while the shield is tripped or runs the engine and feeds the peak it returns to
 * the signal tracking.
 */
#include "plugin/process_entry.h"

#include <cstring>

#include "dsp/float_mode.h"

namespace orvane {

namespace {

constexpr float kSilenceThreshold = 1e-5f;
constexpr int32_t kSilentBlocksBeforeQuiet = 45;

void copyIfDistinct(const float* from, float* to, int32_t frames)
{
    if (from != to) std::memmove(to, from, sizeof(float) * static_cast<size_t>(frames));
}

// From the block's largest |x| over both inputs (a NaN passed over, an
// infinity counted), which the engine finds in its input pass.
void trackSignal(PluginInstance& instance, float peak)
{
    // One loud block restores the flag at once, while 46 quiet ones in a row clear it. The counter
    // is then held at 46, so a long silence cannot overflow it.
    if (peak > kSilenceThreshold) {
        instance.silentBlocks = 0;
        instance.signalPresent.store(true, std::memory_order_relaxed);
    } else if (++instance.silentBlocks > kSilentBlocksBeforeQuiet) {
        instance.silentBlocks = kSilentBlocksBeforeQuiet + 1;
        instance.signalPresent.store(false, std::memory_order_relaxed);
    }
}

} // namespace

void processHostBlock(PluginInstance& instance, float** inputs, float** outputs, int32_t frames)
{
    FloatModeScope denormalsOff;
    if (!outputs || frames <= 0) return;
    float* outL = outputs[0];
    float* outR = outputs[1] ? outputs[1] : outL;
    if (!outL || !outR) return;
    // A missing left input falls back to the output buffer's own content, and a missing right
    // input to the left one.
    const float* inL = inputs && inputs[0] ? inputs[0] : outL;
    const float* inR = inputs && inputs[1] ? inputs[1] : inL;

    if (instance.shieldTripped.load(std::memory_order_relaxed)) {
        copyIfDistinct(inL, outL, frames);
        copyIfDistinct(inR, outR, frames);
        return;
    }
    trackSignal(instance, processBlock(instance.engine, inL, inR, outL, outR, frames));
}

} // namespace orvane
