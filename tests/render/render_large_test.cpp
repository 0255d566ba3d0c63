// A render whose WAV output passes 4 GiB, opt-in (it writes about 4.3 GB and
// takes minutes): `cmake --build build/native --target check-render-large`.
// The input is a sparse 16-bit mono WAV of silence, so only the output takes
// room on the disk; the output must be an RF64 file that holds every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <sndfile.h>

#include "cli_process.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = ORVANE_RENDER_TOOL;
const std::string kPlugin = ORVANE_PLUGIN_PATH;

TEST(RenderLarge, WavOutputPastFourGibIsRf64WithEveryFrame)
{
    std::string pattern = (fs::temp_directory_path() / "orvaneeq-render-large-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // 540 million frames: 4.32 GB as float stereo.
    constexpr uint32_t kFrames = 540000000u;
    const uint32_t dataBytes = kFrames * 2u;
    ASSERT_TRUE(cli::writeSparseWav(dir / "long.wav", 192000, dataBytes));
    const cli::RunResult r = cli::finishTool(
        cli::startTool({kTool, "--plugin", kPlugin, "-q", "--block", "16384", "long.wav", "-o", "big.wav"}, dir, dir),
        dir, 1800);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    SF_INFO info{};
    SNDFILE* file = sf_open((dir / "big.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.frames, sf_count_t{kFrames});
    std::vector<float> tail(2 * 1000);
    ASSERT_EQ(sf_seek(file, info.frames - 1000, SEEK_SET), info.frames - 1000);
    EXPECT_EQ(sf_readf_float(file, tail.data(), 1000), 1000);
    for (float x : tail) EXPECT_TRUE(std::isfinite(x));
    sf_close(file);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace
