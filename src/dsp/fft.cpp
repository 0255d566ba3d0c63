#include "dsp/fft.h"

#include <cmath>
#include <utility>

namespace orvane {

void fftInPlace(std::complex<double>* data, int size)
{
    // Bit-reversal permutation: j runs through the bit-reversed counterparts of i.
    for (int i = 1, j = 0; i < size; ++i) {
        int bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }

    const double twoPi = 6.283185307179586;
    for (int span = 2; span <= size; span <<= 1) {
        const int half = span >> 1;
        const double stepRe = std::cos(-twoPi / span);
        const double stepIm = std::sin(-twoPi / span);
        for (int group = 0; group < size; group += span) {
            double wRe = 1.0, wIm = 0.0;
            std::complex<double>* a = data + group;
            std::complex<double>* b = a + half;
            for (int n = 0; n < half; ++n) {
                // Plain complex products: the operands are finite, so the
                // NaN-recovery path of std::complex multiplication is not needed.
                const double bRe = b[n].real(), bIm = b[n].imag();
                const double tRe = wRe * bRe - wIm * bIm;
                const double tIm = wRe * bIm + wIm * bRe;
                const double aRe = a[n].real(), aIm = a[n].imag();
                b[n] = {aRe - tRe, aIm - tIm};
                a[n] = {aRe + tRe, aIm + tIm};
                const double nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}

} // namespace orvane
