// In-place complex FFT for the analyzer (radix-2, decimation in time).
#pragma once

#include <complex>

namespace orvane {

// Forward transform X[m] = sum x[n] e^(-j 2 pi m n / size) of `size` values in
// place, size a power of two (1 is a no-op). Bit-reversal permutation first,
// then log2(size) butterfly stages of span 2, 4, ..., size; within each group
// the twiddle factor starts at 1 and advances by repeated multiplication with
// e^(-j 2 pi / span). Unscaled, allocation-free, any thread.
void fftInPlace(std::complex<double>* data, int size);

} // namespace orvane
