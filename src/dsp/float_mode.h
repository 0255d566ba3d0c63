// Flush-to-zero and denormals-are-zero for the duration of a scope, so that
// decaying filter tails cost nothing; the caller's floating-point control
// state is restored on exit. A caller that has both on already (as many
// hosts keep their audio threads) finds the control word untouched: writing
// it waits for every floating-point operation in flight, which costs a
// short block a good part of its time.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <xmmintrin.h>
#define ORVANE_FLOAT_MODE_SSE 1
#endif

namespace orvane {

#if defined(ORVANE_FLOAT_MODE_SSE)
using FloatControlWord = unsigned int;
constexpr FloatControlWord kFlushToZeroBits = 0x8040; // FTZ (bit 15) and DAZ (bit 6)
inline FloatControlWord readFloatControl() { return _mm_getcsr(); }
inline void writeFloatControl(FloatControlWord word) { _mm_setcsr(word); }
#elif defined(__aarch64__)
using FloatControlWord = uint64_t;
constexpr FloatControlWord kFlushToZeroBits = 1ull << 24; // FPCR.FZ
inline FloatControlWord readFloatControl()
{
    uint64_t word;
    __asm__ volatile("mrs %0, fpcr" : "=r"(word));
    return word;
}
inline void writeFloatControl(FloatControlWord word) { __asm__ volatile("msr fpcr, %0" : : "r"(word)); }
#else
using FloatControlWord = unsigned int;
constexpr FloatControlWord kFlushToZeroBits = 0;
inline FloatControlWord readFloatControl() { return 0; }
inline void writeFloatControl(FloatControlWord) {}
#endif

struct FloatModeScope {
    FloatModeScope() : saved(readFloatControl()), switched((saved & kFlushToZeroBits) != kFlushToZeroBits)
    {
        if (switched) writeFloatControl(saved | kFlushToZeroBits);
    }
    ~FloatModeScope()
    {
        if (switched) writeFloatControl(saved);
    }
    FloatModeScope(const FloatModeScope&) = delete;
    FloatModeScope& operator=(const FloatModeScope&) = delete;
    FloatControlWord saved;
    bool switched; // the mode was off and is put back on exit
};

} // namespace orvane
