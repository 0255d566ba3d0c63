// orvaneeq-record-speed: OrvaneEQ.so timed through its interface record, as a
// host runs it, beside LSP's Parametric Equalizer x16 Stereo (Debian's
// lsp-plugins-vst, run as a black box) on the same work when it is
// installed, and the table of targets. Same process, same white noise,
// 48 kHz, 512-frame blocks; every figure is the fastest of several runs, the
// cases taken in turn within each run so that a busy machine slows all alike.
//
//   orvaneeq-record-speed [--plugin OrvaneEQ.so] [--lsp para-equalizer-x16-stereo.so] [--runs N]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_settings.h"
#include "dsp/kernel_level.h"
#include "plugin/params.h"
#include "record_host.h"

using namespace orvane;

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kFramesPerRun = 48000; // one second of audio per run and case
const char* const kDefaultLsp = "/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so";

// OrvaneEQ set up through its parameters, as automation would.
bool openOrvane(const std::string& path, BenchCase which, RecordPlugin& plugin, std::string& error)
{
    if (!openRecordPlugin(path, kRate, kBlock, plugin, error)) return false;
    const EngineSettings s = benchSettings(which);
    for (int id = 0; id < kParamCount; ++id)
        plugin.effect->setParameter(plugin.effect, id, normalizedValue(s, id));
    return true;
}

// LSP's equaliser in IIR mode with the same eight bells (bilinear RLC bells,
// slope x1), the other eight bands off; or with every band off.
bool openLsp(const std::string& path, bool bells, RecordPlugin& plugin, std::string& error)
{
    if (!openRecordPlugin(path, kRate, kBlock, plugin, error)) return false;
    if (!setParamChoice(plugin, "mode", "IIR")) {
        error = "no IIR mode";
        return false;
    }
    if (!bells) return true;
    for (int b = 0; b < kBandCount; ++b) {
        const std::string n = std::to_string(b);
        const bool ok = setParamChoice(plugin, "ft_" + n, "Bell") && setParamChoice(plugin, "fm_" + n, "RLC (BT")
                        && setParamChoice(plugin, "s_" + n, "x1")
                        && setParamValue(plugin, "f_" + n, kBenchBellHz[b], 0.02 * kBenchBellHz[b])
                        && setParamValue(plugin, "g_" + n, benchBellGainDb(b), 0.01)
                        && setParamValue(plugin, "q_" + n, 1.0, 0.01);
        if (!ok) {
            error = "band " + n + " could not be set up";
            return false;
        }
    }
    return true;
}

// Output RMS over input RMS in dB for the noise: a check that the work is done.
double gainDb(RecordPlugin& plugin, const std::vector<float>& inL, const std::vector<float>& inR)
{
    std::vector<float> outL(kBlock), outR(kBlock);
    double in = 0.0, out = 0.0;
    for (int b = 0; b < 40; ++b) {
        float* inputs[2] = {const_cast<float*>(inL.data() + b * kBlock), const_cast<float*>(inR.data() + b * kBlock)};
        float* outputs[2] = {outL.data(), outR.data()};
        plugin.effect->processReplacing(plugin.effect, inputs, outputs, kBlock);
        if (b < 20) continue; // past the filters' settling
        for (int i = 0; i < kBlock; ++i) {
            in += double(inputs[0][i]) * inputs[0][i] + double(inputs[1][i]) * inputs[1][i];
            out += double(outL[i]) * outL[i] + double(outR[i]) * outR[i];
        }
    }
    return 10.0 * std::log10(out / in);
}

struct Timed {
    const char* name;
    RecordPlugin* plugin;
    int block;
    double best = 1e300;
};

// Each case once per run, after a warm-up; a case of another block size is
// announced to the plug-in before it runs and the usual size after.
void timeAll(std::vector<Timed>& cases, const std::vector<float>& inL, const std::vector<float>& inR, int runs)
{
    const auto timeOnce = [&](Timed& c, int frames) {
        if (c.block != kBlock) setRecordBlockSize(*c.plugin, c.block);
        const double ns = timeBlocks(*c.plugin, inL, inR, c.block, std::max(1, frames / c.block));
        if (c.block != kBlock) setRecordBlockSize(*c.plugin, kBlock);
        return ns;
    };
    for (Timed& c : cases) timeOnce(c, kFramesPerRun / 4);
    for (int run = 0; run < runs; ++run)
        for (Timed& c : cases) c.best = std::min(c.best, timeOnce(c, kFramesPerRun));
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

} // namespace

int main(int argc, char** argv)
{
    std::string pluginPath = ORVANE_PLUGIN_PATH;
    std::string lspPath = kDefaultLsp;
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plugin" && i + 1 < argc) pluginPath = argv[++i];
        else if (a == "--lsp" && i + 1 < argc) lspPath = argv[++i];
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--plugin OrvaneEQ.so] [--lsp PLUGIN.so] [--runs N]\n", argv[0]);
            return 2;
        }
    }

    std::vector<float> inL, inR;
    fillBenchNoise(inL, inR, static_cast<size_t>(kFramesPerRun) + 16384);

    std::string error;
    RecordPlugin zero, off, nat, heavy;
    if (!openOrvane(pluginPath, BenchCase::BellsZero, zero, error) || !openOrvane(pluginPath, BenchCase::AllOff, off, error)
        || !openOrvane(pluginPath, BenchCase::BellsNat2x, nat, error)
        || !openOrvane(pluginPath, BenchCase::Heavy, heavy, error)) {
        std::fprintf(stderr, "%s: %s\n", pluginPath.c_str(), error.c_str());
        return 1;
    }
    RecordPlugin lspBells, lspOff;
    std::string lspError;
    const bool haveLsp = openLsp(lspPath, true, lspBells, lspError) && openLsp(lspPath, false, lspOff, lspError);

    std::vector<Timed> cases = {{"8 bells ZERO", &zero, kBlock}, {"all bands off", &off, kBlock},
                                {"8 bells NAT 2X", &nat, kBlock}, {"heaviest", &heavy, kBlock}};
    if (haveLsp) {
        cases.push_back({"LSP 8 bells", &lspBells, kBlock});
        cases.push_back({"LSP all off", &lspOff, kBlock});
    }
    std::vector<Timed> sweep;
    for (int block = 1; block <= 16384; block *= 2) sweep.push_back({"block", &zero, block});

    std::printf("OrvaneEQ through its interface record: 48 kHz, %d-frame blocks, white noise, ns per stereo frame,\n"
                "fastest of %d runs; kernels: %s\n", kBlock, runs, kernelLevelName(bestKernelLevel()));
    if (haveLsp)
        std::printf("beside: %s (IIR mode, bells RLC BT x1), gain on the noise %+.2f dB vs ours %+.2f dB\n",
                    lspPath.c_str(), gainDb(lspBells, inL, inR), gainDb(zero, inL, inR));
    else
        std::printf("LSP's plug-in not loaded (%s): install lsp-plugins-vst for the comparison\n",
                    lspError.empty() ? lspPath.c_str() : lspError.c_str());
    std::fflush(stdout);

    timeAll(cases, inL, inR, runs);
    timeAll(sweep, inL, inR, runs);

    const double zeroNs = cases[0].best, offNs = cases[1].best, natNs = cases[2].best, heavyNs = cases[3].best;
    const double lspNs = haveLsp ? cases[4].best : 0.0, lspOffNs = haveLsp ? cases[5].best : 0.0;
    double worst = 0.0;
    int worstBlock = 0;
    for (const Timed& t : sweep)
        if (t.block >= 32 && t.best / sweep[9].best > worst) {
            worst = t.best / sweep[9].best; // sweep[9] is the 512-frame block
            worstBlock = t.block;
        }

    std::printf("\n| case | OrvaneEQ | LSP x16 Stereo | target | this run |\n|---|---|---|---|---|\n");
    if (haveLsp)
        std::printf("| 8 bells ZERO, through the record | %.1f ns | %.1f ns | ratio at most 1.0 | %.2f, %s |\n", zeroNs,
                    lspNs, zeroNs / lspNs, verdict(zeroNs <= lspNs));
    else
        std::printf("| 8 bells ZERO, through the record | %.1f ns | - | ratio at most 1.0 | no LSP to compare |\n", zeroNs);
    if (haveLsp)
        std::printf("| all bands off | %.1f ns | %.1f ns | at most 4 ns | %s |\n", offNs, lspOffNs, verdict(offNs <= 4.0));
    else
        std::printf("| all bands off | %.1f ns | - | at most 4 ns | %s |\n", offNs, verdict(offNs <= 4.0));
    std::printf("| 8 bells NAT 2X | %.1f ns | - | at most 2.2 x ZERO | %.2f x, %s |\n", natNs, natNs / zeroNs,
                verdict(natNs <= 2.2 * zeroNs));
    std::printf("| heaviest (8 dynamic bells, TIGHT, NAT 2X, TUBE, MATCH) | %.1f ns | - | at most 150 ns | %s |\n", heavyNs,
                verdict(heavyNs <= 150.0));
    std::printf("| blocks 1 .. 16384, 8 bells ZERO | see below | - | at most 1.5 x the 512 figure from 32 on | "
                "worst %.2f x (%d), %s |\n",
                worst, worstBlock, verdict(worst <= 1.5));
    std::printf("\nblock size:");
    for (const Timed& t : sweep) std::printf(" %d: %.1f", t.block, t.best);
    std::printf(" (ns per frame)\n");

    for (RecordPlugin* p : {&zero, &off, &nat, &heavy, &lspBells, &lspOff}) closeRecordPlugin(*p);
    return 0;
}
