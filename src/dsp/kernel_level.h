// The instruction sets the engine's kernels are built for. Each kernel is the
// same source compiled for one level; all of them compute the same arithmetic
// in the same order, so they give the same results bit for bit. The best
// level the processor and the operating system support is chosen once, when
// the module loads, in the DLL and in the .so alike.
#pragma once

namespace orvane {

enum class KernelLevel {
    Sse2,   // the x86-64 baseline: 16 registers of two doubles
    Avx2,   // 16 registers of four doubles
    Avx512, // 32 registers of eight doubles (AVX-512 F, VL, DQ)
};

// Whether this processor runs kernels of `level`. Any thread.
bool kernelLevelSupported(KernelLevel level);

// The widest supported level, read once when the module loads. Any thread.
KernelLevel bestKernelLevel();

// "SSE2", "AVX2", "AVX-512".
const char* kernelLevelName(KernelLevel level);

} // namespace orvane
