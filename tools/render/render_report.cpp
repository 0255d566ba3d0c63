/*
 * Gathers sample statistics block by block and turns them into what the user reads: one progress
 * line on stderr and a closing table of levels. measureBlock only adds to a LevelMeter; peakDbfs
 * and rmsDbfs work out decibels from it on request, so a meter can be read at any point.
 * showProgress keeps the text it drew in the bar, and both the next redraw and finishProgress rely
 * on that text to blank the line.
 */
#include "render/render_report.h"

#include <algorithm>
#include <cmath>

#include "plugin/number_text.h"

namespace orvane {

namespace {

constexpr int kBarWidth = 40;

double toDb(double linear)
{
    // Zero never reaches the logarithm; it becomes minus infinity, which dbText prints as "-inf".
    // A linear 0.5 gives -6.02.
    return linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL;
}

std::string dbText(double db)
{
    return std::isfinite(db) ? formatFixed(db, 2) : std::string("-inf");
}

} // namespace

void measureBlock(LevelMeter& meter, const float* left, const float* right, int frames)
{
    const float* channels[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        double peak = meter.peak[c];
        double sum = 0.0;
        int64_t finite = 0;
        for (int i = 0; i < frames; ++i) {
            const double x = channels[c][i];
            // One NaN added to the sum would stay there and spoil the RMS of the whole stream, so
            // such samples are skipped and counted below as frames minus finite.
            if (!std::isfinite(x)) continue;
            peak = std::max(peak, std::fabs(x));
            sum += x * x;
            ++finite;
        }
        meter.peak[c] = peak;
        meter.sumSquares[c] += sum;
        meter.finiteSamples[c] += finite;
        // With channels at 1 both sides carry the same samples, so only the first pass counts: 3
        // bad samples are reported as 3, not 6.
        if (c < meter.channels) meter.nonFiniteSamples += frames - finite;
    }
    meter.frames += frames;
}

double peakDbfs(const LevelMeter& meter, int channel) { return toDb(meter.peak[channel]); }

double rmsDbfs(const LevelMeter& meter, int channel)
{
    const int64_t samples = meter.finiteSamples[channel];
    // A channel without a finite sample would otherwise divide by zero.
    if (samples <= 0) return -HUGE_VAL;
    return toDb(std::sqrt(meter.sumSquares[channel] / static_cast<double>(samples)));
}

namespace {

// "1:05" or "1:02:05".
std::string clockText(double seconds)
{
    // Rounds to the nearest second before splitting, so 59.6 becomes 60 and shows as "1:00" rather
    // than "0:60".
    const long total = static_cast<long>(std::max(0.0, seconds) + 0.5);
    char text[32];
    if (total >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

} // namespace

void showProgress(ProgressBar& bar, int64_t framesDone, int filesDone)
{
    if (!bar.enabled) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - bar.started).count();
    const double audioSeconds = bar.sampleRate > 0 ? static_cast<double>(framesDone) / bar.sampleRate : 0.0;
    std::string timing = "  " + clockText(elapsed) + " elapsed";
    // The speed is held back for the first half second, when dividing by a tiny elapsed time would
    // give wild figures.
    if (elapsed >= 0.5 && framesDone > 0) timing += ", " + formatFixed(audioSeconds / elapsed, 1) + "x real time";
    std::string text;
    if (bar.totalFrames <= 0) {
        text = "rendered " + std::to_string(static_cast<long>(audioSeconds)) + " s" + timing;
    } else {
        const int percent = static_cast<int>(std::min<int64_t>(100, 100 * framesDone / bar.totalFrames));
        // Integer division rounds down: 42 percent fills 42 * 40 / 100 = 16 cells, and all 40 are
        // filled only at 100.
        const int filled = percent * kBarWidth / 100;
        text = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '-')
            + "] " + (percent < 10 ? "  " : percent < 100 ? " " : "") + std::to_string(percent) + "%" + timing;
        // Assumes the remaining frames go at the average speed so far: 12 s for 42 of 100 parts
        // leaves 12 * 58 / 42 = 16.6 s, shown as "0:17".
        if (elapsed >= 0.5 && framesDone > 0 && framesDone < bar.totalFrames)
            text += ", " + clockText(elapsed * static_cast<double>(bar.totalFrames - framesDone) / framesDone) + " left";
        if (bar.files > 1) text += "  " + std::to_string(filesDone) + "/" + std::to_string(bar.files) + " files";
    }
    if (text == bar.shown) return;
    // Blank out what a longer earlier text left at the end of the line.
    const size_t width = std::max(text.size(), bar.shown.size());
    // Must follow the width calculation, which needs the previous text. The text is stored without
    // padding, so leftovers are blanked once and the width can shrink again.
    bar.shown = text;
    std::fprintf(stderr, "\r%-*s", static_cast<int>(width), text.c_str());
    std::fflush(stderr);
}

void finishProgress(ProgressBar& bar)
{
    if (!bar.enabled || bar.shown.empty()) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(bar.shown.size()), "");
    std::fflush(stderr);
    // An empty text makes a second call do nothing and lets a later showProgress draw afresh.
    bar.shown.clear();
}

void printRenderReport(const RenderSummary& s, std::FILE* out)
{
    const double seconds = s.sampleRate > 0
        ? static_cast<double>(s.output.frames) / s.sampleRate : 0.0;
    std::fprintf(out, "rendered %lld frames (%s s at %d Hz) in blocks of %d\n",
                 static_cast<long long>(s.output.frames), formatFixed(seconds, 3).c_str(),
                 s.sampleRate, s.blockFrames);
    std::fprintf(out, "input   %s\n", s.inputText.c_str());
    std::fprintf(out, "output  %s\n", s.outputText.c_str());
    std::fprintf(out, "setup   %s\n", s.settingsText.c_str());
    if (!s.chunkPath.empty()) std::fprintf(out, "saved   %s\n", s.chunkPath.c_str());
    std::fprintf(out, "%-8s %9s %9s %9s %9s\n", "dBFS", "peak L", "peak R", "RMS L", "RMS R");
    const LevelMeter* meters[2] = {&s.input, &s.output};
    const char* names[2] = {"input", "output"};
    for (int m = 0; m < 2; ++m)
        std::fprintf(out, "%-8s %9s %9s %9s %9s\n", names[m], dbText(peakDbfs(*meters[m], 0)).c_str(),
                     dbText(peakDbfs(*meters[m], 1)).c_str(), dbText(rmsDbfs(*meters[m], 0)).c_str(),
                     dbText(rmsDbfs(*meters[m], 1)).c_str());
    // A peak of exactly 1.0 gives no note; only samples beyond it count as clipped.
    if (s.integerOutput && std::max(s.output.peak[0], s.output.peak[1]) > 1.0)
        std::fprintf(out, "note: the output went above full scale and was clipped in the file\n");
    if (s.input.nonFiniteSamples > 0)
        std::fprintf(out, "note: %lld non-finite input %s (NaN or infinity) left out of the "
                          "input levels; the plug-in processed them as silence\n",
                     static_cast<long long>(s.input.nonFiniteSamples),
                     s.input.nonFiniteSamples == 1 ? "sample is" : "samples are");
    if (s.nonFiniteSamples > 0)
        std::fprintf(out, "note: %lld non-finite output %s written as silence\n",
                     static_cast<long long>(s.nonFiniteSamples), s.nonFiniteSamples == 1 ? "sample was" : "samples were");
}

} // namespace orvane
