// A plain model of the engine's per-sample loop, written the obvious way:
// one sample at a time through every band, scalar sections, the scalar
// half-band chains. The real driver (chunks, band-by-band passes, wavefronts,
// vector lanes, a shared upsampler) must reproduce it bit for bit.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/auto_gain.h"
#include "dsp/biquad.h"
#include "dsp/dynamics.h"
#include "dsp/filter_design.h"
#include "dsp/halfband.h"
#include "dsp/shaper.h"

// The stereo section step, written the plain way: both slots with the same
// coefficients; a non-finite result on either side clears both slots and
// leaves both samples unchanged.
inline void biquadStepStereo(const orvane::BiquadCoeffs& c, orvane::BiquadState& left,
                             orvane::BiquadState& right, double& l, double& r)
{
    if (c.bypassed) return;
    const double yl = c.b0 * l + left.z1;
    const double yr = c.b0 * r + right.z1;
    left.z1 = c.b1 * l - c.a1 * yl + left.z2;
    left.z2 = c.b2 * l - c.a2 * yl;
    right.z1 = c.b1 * r - c.a1 * yr + right.z2;
    right.z2 = c.b2 * r - c.a2 * yr;
    if (!std::isfinite(yl) || !std::isfinite(yr)) {
        left = orvane::BiquadState{};
        right = orvane::BiquadState{};
        return;
    }
    l = yl;
    r = yr;
}

struct ReferenceBand {
    orvane::BiquadCoeffs sections[orvane::kMaxSections];
    orvane::BiquadState left[orvane::kMaxSections], right[orvane::kMaxSections];
    int count = 0;
    orvane::BiquadCoeffs detector, solo;
    orvane::BiquadState detectorState, soloLeft, soloRight;
    double powerEnv = 0, absEnv = 0, offset = 0;
    bool midSide = false; // the section states are those of a mid/side pair
};

// The chain's domains, written the plain way: a MID or SIDE band works in
// mid/side, a LEFT or RIGHT band in left/right, a STEREO band in whichever
// the band before it left; the pair is turned where the domain changes and
// at the end. In its domain a MID or LEFT band touches the first channel, a
// SIDE or RIGHT band the second.
inline bool referenceMidSide(bool before, int route)
{
    return route == 1 || route == 2 ? true : route == 3 || route == 4 ? false : before;
}

inline void referenceTurn(double& a, double& b)
{
    const double h = 0.7071067811865476;
    const double m = (a + b) * h, s = (a - b) * h;
    a = m;
    b = s;
}

struct ReferenceEngine {
    double fs = 48000.0;
    orvane::EngineSettings s;
    ReferenceBand bands[8];
    bool soloActive = false;
    uint32_t counter = 0;
    orvane::DynamicsTiming timing = orvane::designDynamicsTiming(48000.0);
    orvane::HalfbandUpsampler upL, upR, dryUpL, dryUpR;
    orvane::HalfbandDownsampler downL, downR, dryDownL, dryDownR;
    orvane::CharacterState character;
    orvane::AutoGainCoeffs agc = orvane::designAutoGain(48000.0);
    orvane::AutoGainState ag;

    double designRate() const { return s.natPhase ? 2.0 * fs : fs; }

    void design(int b, double offset)
    {
        bands[b].count = orvane::designBand(s.bands[b], s.scale, offset, designRate(), s.tight != 0,
                                            bands[b].sections);
    }

    void apply(const orvane::EngineSettings& settings)
    {
        s = settings;
        soloActive = false;
        for (int b = 0; b < 8; ++b) {
            design(b, bands[b].offset);
            bands[b].detector = orvane::designDetectorBandPass(s.bands[b], fs);
            bands[b].solo = orvane::designSoloBandPass(s.bands[b], fs);
            if (s.bands[b].on && s.bands[b].solo) soloActive = true;
        }
        // States follow the domain: a stereo section's turn with the signal;
        // the channel a one-channel band leaves alone holds zero.
        bool midSide = false;
        for (int b = 0; b < 8; ++b) {
            if (!s.bands[b].on) continue;
            midSide = referenceMidSide(midSide, s.bands[b].route);
            ReferenceBand& band = bands[b];
            for (int i = 0; i < orvane::kMaxSections; ++i) {
                if (band.midSide != midSide) {
                    referenceTurn(band.left[i].z1, band.right[i].z1);
                    referenceTurn(band.left[i].z2, band.right[i].z2);
                }
                const int route = s.bands[b].route;
                if (route == 1 || route == 3) band.right[i] = {};
                if (route == 2 || route == 4) band.left[i] = {};
            }
            band.midSide = midSide;
        }
    }

    void reset()
    {
        for (ReferenceBand& b : bands) {
            for (int i = 0; i < 8; ++i) b.left[i] = b.right[i] = {};
            b.detectorState = b.soloLeft = b.soloRight = {};
            b.powerEnv = b.absEnv = b.offset = 0;
        }
        upL = upR = dryUpL = dryUpR = {};
        downL = downR = dryDownL = dryDownR = {};
        character = {};
        orvane::resetAutoGain(ag);
        counter = 0;
    }

    void setRate(double rate)
    {
        fs = rate;
        timing = orvane::designDynamicsTiming(rate);
        agc = orvane::designAutoGain(rate);
        reset();
        apply(s);
    }

    // The band on the pair (a, b) in its domain.
    void bandSections(int b, double& l, double& r)
    {
        ReferenceBand& band = bands[b];
        if (band.count == 0) return;
        switch (s.bands[b].route) {
        case 1: case 3:
            for (int i = 0; i < band.count; ++i) l = orvane::biquadStep(band.sections[i], band.left[i], l);
            return;
        case 2: case 4:
            for (int i = 0; i < band.count; ++i) r = orvane::biquadStep(band.sections[i], band.right[i], r);
            return;
        default:
            for (int i = 0; i < band.count; ++i)
                biquadStepStereo(band.sections[i], band.left[i], band.right[i], l, r);
        }
    }

    void dynamicUpdate(int b, double l, double r, bool now)
    {
        ReferenceBand& band = bands[b];
        const orvane::BandSettings& bs = s.bands[b];
        const double h = 0.7071067811865476;
        const double x = bs.route == 1 || bs.route == 3 ? l : bs.route == 2 || bs.route == 4 ? r
                       : band.midSide ? l * h : (l + r) * 0.5;
        const orvane::BiquadCoeffs& c = band.detector;
        double y = c.b0 * x + band.detectorState.z1;
        band.detectorState.z1 = c.b1 * x - c.a1 * y + band.detectorState.z2;
        band.detectorState.z2 = c.b2 * x - c.a2 * y;
        if (!std::isfinite(y)) {
            band.detectorState = {};
            y = 0;
        }
        const orvane::EnvelopeTiming& t = s.tight ? timing.tight : timing.smooth;
        band.powerEnv += (y * y - band.powerEnv) * (y * y > band.powerEnv ? t.attack : t.release);
        band.absEnv += (std::fabs(y) - band.absEnv) * (std::fabs(y) > band.absEnv ? t.attack : t.release);
        if (!now) return;
        double target, speed;
        orvane::dynamicTarget(bs, orvane::detectorLevelDb(band.powerEnv, band.absEnv, s.tight != 0), s.tight != 0,
                              target, speed);
        band.offset += (target - band.offset) * speed;
        design(b, band.offset);
    }

    void chain(double& l, double& r, bool first, bool now)
    {
        bool midSide = false;
        for (int b = 0; b < 8; ++b) {
            if (!s.bands[b].on) continue;
            const bool bandMidSide = referenceMidSide(midSide, s.bands[b].route);
            if (bandMidSide != midSide) referenceTurn(l, r);
            midSide = bandMidSide;
            if (orvane::isDynamicBand(s.bands[b])) {
                if (first) dynamicUpdate(b, l, r, now);
            } else if (first && bands[b].offset != 0.0) {
                bands[b].offset = 0.0;
                design(b, 0.0);
            }
            bandSections(b, l, r);
        }
        if (midSide) referenceTurn(l, r);
    }

    void process(const float* inL, const float* inR, float* outL, float* outR, int frames)
    {
        const float gOut = std::pow(10.0f, std::clamp(s.outputDb, -18.0f, 18.0f) / 20.0f);
        const float m = std::clamp(s.mix, 0.0f, 1.0f);
        for (int i = 0; i < frames; ++i) {
            const float l = std::isfinite(inL[i]) ? inL[i] : 0.0f;
            const float r = std::isfinite(inR[i]) ? inR[i] : 0.0f;
            float yl = l, yr = r;
            if (!s.bypass) {
                const bool now = (counter & (s.tight ? 7u : 15u)) == 0;
                ++counter;
                double wl = l, wr = r;
                if (soloActive) {
                    wl = wr = 0;
                    const double h = 0.7071067811865476;
                    const double dl = l, dr = r; // the listen path works in f64
                    for (int b = 0; b < 8; ++b) {
                        if (!s.bands[b].on || !s.bands[b].solo) continue;
                        ReferenceBand& band = bands[b];
                        switch (s.bands[b].route) {
                        case 1: { const double c = 1.4 * h * orvane::biquadStep(band.solo, band.soloLeft, (dl + dr) * h); wl += c; wr += c; break; }
                        case 2: { const double c = 1.4 * h * orvane::biquadStep(band.solo, band.soloRight, (dl - dr) * h); wl += c; wr -= c; break; }
                        case 3: wl += 1.4 * orvane::biquadStep(band.solo, band.soloLeft, dl); break;
                        case 4: wr += 1.4 * orvane::biquadStep(band.solo, band.soloRight, dr); break;
                        default: { double pl = dl, pr = dr; biquadStepStereo(band.solo, band.soloLeft, band.soloRight, pl, pr); wl += 1.4 * pl; wr += 1.4 * pr; }
                        }
                    }
                    if (m < 0.999f) {
                        double a, b;
                        orvane::upsample(dryUpL, l, a, b);
                        orvane::upsample(dryUpR, r, a, b);
                    }
                } else if (s.natPhase) {
                    double l0, l1, r0, r1;
                    orvane::upsample(upL, l, l0, l1);
                    orvane::upsample(upR, r, r0, r1);
                    chain(l0, r0, true, now);
                    chain(l1, r1, false, false);
                    wl = orvane::downsample(downL, l0, l1);
                    wr = orvane::downsample(downR, r0, r1);
                } else {
                    chain(wl, wr, true, now);
                }
                float wetL = static_cast<float>(wl), wetR = static_cast<float>(wr);
                orvane::characterStage(s.character, character, wetL, wetR);
                if (s.autoGain && !soloActive) orvane::autoGainStep(agc, ag, l, r, wetL, wetR);
                float dryL = l, dryR = r;
                if (s.natPhase && !soloActive) {
                    double d0, d1;
                    orvane::upsample(dryUpL, l, d0, d1);
                    dryL = static_cast<float>(orvane::downsample(dryDownL, d0, d1));
                    orvane::upsample(dryUpR, r, d0, d1);
                    dryR = static_cast<float>(orvane::downsample(dryDownR, d0, d1));
                }
                yl = ((wetL - dryL) * m + dryL) * gOut;
                yr = ((wetR - dryR) * m + dryR) * gOut;
            }
            outL[i] = std::isfinite(yl) ? yl : 0.0f;
            outR[i] = std::isfinite(yr) ? yr : 0.0f;
        }
    }
};
