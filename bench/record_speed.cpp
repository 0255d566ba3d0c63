// orvaneeq-record-speed: OrvaneEQ.so timed through its interface record, as a
// host runs it, beside LSP's Parametric Equalizer x16 Stereo and x16 M/S
// (Debian's lsp-plugins-vst, run as a black box) on the same work when it is
// installed, the 64 factory programs as a program change sets them, and the
// table of targets. Same process, same white noise, 48 kHz, 512-frame
// blocks; every figure is the fastest of several runs by the thread's CPU
// clock and by the wall clock, the cases taken in turn within each run so
// that a busy machine slows all alike.
//
//   orvaneeq-record-speed [--plugin OrvaneEQ.so] [--lsp para-equalizer-x16-stereo.so]
//                         [--lsp-ms para-equalizer-x16-ms.so] [--runs N]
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
const char* const kDefaultLspMidSide = "/usr/lib/vst/lsp-plugins/para-equalizer-x16-ms.so";
constexpr int kProgramCount = 64;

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
// slope x1), the other bands off; or with every band off. On the M/S
// build, the even bells are mid filters and the odd ones side filters, as
// ours in the M/S case.
bool openLsp(const std::string& path, bool bells, bool midSide, RecordPlugin& plugin, std::string& error)
{
    if (!openRecordPlugin(path, kRate, kBlock, plugin, error)) return false;
    if (!setParamChoice(plugin, "mode", "IIR")) {
        error = "no IIR mode";
        return false;
    }
    if (!bells) return true;
    for (int b = 0; b < kBandCount; ++b) {
        const std::string n = midSide ? (b % 2 == 0 ? "m_" : "s_") + std::to_string(b) : "_" + std::to_string(b);
        const bool ok = setParamChoice(plugin, "ft" + n, "Bell") && setParamChoice(plugin, "fm" + n, "RLC (BT")
                        && setParamChoice(plugin, "s" + n, "x1")
                        && setParamValue(plugin, "f" + n, kBenchBellHz[b], 0.02 * kBenchBellHz[b])
                        && setParamValue(plugin, "g" + n, benchBellGainDb(b), 0.01)
                        && setParamValue(plugin, "q" + n, 1.0, 0.01);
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

// The fastest of the runs by each clock; the targets are judged on the
// thread's CPU clock, which a shared machine's other work does not run.
struct Timed {
    std::string name;
    RecordPlugin* plugin;
    int block;
    FrameTimes best{1e300, 1e300};
};

// Each case once per run, after a warm-up; a case of another block size is
// announced to the plug-in before it runs and the usual size after.
void timeAll(std::vector<Timed>& cases, const std::vector<float>& inL, const std::vector<float>& inR, int runs)
{
    const auto timeOnce = [&](Timed& c, int frames) {
        if (c.block != kBlock) setRecordBlockSize(*c.plugin, c.block);
        const FrameTimes t = timeBlocks(*c.plugin, inL, inR, c.block, std::max(1, frames / c.block));
        if (c.block != kBlock) setRecordBlockSize(*c.plugin, kBlock);
        return t;
    };
    for (Timed& c : cases) timeOnce(c, kFramesPerRun / 4);
    for (int run = 0; run < runs; ++run)
        for (Timed& c : cases) {
            const FrameTimes t = timeOnce(c, kFramesPerRun);
            c.best.wall = std::min(c.best.wall, t.wall);
            c.best.cpu = std::min(c.best.cpu, t.cpu);
        }
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// "cpu / wall" of a case, or "-" without one.
std::string figure(const Timed* t)
{
    if (!t) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f / %.1f ns", t->best.cpu, t->best.wall);
    return text;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    std::string pluginPath = ORVANE_PLUGIN_PATH;
    std::string lspPath = kDefaultLsp;
    std::string lspMidSidePath = kDefaultLspMidSide;
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plugin" && i + 1 < argc) pluginPath = argv[++i];
        else if (a == "--lsp" && i + 1 < argc) lspPath = argv[++i];
        else if (a == "--lsp-ms" && i + 1 < argc) lspMidSidePath = argv[++i];
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--plugin OrvaneEQ.so] [--lsp PLUGIN.so] [--lsp-ms PLUGIN.so] [--runs N]\n",
                         argv[0]);
            return 2;
        }
    }

    std::vector<float> inL, inR;
    fillBenchNoise(inL, inR, static_cast<size_t>(kFramesPerRun) + 16384);

    std::string error;
    RecordPlugin zero, off, nat, heavy, midSide, heavyMidSide;
    if (!openOrvane(pluginPath, BenchCase::BellsZero, zero, error) || !openOrvane(pluginPath, BenchCase::AllOff, off, error)
        || !openOrvane(pluginPath, BenchCase::BellsNat2x, nat, error)
        || !openOrvane(pluginPath, BenchCase::Heavy, heavy, error)
        || !openOrvane(pluginPath, BenchCase::MidSideZero, midSide, error)
        || !openOrvane(pluginPath, BenchCase::HeavyMidSide, heavyMidSide, error)) {
        std::fprintf(stderr, "%s: %s\n", pluginPath.c_str(), error.c_str());
        return 1;
    }
    // The factory programs, each set by a program change.
    RecordPlugin programs[kProgramCount];
    for (int p = 0; p < kProgramCount; ++p) {
        if (!openRecordPlugin(pluginPath, kRate, kBlock, programs[p], error)) {
            std::fprintf(stderr, "%s: %s\n", pluginPath.c_str(), error.c_str());
            return 1;
        }
        programs[p].effect->dispatcher(programs[p].effect, kVstSetProgram, 0, p, nullptr, 0.0f);
    }
    RecordPlugin lspBells, lspOff, lspMidSide;
    std::string lspError, lspMidSideError;
    const bool haveLsp = openLsp(lspPath, true, false, lspBells, lspError) && openLsp(lspPath, false, false, lspOff, lspError);
    const bool haveLspMidSide = openLsp(lspMidSidePath, true, true, lspMidSide, lspMidSideError);

    std::vector<Timed> cases = {{"8 bells ZERO", &zero, kBlock},           {"all bands off", &off, kBlock},
                                {"8 bells NAT 2X", &nat, kBlock},          {"heaviest", &heavy, kBlock},
                                {"4 MID + 4 SIDE bells ZERO", &midSide, kBlock},
                                {"heaviest, 4 MID + 4 SIDE", &heavyMidSide, kBlock}};
    const size_t kOurs = cases.size();
    if (haveLsp) {
        cases.push_back({"LSP 8 bells", &lspBells, kBlock});
        cases.push_back({"LSP all off", &lspOff, kBlock});
    }
    if (haveLspMidSide) cases.push_back({"LSP M/S 4 + 4 bells", &lspMidSide, kBlock});
    std::vector<Timed> sweep;
    for (int block = 1; block <= 16384; block *= 2) sweep.push_back({"block", &zero, block});
    std::vector<Timed> programCases;
    for (int p = 0; p < kProgramCount; ++p) programCases.push_back({"program " + std::to_string(p), &programs[p], kBlock});

    std::printf("OrvaneEQ through its interface record: 48 kHz, %d-frame blocks, white noise, ns per stereo frame\n"
                "by the thread's CPU clock / the wall clock, fastest of %d runs; kernels: %s\n",
                kBlock, runs, kernelLevelName(bestKernelLevel()));
    if (haveLsp)
        std::printf("beside: %s (IIR mode, bells RLC BT x1), gain on the noise %+.2f dB vs ours %+.2f dB\n",
                    lspPath.c_str(), gainDb(lspBells, inL, inR), gainDb(zero, inL, inR));
    else
        std::printf("LSP's plug-in not loaded (%s): install lsp-plugins-vst for the comparison\n",
                    lspError.empty() ? lspPath.c_str() : lspError.c_str());
    if (haveLspMidSide)
        std::printf("beside: %s (4 mid + 4 side bells), gain on the noise %+.2f dB vs ours %+.2f dB\n",
                    lspMidSidePath.c_str(), gainDb(lspMidSide, inL, inR), gainDb(midSide, inL, inR));
    else
        std::printf("LSP's M/S plug-in not loaded (%s)\n",
                    lspMidSideError.empty() ? lspMidSidePath.c_str() : lspMidSideError.c_str());
    std::fflush(stdout);

    timeAll(cases, inL, inR, runs);
    timeAll(sweep, inL, inR, runs);
    timeAll(programCases, inL, inR, runs);

    const Timed& zeroT = cases[0];
    const Timed& offT = cases[1];
    const Timed& natT = cases[2];
    const Timed& heavyT = cases[3];
    const Timed& msT = cases[4];
    const Timed& heavyMsT = cases[5];
    const Timed* lspT = haveLsp ? &cases[kOurs] : nullptr;
    const Timed* lspOffT = haveLsp ? &cases[kOurs + 1] : nullptr;
    const Timed* lspMsT = haveLspMidSide ? &cases[cases.size() - 1] : nullptr;
    double worst = 0.0;
    int worstBlock = 0;
    for (const Timed& t : sweep)
        if (t.block >= 32 && t.best.cpu / sweep[9].best.cpu > worst) {
            worst = t.best.cpu / sweep[9].best.cpu; // sweep[9] is the 512-frame block
            worstBlock = t.block;
        }
    std::vector<double> programNs;
    double slowest = 0.0;
    int slowestProgram = 0;
    for (int p = 0; p < kProgramCount; ++p) {
        programNs.push_back(programCases[p].best.cpu);
        if (programCases[p].best.cpu > slowest) {
            slowest = programCases[p].best.cpu;
            slowestProgram = p;
        }
    }
    const double programMedian = median(programNs);

    std::printf("\n| case | OrvaneEQ | LSP x16 Stereo | LSP x16 M/S | target | this run (CPU clock) |\n"
                "|---|---|---|---|---|---|\n");
    const double zeroNs = zeroT.best.cpu;
    if (lspT)
        std::printf("| 8 bells ZERO, through the record | %s | %s | - | ratio at most 1.0 | %.2f, %s |\n",
                    figure(&zeroT).c_str(), figure(lspT).c_str(), zeroNs / lspT->best.cpu,
                    verdict(zeroNs <= lspT->best.cpu));
    else
        std::printf("| 8 bells ZERO, through the record | %s | - | - | ratio at most 1.0 | no LSP to compare |\n",
                    figure(&zeroT).c_str());
    const double msNs = msT.best.cpu;
    const bool msMet = msNs <= 1.3 * zeroNs && (!lspMsT || msNs <= lspMsT->best.cpu);
    std::printf("| 4 MID + 4 SIDE bells ZERO | %s | - | %s | at most LSP x16 M/S and 1.3 x 8 STEREO bells | "
                "%s%.2f x STEREO, %s |\n",
                figure(&msT).c_str(), figure(lspMsT).c_str(),
                lspMsT ? (std::to_string(msNs / lspMsT->best.cpu).substr(0, 4) + " x LSP, ").c_str() : "", msNs / zeroNs,
                verdict(msMet));
    std::printf("| all bands off | %s | %s | - | at most 2 ns | %s |\n", figure(&offT).c_str(), figure(lspOffT).c_str(),
                verdict(offT.best.cpu <= 2.0));
    std::printf("| 8 bells NAT 2X | %s | - | - | at most 2.2 x ZERO | %.2f x, %s |\n", figure(&natT).c_str(),
                natT.best.cpu / zeroNs, verdict(natT.best.cpu <= 2.2 * zeroNs));
    std::printf("| heaviest (8 dynamic bells, TIGHT, NAT 2X, TUBE, MATCH) | %s | - | - | at most 150 ns | %s |\n",
                figure(&heavyT).c_str(), verdict(heavyT.best.cpu <= 150.0));
    std::printf("| heaviest with 4 dynamic MID + 4 SIDE bells | %s | - | - | at most 150 ns | %s |\n",
                figure(&heavyMsT).c_str(), verdict(heavyMsT.best.cpu <= 150.0));
    std::printf("| the %d factory programs, set by a program change | median %.1f ns, slowest %.1f ns (program %d) | - | - "
                "| median at most 30 ns, none over 100 ns | %s |\n",
                kProgramCount, programMedian, slowest, slowestProgram, verdict(programMedian <= 30.0 && slowest <= 100.0));
    std::printf("| blocks 1 .. 16384, 8 bells ZERO | see below | - | - | at most 1.5 x the 512 figure from 32 on | "
                "worst %.2f x (%d), %s |\n",
                worst, worstBlock, verdict(worst <= 1.5));
    std::printf("\nblock size:");
    for (const Timed& t : sweep) std::printf(" %d: %.1f", t.block, t.best.cpu);
    std::printf(" (ns per frame, CPU clock)\nprograms:");
    for (int p = 0; p < kProgramCount; ++p) std::printf(" %d: %.1f", p, programNs[p]);
    std::printf(" (ns per frame, CPU clock)\n");

    for (RecordPlugin* p : {&zero, &off, &nat, &heavy, &midSide, &heavyMidSide, &lspBells, &lspOff, &lspMidSide})
        closeRecordPlugin(*p);
    for (RecordPlugin& p : programs) closeRecordPlugin(p);
    return 0;
}
