// The output stage as passes over a chunk of the wet signal (f32): the
// character stage and MATCH in place, computing exactly what characterStage
// and autoGainStep compute sample by sample, then the blend with the dry
// signal into the outputs. The character stage is a template over the
// doubles per vector Width of the kernel level, the blend over its float
// lanes F; audio thread only.
//
//   CONSOLE / TUBE: the saturator has no recursion but its previous input,
//   so Width samples go at once: each sample's log-cosh lookup also serves the
//   next one as its previous input's. TUBE's DC blocker then runs sample by
//   sample.
//   MATCH: the K-weighting of the dry and the wet pair, four channels side
//   by side, then the powers and the gain sample by sample.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "dsp/auto_gain.h"
#include "dsp/chunk_peaks.h"
#include "dsp/frame_groups.h"
#include "dsp/section_step.h"
#include "dsp/shaper.h"
#include "dsp/simd.h"

namespace orvane {

// The table points at `index`, each field as a vector built in registers
// (lane by lane writes would go through memory).
template <int Width, std::size_t... I>
ORVANE_HOT void gatherLogCosh(const LogCoshPoint* table, MaskVec<Width> index, DoubleVec<Width>& f0, DoubleVec<Width>& f1,
                              DoubleVec<Width>& f2, std::index_sequence<I...>)
{
    f0 = DoubleVec<Width>{table[index[I]].f0...};
    f1 = DoubleVec<Width>{table[index[I]].f1...};
    f2 = DoubleVec<Width>{table[index[I]].f2...};
}

// log cosh u per lane, as logCoshLookup computes it, from the table
// (logCoshPoints(), fetched once by the caller: a call inside the loop would
// put every vector register through memory).
template <int Width>
ORVANE_HOT DoubleVec<Width> logCoshLanes(const LogCoshPoint* table, DoubleVec<Width> u)
{
    using Vec = DoubleVec<Width>;
    const Vec a = absLanes<Width>(u);
    const Vec inTable = a < splatTo<Vec>(kLogCoshEnd) ? a : Vec{}; // keeps the index in the table
    const MaskVec<Width> index = __builtin_convertvector(inTable * kLogCoshScale + 0.5, MaskVec<Width>); // floor: >= 0
    const Vec dx = inTable - __builtin_convertvector(index, Vec) * kLogCoshStep;
    Vec f0, f1, f2;
    gatherLogCosh<Width>(table, index, f0, f1, f2, std::make_index_sequence<Width>{});
    const Vec f = f0 + f1 * dx + f2 * dx * dx;
    return a < splatTo<Vec>(kLogCoshEnd) ? f : a - kLn2;
}

// Each lane's previous lane: the last lane of `before`, then the lanes of v
// but the last.
template <int Width, std::size_t... I>
ORVANE_HOT DoubleVec<Width> previousLanes(DoubleVec<Width> before, DoubleVec<Width> v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(before, v, (Width - 1 + I)...);
}

// The saturator of shaperStep over x[0 .. n) in place; `state` is the
// previous input, as there. Width samples at a time; a last partial group runs
// on a zero-padded copy.
template <int Width>
ORVANE_HOT void shaperPass(float* x, int n, float& state, double drive)
{
    using Vec = DoubleVec<Width>;
    const double k = drive > 0.05 ? drive : 0.05;
    const double kk = k * k;
    const LogCoshPoint* table = logCoshPoints();
    const double start = std::isfinite(state) ? static_cast<double>(state) : 0.0; // the sanitised previous input
    // The previous group's inputs and lookups; only the last lane is read.
    Vec before = splatTo<Vec>(start);
    Vec beforeF = splatTo<Vec>(logCoshLookup(k * start) / kk);
    const auto group = [&](FloatVec<Width> in, int count) __attribute__((always_inline)) {
        const Vec xd = __builtin_convertvector(in, Vec);
        const MaskVec<Width> finite = finiteLanes<Width>(xd);
        const Vec xs = finite ? xd : Vec{}; // a non-finite input gives 0 and leaves 0 behind
        const Vec f = logCoshLanes<Width>(table, k * xs) / kk;
        // Each lane's previous input and its lookup: the lane before, or the
        // last of the previous group.
        const Vec q = previousLanes<Width>(before, xs, std::make_index_sequence<Width>{});
        const Vec fq = previousLanes<Width>(beforeF, f, std::make_index_sequence<Width>{});
        const Vec mid = 0.5 * (xs + q);
        const Vec d = xs - q;
        Vec s = (f - fq) / d;
        const MaskVec<Width> close = absLanes<Width>(d) < splatTo<Vec>(0.0001);
        if (__builtin_expect(anyLane(close), 0))
            for (int j = 0; j < count; ++j)
                if (close[j]) s[j] = std::tanh(k * mid[j]) / k; // the quotient's limit, at the midpoint
        const Vec y = xs + (s - mid);
        const Vec kept = (finite & finiteLanes<Width>(y)) != MaskVec<Width>{} ? y : Vec{}; // a non-finite result gives 0
        before = xs;
        beforeF = f;
        return __builtin_convertvector(kept, FloatVec<Width>);
    };
    int i = 0;
    for (; i + Width <= n; i += Width) storeVec(x + i, group(loadVec<FloatVec<Width>>(x + i), Width));
    const int rest = n - i;
    if (rest > 0) {
        float padded[Width] = {};
        std::memcpy(padded, x + i, sizeof(float) * static_cast<size_t>(rest));
        const FloatVec<Width> y = group(loadVec<FloatVec<Width>>(padded), rest);
        storeVec(padded, y);
        std::memcpy(x + i, padded, sizeof(float) * static_cast<size_t>(rest));
        // The last real lane is the previous input of what follows.
        state = static_cast<float>(before[rest - 1]);
        return;
    }
    state = static_cast<float>(before[Width - 1]);
}

// characterStage over the chunk: CONSOLE or TUBE (CLEAN and unknown codes
// leave the signal as it is).
template <int Width>
ORVANE_HOT void characterPass(int character, CharacterState& s, float* left, float* right, int n)
{
    if (character == kCharacterConsole) {
        shaperPass<Width>(left, n, s.consoleL, kConsoleDrive);
        shaperPass<Width>(right, n, s.consoleR, kConsoleDrive);
    } else if (character == kCharacterTube) {
        shaperPass<Width>(left, n, s.tubeL, kTubeDrive);
        shaperPass<Width>(right, n, s.tubeR, kTubeDrive);
        // The estimates in locals: the signal's stores could alias the
        // state, which would put each estimate through memory every sample.
        float dcL = s.dcL, dcR = s.dcR;
        for (int i = 0; i < n; ++i) {
            left[i] = tubeColour(left[i], dcL);
            right[i] = tubeColour(right[i], dcR);
        }
        s.dcL = dcL;
        s.dcR = dcR;
    }
}

// The K-weighting of the four channels (dry left, dry right, wet left, wet
// right) over the chunk into `weighted`, without the per-sample test for a
// non-finite result: that leaves a non-finite state behind, and then nothing
// is committed and false returned.
ORVANE_HOT bool kWeightChunk(const KWeightingCoeffs& c, AutoGainState& s, const float* const (&in)[4],
                             float* const (&weighted)[4], int n)
{
    KWeightingState* const states[4] = {&s.dryL, &s.dryR, &s.wetL, &s.wetR};
    Double4 sz1, sz2, hz1, hz2;
    for (int k = 0; k < 4; ++k) {
        sz1[k] = states[k]->shelf.z1;
        sz2[k] = states[k]->shelf.z2;
        hz1[k] = states[k]->highPass.z1;
        hz2[k] = states[k]->highPass.z2;
    }
    const auto section = [](const BiquadCoeffs& b, Double4& z1, Double4& z2, Double4 x) __attribute__((always_inline)) {
        const SectionStep<Double4> r = sectionStep(b, x, z1, z2);
        z1 = r.z1;
        z2 = r.z2;
        return r.y;
    };
    for (int i = 0; i < n; ++i) {
        const FloatVec<4> x = {in[0][i], in[1][i], in[2][i], in[3][i]};
        const FloatVec<4> shelved =
            __builtin_convertvector(section(c.shelf, sz1, sz2, __builtin_convertvector(x, Double4)), FloatVec<4>);
        const FloatVec<4> y =
            __builtin_convertvector(section(c.highPass, hz1, hz2, __builtin_convertvector(shelved, Double4)), FloatVec<4>);
        for (int k = 0; k < 4; ++k) weighted[k][i] = y[k];
    }
    const Double4 bad = (sz1 - sz1) + (sz2 - sz2) + (hz1 - hz1) + (hz2 - hz2); // NaN where not finite
    if (anyLane(bad != bad)) return false;
    for (int k = 0; k < 4; ++k) {
        states[k]->shelf = BiquadState{sz1[k], sz2[k]};
        states[k]->highPass = BiquadState{hz1[k], hz2[k]};
    }
    return true;
}

// MATCH over the chunk: `dry` the sanitised input, `wet` after the character
// stage (scaled in place); `scratch` holds four chunks of f32.
ORVANE_HOT void matchPass(const AutoGainCoeffs& c, AutoGainState& s, const float* dryL, const float* dryR,
                          float* wetL, float* wetR, int n, float* scratch)
{
    const float* const in[4] = {dryL, dryR, wetL, wetR};
    float* const weighted[4] = {scratch, scratch + n, scratch + 2 * n, scratch + 3 * n};
    if (!kWeightChunk(c.weighting, s, in, weighted, n)) {
        for (int i = 0; i < n; ++i) autoGainStep(c, s, dryL[i], dryR[i], wetL[i], wetR[i]);
        return;
    }
    // The powers and the gain in a local copy, kept in registers (stores to
    // the wet signal could alias the state).
    AutoGainState local = s;
    for (int i = 0; i < n; ++i)
        matchFromWeighted(c, local, weighted[0][i], weighted[1][i], weighted[2][i], weighted[3][i], wetL[i], wetR[i]);
    s.dryPower = local.dryPower;
    s.wetPower = local.wetPower;
    s.matchGain = local.matchGain;
}

// out = ((wet - dry) * mix + dry) * gain per channel, a non-finite result
// written as 0; output peaks. Written both into outL/outR (for the analyzer)
// and into the host's hostL/hostR, in that order, so a host that gave one
// buffer for both channels gets the right one in it.
template <int F>
ORVANE_HOT void blendOutput(const float* wetL, const float* wetR, const float* dryL, const float* dryR,
                            float mix, float gain, float* outL, float* outR, float* hostL, float* hostR, int n,
                            ChunkPeaks& peaks)
{
    const FloatVec<F> m = splatTo<FloatVec<F>>(mix);
    const FloatVec<F> g = splatTo<FloatVec<F>>(gain);
    FloatVec<F> peakL{}, peakR{};
    const float* const in[4] = {wetL, wetR, dryL, dryR};
    float* const out[4] = {outL, outR, hostL, hostR};
    forEachGroup<F, 4, 4>(n, in, out, [&](const FloatVec<F>* x, FloatVec<F>* y) __attribute__((always_inline)) {
        for (int c = 0; c < 2; ++c) {
            const FloatVec<F> o = ((x[c] - x[c + 2]) * m + x[c + 2]) * g;
            y[c] = finiteLanes<F>(o) ? o : FloatVec<F>{};
            y[c + 2] = y[c];
        }
        peakL = maxLanes<F>(absLanes<F>(y[0]), peakL);
        peakR = maxLanes<F>(absLanes<F>(y[1]), peakR);
    });
    peaks.outL = std::max(peaks.outL, largestLane<F>(peakL));
    peaks.outR = std::max(peaks.outR, largestLane<F>(peakR));
}

} // namespace orvane
