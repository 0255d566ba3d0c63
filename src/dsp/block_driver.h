// The block driver's passes over each chunk, as one template over the
// kernel level's shape; block_driver_<level>.cpp compile it for each level.
//
//   host input ──sanitise (vector)──▶ inL/inR ─┬─────────────────────────────────┐ dry (ZERO, solo)
//                                              ├─▶ [NAT 2X up] ─▶ stages ─▶ [NAT 2X down] ─▶ wetL/wetR
//                                              │    └─ dry path half-band pair ─▶ dryL/dryR │ dry (NAT 2X)
//   wet ──character──▶ MATCH ──▶ blend with dry, output gain (vector) ──▶ host output, analyzer, peaks
//
// Bands only feed forward, so running stage by stage over a chunk computes
// exactly what running each sample through all bands computes. A wavefront
// run reads its input from the previous stage's buffer (or the sanitised
// input, upsampling on the way in NAT 2X) and writes the other buffer (or the
// wet signal, downsampling on the way); its input stays intact for the exact
// re-run after a non-finite result. Groups work in place.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "dsp/analyzer.h"
#include "dsp/band_chain.h"
#include "dsp/band_group.h"
#include "dsp/engine_audio.h"
#include "dsp/eq_engine.h"
#include "dsp/halfband_pipes.h"
#include "dsp/input_passes.h"
#include "dsp/lane_group.h"
#include "dsp/output_passes.h"
#include "dsp/stereo_wavefront.h"

// A piece of the driver compiled as a function of its own, for the level's
// instruction set and internal to its block_driver_<level>.cpp: the whole
// driver inlined into one function would take the compiler many minutes.
#define ORVANE_KERNEL_PIECE static __attribute__((noinline))

namespace orvane {

// The shape of a kernel level: doubles per vector, vectors of a full run,
// float lanes of the vector passes.
template <int Width, int RunVectors>
struct KernelShape {
    static constexpr int kWidth = Width;
    static constexpr int kRunVectors = RunVectors;
    static constexpr int kRunWidth = Width / 2 * RunVectors;
    static constexpr int kFloats = 2 * Width;
};

using Sse2Shape = KernelShape<2, 4>;   // xmm: a section per register, runs of four
using Avx2Shape = KernelShape<4, 4>;   // ymm: two sections per register, runs of eight
using Avx512Shape = KernelShape<8, 2>; // zmm: four sections per register, runs of eight

// The driver for each level (block_driver_sse2.cpp, _avx2.cpp, _avx512.cpp).
void processFramesSse2(EqEngine&, const float*, const float*, float*, float*, int, ChunkPeaks&);
void processFramesAvx2(EqEngine&, const float*, const float*, float*, float*, int, ChunkPeaks&);
void processFramesAvx512(EqEngine&, const float*, const float*, float*, float*, int, ChunkPeaks&);

// The entry points of a level, for its block_driver_<level>.cpp.
#define ORVANE_KERNEL_LEVEL_ENTRIES(Level)                                                                  \
    void processFrames##Level(EqEngine& engine, const float* inL, const float* inR, float* outL, float* outR, \
                              int frames, ChunkPeaks& peaks)                                                \
    {                                                                                                       \
        processFramesWith<Level##Shape>(engine, inL, inR, outL, outR, frames, peaks);                      \
    }

// The wavefront of V vectors.
template <class Shape, int V, bool Full, bool Turns, class Source, class Sink>
ORVANE_KERNEL_PIECE bool wavefrontPiece(WavefrontRun& run, const Source& source, const Sink& sink, int length)
{
    return runWavefront<Shape::kWidth, V, Full, Turns>(run, source, sink, length);
}

// The runs that turn between left/right and mid/side on their way in or
// out sit next to a half-band pipe (the plan puts them there, on the wide
// levels) and get a kernel of their own, so that the others keep theirs as
// it was and pay nothing for the turns.
template <class Shape, int V, bool Full, class Source, class Sink>
ORVANE_HOT bool wavefrontWithTurns(WavefrontRun& run, const Source& source, const Sink& sink, int length)
{
    if constexpr (runsTakeTurns(Shape::kWidth) && (Source::kFramed || Sink::kFramed))
        if (run.turnIn || run.turnOut) return wavefrontPiece<Shape, V, Full, true>(run, source, sink, length);
    return wavefrontPiece<Shape, V, Full, false>(run, source, sink, length);
}

// Runs without pad lanes get a kernel of their own, whose fill and drain
// (between plain sources and sinks) are known when compiling and whose input
// shuffles fold into one: on the widest registers, and with one lane pair a
// vector, which never has pad lanes. The middle width keeps one kernel for
// both (a second set of its four run widths would take its sanitizer builds
// many minutes).
template <class Shape, int V, class Source, class Sink>
ORVANE_HOT bool wavefrontOfWidth(WavefrontRun& run, const Source& source, const Sink& sink, int length)
{
    if constexpr (Shape::kWidth == 2) {
        return wavefrontWithTurns<Shape, V, true>(run, source, sink, length);
    } else if constexpr (Shape::kWidth >= 8) {
        if (run.pad == 0) return wavefrontWithTurns<Shape, V, true>(run, source, sink, length);
        return wavefrontWithTurns<Shape, V, false>(run, source, sink, length);
    } else {
        return wavefrontWithTurns<Shape, V, false>(run, source, sink, length);
    }
}

// The run through the wavefront with as many vectors as its sections need.
template <class Shape, class Source, class Sink>
ORVANE_HOT bool runFastWavefront(WavefrontRun& run, const Source& source, const Sink& sink, int length)
{
    constexpr int kPairs = Shape::kWidth / 2;
    const int vectors = (run.sections + kPairs - 1) / kPairs;
    switch (vectors) {
    case 1: return wavefrontOfWidth<Shape, 1>(run, source, sink, length);
    case 2: if constexpr (Shape::kRunVectors >= 2) return wavefrontOfWidth<Shape, 2>(run, source, sink, length); break;
    case 3: if constexpr (Shape::kRunVectors >= 3) return wavefrontOfWidth<Shape, 3>(run, source, sink, length); break;
    case 4: if constexpr (Shape::kRunVectors >= 4) return wavefrontOfWidth<Shape, 4>(run, source, sink, length); break;
    default: break;
    }
    return false;
}

template <class Shape, class Source, class Sink>
ORVANE_KERNEL_PIECE bool passPiece(const Source& source, const Sink& sink, int length)
{
    return passThrough(source, sink, length);
}

// The source straight into the sink. A watched half-band pipe that needed
// its flush goes again without the watch, and `missed` says so.
template <class Shape, class Source, class Sink>
ORVANE_HOT void passStage(const Source& source, const Sink& sink, int length, bool& missed)
{
    if (passPiece<Shape>(source, sink, length)) return;
    missed = true;
    passPiece<Shape>(exactTwinOf(source), exactTwinOf(sink), length);
}

// One run from `source` into `sink`. When a watched pipe needed its flush
// (or a result was not finite), the run goes again with the pipes unwatched;
// after a non-finite result, or for a chunk shorter than the run, sample by
// sample with the per-section handling, through `spare` (which the source
// does not read).
template <class Shape, class Source, class Sink>
ORVANE_HOT void runStage(WavefrontRun& run, const Source& source, const Sink& sink, int length, Double2* spare,
                         bool& missed)
{
    if (length >= run.sections && runFastWavefront<Shape>(run, source, sink, length)) return;
    if constexpr (Source::kWatched || Sink::kWatched) {
        missed = true;
        runStage<Shape>(run, exactTwinOf(source), exactTwinOf(sink), length, spare, missed);
    } else {
        passPiece<Shape>(source, PairSink{spare}, length);
        runSectionsExactly(run, spare, length);
        passPiece<Shape>(PairSource{spare}, sink, length);
    }
}

// The run's source is either the chunk's first input or a buffer, its sink
// the chunk's last output or the other buffer.
template <class Shape, class FirstSource, class LastSink>
ORVANE_HOT void runStageBetween(WavefrontRun& run, const FirstSource& first, const LastSink& last, Double2* const (&buffers)[2],
                                int& current, bool isLast, int length, bool& missed)
{
    const int next = current == 0 ? 1 : 0;
    PairSink toBuffer{buffers[next]};
    if (current < 0) {
        if (isLast) runStage<Shape>(run, first, last, length, buffers[next], missed);
        else runStage<Shape>(run, first, toBuffer, length, buffers[next], missed);
    } else {
        PairSource fromBuffer{buffers[current]};
        if (isLast) runStage<Shape>(run, fromBuffer, last, length, buffers[next], missed);
        else runStage<Shape>(run, fromBuffer, toBuffer, length, buffers[next], missed);
    }
    current = next;
}

template <class Shape, bool Nat2x>
ORVANE_KERNEL_PIECE void laneGroupPiece(const BandTiming& timing, const BandGroup& group, LaneGroupTables& tables,
                                        uint32_t planSerial, Double2* signal, int frames, uint32_t counter)
{
    if constexpr (Shape::kWidth >= 4)
        runLaneGroup<Shape::kWidth, Nat2x>(timing, group, tables, planSerial, signal, frames, counter);
}

template <class Shape, bool Nat2x>
ORVANE_KERNEL_PIECE void groupPiece(const BandTiming& timing, const BandGroup& group, Double2* signal, int frames,
                                    uint32_t counter)
{
    runBandGroup<Shape::kWidth, Nat2x>(timing, group, signal, frames, counter);
}

// A group of four or more members that fit the lanes runs in them (wide
// levels; the lanes cost the same for fewer, which go faster member by member),
// unless the chunk is shorter than the lanes' fill and drain (the members
// one update period apart), which would be most of its steps.
template <class Shape, bool Nat2x>
ORVANE_HOT void runGroupStage(const BandTiming& timing, const BandGroup& group, LaneGroupTables& tables,
                              uint32_t planSerial, Double2* signal, int frames, uint32_t counter)
{
    const int fill = static_cast<int>(timing.phaseMask + 1) * (group.count - 1);
    if (Shape::kWidth >= 4 && group.count >= 4 && frames >= fill && fitsLaneGroup(group))
        laneGroupPiece<Shape, Nat2x>(timing, group, tables, planSerial, signal, frames, counter);
    else
        groupPiece<Shape, Nat2x>(timing, group, signal, frames, counter);
}

// The stages of the plan over one chunk; the wet signal ends in wetL/wetR.
// `first` gives the chunk's input as pairs, `last` takes the chain's output;
// `missed` is set when a watched half-band pipe needed its flush.
template <class Shape, bool Nat2x, class FirstSource, class LastSink>
ORVANE_KERNEL_PIECE void runStages(EngineAudio& audio, const FirstSource& first, const LastSink& last, int frames,
                                   uint32_t counter, bool& missed)
{
    ChunkScratch& s = audio.scratch;
    const BlockPlan& plan = audio.plan;
    const int length = Nat2x ? 2 * frames : frames;
    Double2* const buffers[2] = {s.signal[0], s.signal[1]};
    if (plan.stageCount == 0) {
        passStage<Shape>(first, last, length, missed);
        return;
    }
    int current = -1; // the signal is still the chunk's input
    for (int k = 0; k < plan.stageCount; ++k) {
        const ChainStage& stage = plan.stages[k];
        const bool isLast = k == plan.stageCount - 1;
        if (stage.run) {
            runStageBetween<Shape>(*stage.run, first, last, buffers, current, isLast, length, missed);
            continue;
        }
        if (!stage.group) { // a turn, fused with the pass that takes the input or gives the output
            if (current < 0) {
                passStage<Shape>(TurningSource<FirstSource>{first}, PairSink{buffers[0]}, length, missed);
                current = 0;
                if (isLast) passStage<Shape>(PairSource{buffers[current]}, last, length, missed);
            } else if (isLast) {
                passStage<Shape>(PairSource{buffers[current]}, TurningSink<LastSink>{last}, length, missed);
            } else {
                turnPass<Shape::kWidth>(buffers[current], length);
            }
            continue;
        }
        if (current < 0) {
            passStage<Shape>(first, PairSink{buffers[0]}, length, missed);
            current = 0;
        }
        runGroupStage<Shape, Nat2x>(plan.timing, *stage.group, audio.laneGroups[stage.group - plan.groups], plan.serial,
                                    buffers[current], frames, counter);
        if (isLast) passStage<Shape>(PairSource{buffers[current]}, last, length, missed);
    }
}

// NAT 2X: the half-band pipes around the stages, watched (Watch) or not.
template <class Shape, bool Watch>
ORVANE_HOT void processNat2xBands(EngineAudio& audio, int frames, uint32_t counter, bool& missed)
{
    ChunkScratch& s = audio.scratch;
    const DownsampleSink<Shape::kWidth, Watch> down(audio.halfband, audio.wetDown, {s.wetChains, s.wetL, s.wetR},
                                                      frames);
    const DownsampledOutput dry{s.dryChains, s.dryL, s.dryR};
    if (sameUpsamplerState(audio.wetUp, audio.dryUp)) {
        // Eight lanes in one register: the upsampler and the dry downsampler
        // in one pipe; narrower registers keep them apart.
        if constexpr (Shape::kWidth >= 8) {
            inputPairs(s.inL, s.inR, s.inPairs, frames);
            const PackedUpsampleSource<Shape::kWidth, Watch> up(audio.halfband, audio.wetUp, audio.dryUp,
                                                                  audio.dryDown, s.inPairs, dry, frames);
            runStages<Shape, true>(audio, up, down, frames, counter, missed);
        } else {
            const UpsampleSource<Shape::kWidth, true, Watch> up(audio.halfband, audio.wetUp, audio.dryUp,
                                                                  audio.dryDown, s.inL, s.inR, dry, frames);
            runStages<Shape, true>(audio, up, down, frames, counter, missed);
        }
        return;
    }
    // Only after a solo fed the dry path alone, until a reset: the
    // upsamplers in a pass of their own. A first run that turns its input
    // reads it from a buffer here, not from the pipe: the pass turns it.
    const UpsampleSource<Shape::kWidth, false> up(audio.halfband, audio.wetUp, audio.dryUp, audio.dryDown, s.inL,
                                                    s.inR, dry, frames);
    const BlockPlan& plan = audio.plan;
    WavefrontRun* turning = plan.stageCount > 1 && plan.stages[0].run && plan.stages[0].run->turnIn
                                ? plan.stages[0].run
                                : nullptr;
    if (turning) {
        passPiece<Shape>(TurningSource<UpsampleSource<Shape::kWidth, false>>{up}, PairSink{s.signal[1]}, 2 * frames);
        turning->turnIn = false;
    } else {
        passPiece<Shape>(up, PairSink{s.signal[1]}, 2 * frames);
    }
    runStages<Shape, true>(audio, PairSource{s.signal[1]}, down, frames, counter, missed);
    if (turning) turning->turnIn = true;
}

// The bands on one chunk of sanitised input; sets where the wet and the dry
// signal lie.
template <class Shape>
ORVANE_HOT void processBands(EngineAudio& audio, int frames, const float*& wetL, const float*& wetR,
                             const float*& dryL, const float*& dryR)
{
    ChunkScratch& s = audio.scratch;
    const uint32_t counter = audio.sampleCounter;
    audio.sampleCounter += static_cast<uint32_t>(frames);
    wetL = s.wetL;
    wetR = s.wetR;
    if (audio.plan.nat2x) {
        // The pipes go watched unless one needed its flush in the last
        // chunks (a decaying tail, silence): then they go unwatched a while.
        bool missed = false;
        if (audio.unwatchedChunks > 0) {
            --audio.unwatchedChunks;
            processNat2xBands<Shape, false>(audio, frames, counter, missed);
        } else {
            processNat2xBands<Shape, true>(audio, frames, counter, missed);
        }
        if (missed) audio.unwatchedChunks = kUnwatchedChunksAfterFlush;
        dryL = s.dryL;
        dryR = s.dryR;
        return;
    }
    dryL = s.inL;
    dryR = s.inR;
    if (audio.plan.stageCount == 0) { // the wet signal is the input itself
        wetL = s.inL;
        wetR = s.inR;
        return;
    }
    bool missed = false; // no watched pipes outside NAT 2X
    runStages<Shape, false>(audio, FloatPairSource{s.inL, s.inR}, FloatPairSink{s.wetL, s.wetR}, frames, counter,
                            missed);
}

// While a band is soloed: the listen pair replaces the chain and the
// oversampler; the dry path's upsampler keeps running for a partial mix.
template <class Shape>
ORVANE_KERNEL_PIECE void processSoloChunk(EngineAudio& audio, int frames)
{
    ChunkScratch& s = audio.scratch;
    audio.sampleCounter += static_cast<uint32_t>(frames);
    const bool feedDry = audio.plan.mix < 0.999f;
    for (int i = 0; i < frames; ++i) {
        const Double2 x = {s.inL[i], s.inR[i]};
        const Double2 wet = soloListen(audio.bands, *audio.plan.settings, x);
        if (feedDry) upsampleFrame<Shape::kWidth>(audio.halfband, audio.dryUp, x);
        s.wetL[i] = static_cast<float>(wet[0]);
        s.wetR[i] = static_cast<float>(wet[1]);
    }
}

// Character and MATCH on the wet signal in wetL/wetR. The character stage
// of a sample does not depend on MATCH, so the chunk may go through one
// stage after the other.
template <class Shape>
ORVANE_KERNEL_PIECE void characterAndMatch(EngineAudio& audio, int frames)
{
    ChunkScratch& s = audio.scratch;
    const BlockPlan& plan = audio.plan;
    characterPass<Shape::kWidth>(plan.settings->character, audio.character, s.wetL, s.wetR, frames);
    if (plan.match)
        matchPass(audio.autoGainCoeffs, audio.autoGain, s.inL, s.inR, s.wetL, s.wetR, frames,
                                   s.weighted);
}

// The block in chunks: every pass of the plan, then the host's output, the
// analyzer rings and the peaks.
template <class Shape>
ORVANE_HOT void processFramesWith(EqEngine& engine, const float* inL, const float* inR, float* outL,
                                  float* outR, int frames, ChunkPeaks& peaks)
{
    constexpr int F = Shape::kFloats;
    EngineAudio& audio = *engine.audio;
    ChunkScratch& s = audio.scratch;
    const BlockPlan& plan = audio.plan;
    for (int at = 0; at < frames; at += kChunkFrames) {
        const int n = std::min(kChunkFrames, frames - at);
        sanitizeInput<F>(inL + at, inR + at, s.inL, s.inR, n, peaks);
        const float* resultL = s.outL;
        const float* resultR = s.outR;
        if (plan.bypass) {
            resultL = s.inL;
            resultR = s.inR;
            peaks.outL = std::max(peaks.outL, peaks.inL);
            peaks.outR = std::max(peaks.outR, peaks.inR);
        } else {
            const float* wetL = s.wetL;
            const float* wetR = s.wetR;
            const float* dryL = s.inL;
            const float* dryR = s.inR;
            if (plan.solo) processSoloChunk<Shape>(audio, n);
            else processBands<Shape>(audio, n, wetL, wetR, dryL, dryR);
            if (plan.settings->character != kCharacterClean || plan.match) {
                if (wetL != s.wetL) {
                    std::memcpy(s.wetL, wetL, sizeof(float) * static_cast<size_t>(n));
                    std::memcpy(s.wetR, wetR, sizeof(float) * static_cast<size_t>(n));
                    wetL = s.wetL;
                    wetR = s.wetR;
                }
                characterAndMatch<Shape>(audio, n);
            }
            // The chunk's input is in the scratch already, so the host's
            // buffers may be written even when they are the input's.
            blendOutput<F>(wetL, wetR, dryL, dryR, plan.mix, plan.gOut, s.outL, s.outR, outL + at, outR + at, n,
                           peaks);
        }
        if (plan.bypass) {
            std::memcpy(outL + at, resultL, sizeof(float) * static_cast<size_t>(n));
            std::memcpy(outR + at, resultR, sizeof(float) * static_cast<size_t>(n));
        }
        captureAnalyzerSamples<(Shape::kWidth > 2)>(engine.rings, s.inL, s.inR, resultL, resultR, n);
    }
}

} // namespace orvane
