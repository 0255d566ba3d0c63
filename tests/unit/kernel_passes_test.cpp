// The vector passes of each kernel level: the host input's peak that the
// engine's input pass answers for the signal detection (a NaN passed over,
// an infinity counted, any length, across chunks), checked against the plain
// loop; a level this processor lacks is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dsp/eq_engine.h"

using namespace orvane;

namespace {

class KernelPasses : public ::testing::TestWithParam<KernelLevel> {};

float plainPeak(const std::vector<float>& l, const std::vector<float>& r)
{
    float peak = 0.0f;
    for (size_t i = 0; i < l.size(); ++i) {
        peak = std::fmax(peak, std::fabs(l[i]));
        peak = std::fmax(peak, std::fabs(r[i]));
    }
    return peak;
}

TEST_P(KernelPasses, PeakScanPassesOverNaNAndCountsInfinityAtEveryLength)
{
    if (!kernelLevelSupported(GetParam())) GTEST_SKIP() << "this processor has no " << kernelLevelName(GetParam());
    auto engine = std::make_unique<EqEngine>();
    useKernelLevel(*engine, GetParam());
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<int> lengths;
    for (int n = 0; n <= 70; ++n) lengths.push_back(n);
    for (int n : {255, 256, 257, 600}) lengths.push_back(n); // the peak of more than one chunk
    for (int n : lengths)
        for (int variant = 0; variant < 4; ++variant) {
            std::vector<float> l(n), r(n);
            for (int i = 0; i < n; ++i) {
                l[i] = u(rng) * 1e-3f;
                r[i] = u(rng) * 1e-3f;
            }
            if (n > 0 && variant == 1) l[rng() % n] = NAN;
            if (n > 0 && variant == 2) r[rng() % n] = -INFINITY;
            if (n > 0 && variant == 3) l[n - 1] = -0.75f; // the last frame, in the padded tail
            std::vector<float> outL(n), outR(n);
            EXPECT_EQ(processBlock(*engine, l.data(), r.data(), outL.data(), outR.data(), n), plainPeak(l, r))
                << n << " frames, variant " << variant;
        }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelPasses,
                         ::testing::Values(KernelLevel::Sse2, KernelLevel::Avx2, KernelLevel::Avx512),
                         [](const ::testing::TestParamInfo<KernelLevel>& info) {
                             std::string name = kernelLevelName(info.param);
                             return name == "AVX-512" ? std::string("Avx512") : name;
                         });

} // namespace
