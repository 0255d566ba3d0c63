// Two doubles in one vector register: the left and right channel of a stereo
// step, or the two branches of the half-band pair. GCC's vector extensions,
// so that the same code builds natively and with mingw.
#pragma once

// For the small functions of the per-sample path: always inlined, so that a
// caller compiled for a wider instruction set (see process_block.cpp) runs
// them with that instruction set too.
#define ORVANE_HOT __attribute__((always_inline)) inline

// A function compiled a second time with VEX encoding: three-operand
// instructions save the register copies that SSE2 needs. Without FMA the
// arithmetic, and so every result, is the same as the baseline's. Callers
// choose the copy with cpuHasAvx().
#if defined(__x86_64__)
#define ORVANE_AVX __attribute__((target("avx")))
#else
#define ORVANE_AVX
#endif

namespace orvane {

// Whether the processor runs AVX code (read once when the module loads).
bool cpuHasAvx();

typedef double Double2 __attribute__((vector_size(16)));
typedef long long Mask2 __attribute__((vector_size(16)));

ORVANE_HOT Double2 splat(double x) { return Double2{x, x}; }

// True when either lane is infinite or not a number.
ORVANE_HOT bool anyNonFinite(Double2 v)
{
    const Double2 zeroIfFinite = v - v; // inf - inf and NaN give NaN
    const Mask2 bad = zeroIfFinite != zeroIfFinite;
    return (bad[0] | bad[1]) != 0;
}

} // namespace orvane
