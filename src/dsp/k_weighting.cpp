#include "dsp/k_weighting.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Analog prototypes of BS.1770, as fitted to its published 48 kHz
// coefficients: shelf centre, gain and Q, high-pass corner and Q.
constexpr double kShelfHz = 1681.974450955533;
constexpr double kShelfGainExp = 0.19999219269866736; // Vh = 10^this, about +4 dB
constexpr double kShelfMidExp = 0.4996667741545416;   // Vb = Vh^this
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kHighPassHz = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;

// Bilinear prewarp constant. The corner is capped at 0.45 fs so tan() stays
// away from its pole at fs/2; within 8000..384000 Hz both corners lie below
// the cap, so it is only a guard.
double prewarp(double hz, double fs)
{
    return std::tan(kPi * std::min(hz, 0.45 * fs) / fs);
}

} // namespace

// Both sections are the bilinear transforms of the second-order analog
// prototypes above (high shelf and RLB high-pass), recomputed for the host
// rate so the weighting stays that of BS.1770 away from 48 kHz.
KWeightingCoeffs designKWeighting(double fs)
{
    fs = std::clamp(fs, 8000.0, 384000.0);
    KWeightingCoeffs c;

    {
        const double k = prewarp(kShelfHz, fs);
        const double vh = std::pow(10.0, kShelfGainExp);
        const double vb = std::pow(vh, kShelfMidExp);
        const double kq = k / kShelfQ;
        const double a0 = 1.0 + kq + k * k;
        c.shelf.b0 = (vh + vb * kq + k * k) / a0;
        c.shelf.b1 = 2.0 * (k * k - vh) / a0;
        c.shelf.b2 = (vh - vb * kq + k * k) / a0;
        c.shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        c.shelf.a2 = (1.0 - kq + k * k) / a0;
        c.shelf.bypassed = false;
    }
    {
        const double k = prewarp(kHighPassHz, fs);
        const double kq = k / kHighPassQ;
        const double a0 = 1.0 + kq + k * k;
        c.highPass.b0 = 1.0 / a0;
        c.highPass.b1 = -2.0 / a0;
        c.highPass.b2 = 1.0 / a0;
        c.highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        c.highPass.a2 = (1.0 - kq + k * k) / a0;
        c.highPass.bypassed = false;
    }
    return c;
}

} // namespace orvane
