// The character stage and MATCH as passes over a chunk of the wet signal
// (f32, in place), computing exactly what characterStage and autoGainStep
// compute sample by sample. Templates over the doubles per vector D of the
// kernel level; audio thread only.
//
//   CONSOLE / TUBE: the saturator has no recursion but its previous input,
//   so D samples go at once: each sample's log-cosh lookup also serves the
//   next one as its previous input's. TUBE's DC blocker then runs sample by
//   sample.
//   MATCH: the K-weighting of the dry and the wet pair, four channels side
//   by side, then the powers and the gain sample by sample.
#pragma once

#include <cmath>
#include <cstring>
#include <utility>

#include "dsp/auto_gain.h"
#include "dsp/shaper.h"
#include "dsp/simd.h"

namespace orvane {

// The table points at `index`, each field as a vector built in registers
// (lane by lane writes would go through memory).
template <int D, std::size_t... I>
ORVANE_HOT void gatherLogCosh(const LogCoshPoint* table, MaskVec<D> index, DoubleVec<D>& f0, DoubleVec<D>& f1,
                              DoubleVec<D>& f2, std::index_sequence<I...>)
{
    f0 = DoubleVec<D>{table[index[I]].f0...};
    f1 = DoubleVec<D>{table[index[I]].f1...};
    f2 = DoubleVec<D>{table[index[I]].f2...};
}

// log cosh u per lane, as logCoshLookup computes it, from the table
// (logCoshPoints(), fetched once by the caller: a call inside the loop would
// put every vector register through memory).
template <int D>
ORVANE_HOT DoubleVec<D> logCoshLanes(const LogCoshPoint* table, DoubleVec<D> u)
{
    using Vec = DoubleVec<D>;
    const Vec a = absLanes<D>(u);
    const Vec inTable = a < splatTo<Vec>(kLogCoshEnd) ? a : Vec{}; // keeps the index in the table
    const MaskVec<D> index = __builtin_convertvector(inTable * kLogCoshScale + 0.5, MaskVec<D>); // floor: >= 0
    const Vec dx = inTable - __builtin_convertvector(index, Vec) * kLogCoshStep;
    Vec f0, f1, f2;
    gatherLogCosh<D>(table, index, f0, f1, f2, std::make_index_sequence<D>{});
    const Vec f = f0 + f1 * dx + f2 * dx * dx;
    return a < splatTo<Vec>(kLogCoshEnd) ? f : a - kLn2;
}

// Each lane's previous lane: the last lane of `before`, then the lanes of v
// but the last.
template <int D, std::size_t... I>
ORVANE_HOT DoubleVec<D> previousLanes(DoubleVec<D> before, DoubleVec<D> v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(before, v, (D - 1 + I)...);
}

// The saturator of shaperStep over x[0 .. n) in place; `state` is the
// previous input, as there. D samples at a time; a last partial group runs
// on a zero-padded copy.
template <int D>
ORVANE_HOT void shaperPass(float* x, int n, float& state, double drive)
{
    using Vec = DoubleVec<D>;
    const double k = drive > 0.05 ? drive : 0.05;
    const double kk = k * k;
    const LogCoshPoint* table = logCoshPoints();
    const double start = std::isfinite(state) ? static_cast<double>(state) : 0.0; // the sanitised previous input
    // The previous group's inputs and lookups; only the last lane is read.
    Vec before = splatTo<Vec>(start);
    Vec beforeF = splatTo<Vec>(logCoshLookup(k * start) / kk);
    const auto group = [&](FloatVec<D> in, int count) __attribute__((always_inline)) {
        const Vec xd = __builtin_convertvector(in, Vec);
        const MaskVec<D> finite = finiteLanes<D>(xd);
        const Vec xs = finite ? xd : Vec{}; // a non-finite input gives 0 and leaves 0 behind
        const Vec f = logCoshLanes<D>(table, k * xs) / kk;
        // Each lane's previous input and its lookup: the lane before, or the
        // last of the previous group.
        const Vec q = previousLanes<D>(before, xs, std::make_index_sequence<D>{});
        const Vec fq = previousLanes<D>(beforeF, f, std::make_index_sequence<D>{});
        const Vec mid = 0.5 * (xs + q);
        const Vec d = xs - q;
        Vec s = (f - fq) / d;
        const MaskVec<D> close = absLanes<D>(d) < splatTo<Vec>(0.0001);
        if (__builtin_expect(anyLane(close), 0))
            for (int j = 0; j < count; ++j)
                if (close[j]) s[j] = std::tanh(k * mid[j]) / k; // the quotient's limit, at the midpoint
        const Vec y = xs + (s - mid);
        const Vec kept = (finite & finiteLanes<D>(y)) != MaskVec<D>{} ? y : Vec{}; // a non-finite result gives 0
        before = xs;
        beforeF = f;
        return __builtin_convertvector(kept, FloatVec<D>);
    };
    int i = 0;
    for (; i + D <= n; i += D) storeVec(x + i, group(loadVec<FloatVec<D>>(x + i), D));
    const int rest = n - i;
    if (rest > 0) {
        float padded[D] = {};
        std::memcpy(padded, x + i, sizeof(float) * static_cast<size_t>(rest));
        const FloatVec<D> y = group(loadVec<FloatVec<D>>(padded), rest);
        storeVec(padded, y);
        std::memcpy(x + i, padded, sizeof(float) * static_cast<size_t>(rest));
        // The last real lane is the previous input of what follows.
        state = static_cast<float>(before[rest - 1]);
        return;
    }
    state = static_cast<float>(before[D - 1]);
}

// characterStage over the chunk: CONSOLE or TUBE (CLEAN and unknown codes
// leave the signal as it is).
template <int D>
ORVANE_HOT void characterPass(int character, CharacterState& s, float* left, float* right, int n)
{
    if (character == kCharacterConsole) {
        shaperPass<D>(left, n, s.consoleL, kConsoleDrive);
        shaperPass<D>(right, n, s.consoleR, kConsoleDrive);
    } else if (character == kCharacterTube) {
        shaperPass<D>(left, n, s.tubeL, kTubeDrive);
        shaperPass<D>(right, n, s.tubeR, kTubeDrive);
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
template <int Native>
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
        const Double4 y = b.b0 * x + z1;
        z1 = b.b1 * x - b.a1 * y + z2;
        z2 = b.b2 * x - b.a2 * y;
        return y;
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
template <int Native>
ORVANE_HOT void matchPass(const AutoGainCoeffs& c, AutoGainState& s, const float* dryL, const float* dryR,
                          float* wetL, float* wetR, int n, float* scratch)
{
    const float* const in[4] = {dryL, dryR, wetL, wetR};
    float* const weighted[4] = {scratch, scratch + n, scratch + 2 * n, scratch + 3 * n};
    if (!kWeightChunk<Native>(c.weighting, s, in, weighted, n)) {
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

} // namespace orvane
