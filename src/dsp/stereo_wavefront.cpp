#include "dsp/stereo_wavefront.h"

#include <algorithm>
#include <cstring>

#include "dsp/band_chain.h"

namespace orvane {

namespace {

// Transposed direct form II without the finiteness test.
__attribute__((always_inline)) inline Double2 fastStep(const PackedSection& c, SectionSlots& s, Double2 x)
{
    const Double2 y = c.b0 * x + s.z1;
    s.z1 = c.b1 * x - c.a1 * y + s.z2;
    s.z2 = c.b2 * x - c.a2 * y;
    return y;
}

// Section j holds the value it will take next in pipe[j]; at each step every
// busy section takes one value, and its result enters the next section (or
// leaves the run) at the following step. States stay in registers throughout.
template <int K>
__attribute__((always_inline)) inline void wavefrontStep(const PackedSection* const (&c)[K],
                                                         Double2 (&z1)[K], Double2 (&z2)[K],
                                                         Double2 (&pipe)[K], int firstBusy,
                                                         int lastBusy, Double2* __restrict out)
{
    // From the last section to the first, so that each pipe slot is read
    // before the section in front of it refills it.
#pragma GCC unroll 8
    for (int j = K - 1; j >= 0; --j) {
        if (j < firstBusy || j > lastBusy) continue;
        const Double2 x = pipe[j];
        const PackedSection& cj = *c[j];
        const Double2 y = cj.b0 * x + z1[j];
        z1[j] = cj.b1 * x - cj.a1 * y + z2[j];
        z2[j] = cj.b2 * x - cj.a2 * y;
        if (j == K - 1) *out = y;
        else pipe[j + 1] = y;
    }
}

template <int K>
__attribute__((always_inline)) inline void fastWavefront(const WavefrontRun& run,
                                                         Double2* __restrict x, int length)
{
    const PackedSection* c[K];
    Double2 z1[K], z2[K], pipe[K];
    for (int j = 0; j < K; ++j) {
        c[j] = run.coeffs[j];
        z1[j] = run.slots[j]->z1;
        z2[j] = run.slots[j]->z2;
        pipe[j] = Double2{0.0, 0.0};
    }
    Double2 unused;
    // Ramp up: sample t enters while only the first t + 1 sections are busy.
    for (int t = 0; t < K - 1; ++t) {
        pipe[0] = x[t];
        wavefrontStep<K>(c, z1, z2, pipe, 0, t, &unused);
    }
    // Steady state: every section busy, sample t - K + 1 leaves.
    for (int t = K - 1; t < length; ++t) {
        pipe[0] = x[t];
        wavefrontStep<K>(c, z1, z2, pipe, 0, K - 1, &x[t - K + 1]);
    }
    // Ramp down: no new samples; the last ones leave through the last sections.
    for (int t = length; t < length + K - 1; ++t)
        wavefrontStep<K>(c, z1, z2, pipe, t - length + 1, K - 1, &x[t - K + 1]);
    for (int j = 0; j < K; ++j) {
        run.slots[j]->z1 = z1[j];
        run.slots[j]->z2 = z2[j];
    }
}

ORVANE_HOT void fastWavefrontOfWidth(const WavefrontRun& run, Double2* x, int length)
{
    switch (run.sections) {
    case 1: fastWavefront<1>(run, x, length); break;
    case 2: fastWavefront<2>(run, x, length); break;
    case 3: fastWavefront<3>(run, x, length); break;
    case 4: fastWavefront<4>(run, x, length); break;
    case 5: fastWavefront<5>(run, x, length); break;
    case 6: fastWavefront<6>(run, x, length); break;
    case 7: fastWavefront<7>(run, x, length); break;
    case 8: fastWavefront<8>(run, x, length); break;
    default: break;
    }
}

void fastWavefrontBaseline(const WavefrontRun& run, Double2* x, int length)
{
    fastWavefrontOfWidth(run, x, length);
}

// The same kernel with VEX encoding where the processor has it (see simd.h).
ORVANE_AVX void fastWavefrontAvx(const WavefrontRun& run, Double2* x, int length)
{
    fastWavefrontOfWidth(run, x, length);
}

void fastWavefront(const WavefrontRun& run, Double2* x, int length)
{
    if (cpuHasAvx()) fastWavefrontAvx(run, x, length);
    else fastWavefrontBaseline(run, x, length);
}

// Sample by sample with the per-section handling of non-finite results.
void exactRun(WavefrontRun& run, Double2* x, int length)
{
    for (int i = 0; i < length; ++i)
        for (int j = 0; j < run.sections; ++j) x[i] = sectionStereoStep(*run.coeffs[j], *run.slots[j], x[i]);
}

bool allFinite(const Double2* x, int length, const WavefrontRun& run)
{
    Double2 gathered = {0.0, 0.0};
    for (int i = 0; i < length; ++i) gathered += x[i] - x[i];
    for (int j = 0; j < run.sections; ++j) {
        const SectionSlots& s = *run.slots[j];
        gathered += (s.z1 - s.z1) + (s.z2 - s.z2);
    }
    return gathered[0] == 0.0 && gathered[1] == 0.0; // NaN compares unequal
}

} // namespace

void runWavefront(WavefrontRun& run, Double2* signal, int length, Double2* backup)
{
    if (run.sections <= 0 || length <= 0) return;
    if (length < run.sections) { // too short for a wavefront to pay
        exactRun(run, signal, length);
        return;
    }
    SectionSlots saved[kWavefrontWidth];
    for (int j = 0; j < run.sections; ++j) saved[j] = *run.slots[j];
    std::memcpy(backup, signal, sizeof(Double2) * static_cast<size_t>(length));
    fastWavefront(run, signal, length);
    if (__builtin_expect(allFinite(signal, length, run), 1)) return;
    for (int j = 0; j < run.sections; ++j) *run.slots[j] = saved[j];
    std::memcpy(signal, backup, sizeof(Double2) * static_cast<size_t>(length));
    exactRun(run, signal, length);
}

} // namespace orvane
