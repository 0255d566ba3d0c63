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

#include "dsp/auto_gain.h"
#include "dsp/shaper.h"
#include "dsp/simd.h"

namespace orvane {

// log cosh u per lane, as logCoshLookup computes it.
template <int D>
ORVANE_HOT DoubleVec<D> logCoshLanes(DoubleVec<D> u)
{
    using Vec = DoubleVec<D>;
    const Vec a = absLanes<D>(u);
    const Vec inTable = a < splatTo<Vec>(kLogCoshEnd) ? a : Vec{}; // keeps the index in the table
    const MaskVec<D> index = __builtin_convertvector(inTable * kLogCoshScale + 0.5, MaskVec<D>); // floor: >= 0
    const Vec dx = inTable - __builtin_convertvector(index, Vec) * kLogCoshStep;
    const LogCoshPoint* table = logCoshPoints();
    Vec f0, f1, f2;
    for (int i = 0; i < D; ++i) {
        const LogCoshPoint& p = table[index[i]];
        f0[i] = p.f0;
        f1[i] = p.f1;
        f2[i] = p.f2;
    }
    const Vec f = f0 + f1 * dx + f2 * dx * dx;
    return a < splatTo<Vec>(kLogCoshEnd) ? f : a - kLn2;
}

// The saturator of shaperStep over x[0 .. n) in place; `state` is the
// previous input, as there.
template <int D>
ORVANE_HOT void shaperPass(float* x, int n, float& state, double drive)
{
    using Vec = DoubleVec<D>;
    const double k = drive > 0.05 ? drive : 0.05;
    const double kk = k * k;
    double previous = std::isfinite(state) ? static_cast<double>(state) : 0.0; // the sanitised previous input
    double previousF = logCoshLookup(k * previous) / kk;
    for (int i = 0; i < n; i += D) {
        const int count = n - i < D ? n - i : D;
        float in[D] = {};
        std::memcpy(in, x + i, sizeof(float) * static_cast<size_t>(count));
        const Vec xd = __builtin_convertvector(loadVec<FloatVec<D>>(in), Vec);
        const MaskVec<D> finite = finiteLanes<D>(xd);
        const Vec xs = finite ? xd : Vec{}; // a non-finite input gives 0 and leaves 0 behind
        const Vec f = logCoshLanes<D>(k * xs) / kk;
        // Each lane's previous input and its lookup: the lane before, or the
        // last of the previous group.
        Vec q, fq;
        q[0] = previous;
        fq[0] = previousF;
        for (int j = 1; j < D; ++j) {
            q[j] = xs[j - 1];
            fq[j] = f[j - 1];
        }
        const Vec mid = 0.5 * (xs + q);
        const Vec d = xs - q;
        Vec s = (f - fq) / d;
        const MaskVec<D> close = absLanes<D>(d) < splatTo<Vec>(0.0001);
        if (anyLane(close))
            for (int j = 0; j < count; ++j)
                if (close[j]) s[j] = std::tanh(k * mid[j]) / k; // the quotient's limit, at the midpoint
        const Vec y = xs + (s - mid);
        const Vec kept = (finite & finiteLanes<D>(y)) != MaskVec<D>{} ? y : Vec{}; // a non-finite result gives 0
        float stored[D];
        storeVec(stored, __builtin_convertvector(kept, FloatVec<D>));
        std::memcpy(x + i, stored, sizeof(float) * static_cast<size_t>(count));
        previous = xs[count - 1];
        previousF = f[count - 1];
    }
    state = static_cast<float>(previous);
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
        for (int i = 0; i < n; ++i) {
            left[i] = tubeColour(left[i], s.dcL);
            right[i] = tubeColour(right[i], s.dcR);
        }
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
    for (int i = 0; i < n; ++i)
        matchFromWeighted(c, s, weighted[0][i], weighted[1][i], weighted[2][i], weighted[3][i], wetL[i], wetR[i]);
}

} // namespace orvane
