/*
 * Carries one source to its end in blocks, through the effect and into the output file. The same
 * four buffers serve each block, so a block is read, metered, processed, cleaned, metered again
 * and written before the next read overwrites it. The loop ends by returning a status: source
 * exhausted and flushed, read or write failure, or a stop request.
 */
#include "render/render_loop.h"

#include <cmath>
#include <vector>

namespace orvane {

namespace {

int readSource(AudioSource& source, float* left, float* right, int frames)
{
    if (source.file) return readInputBlock(*source.file, left, right, frames);
    if (source.signal) return fillTestSignal(*source.signal, left, right, frames);
    return 0;
}

// A non-finite sample would make the file unusable; it becomes silence and
// is counted for the report.
int64_t silenceNonFinite(float* samples, int frames)
{
    int64_t count = 0;
    for (int i = 0; i < frames; ++i)
        if (!std::isfinite(samples[i])) {
            samples[i] = 0.0f;
            ++count;
        }
    return count;
}

} // namespace

RenderStatus renderBlocks(VstEffectRecord* effect, AudioSource& source, OutputFile& output,
                          int blockFrames, const std::atomic<bool>& stop,
                          std::atomic<int64_t>& framesDone, RenderResult& result)
{
    const size_t size = static_cast<size_t>(blockFrames);
    std::vector<float> inL(size), inR(size), outL(size), outR(size);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    if (source.file) result.input.channels = source.file->channels;
    while (!stop.load(std::memory_order_relaxed)) {
        const int frames = readSource(source, inL.data(), inR.data(), blockFrames);
        // A negative count is a read failure and zero is the end of the source; only the end
        // flushes the output, and a failed flush counts as a failed write.
        if (frames < 0) return RenderStatus::ReadFailed;
        if (frames == 0) return flushOutputFile(output) ? RenderStatus::Done : RenderStatus::WriteFailed;
        measureBlock(result.input, inL.data(), inR.data(), frames);
        effect->processReplacing(effect, inputs, outputs, frames);
        // Cleaned before the output meter and the write, so the report describes the samples that
        // reach the file.
        result.nonFiniteSamples += silenceNonFinite(outL.data(), frames);
        result.nonFiniteSamples += silenceNonFinite(outR.data(), frames);
        measureBlock(result.output, outL.data(), outR.data(), frames);
        if (!writeOutputBlock(output, outL.data(), outR.data(), frames))
            return RenderStatus::WriteFailed;
        framesDone.fetch_add(frames, std::memory_order_relaxed);
    }
    return RenderStatus::Interrupted;
}

} // namespace orvane
