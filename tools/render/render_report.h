// What the user sees of a render: the progress bar on a terminal and the
// closing report of levels, per channel, of the input and the output.
#pragma once

#include <cstdint>
#include <chrono>
#include <cstdio>
#include <string>

namespace orvane {

// Running peak and RMS of a stereo stream, accumulated block by block in
// double precision over its finite samples (a NaN or an infinity in an input
// file is counted apart, not measured). Levels are plain dBFS: a full-scale
// square wave reads 0 dBFS RMS (a full-scale sine -3.01).
struct LevelMeter {
    int channels = 2;         // 1: a mono source fed to both, its samples counted once
    double peak[2] = {0.0, 0.0};
    double sumSquares[2] = {0.0, 0.0};
    int64_t finiteSamples[2] = {0, 0};
    int64_t nonFiniteSamples = 0;
    int64_t frames = 0;
};

void measureBlock(LevelMeter& meter, const float* left, const float* right, int frames);

// dBFS of a channel's peak and RMS; -infinity for silence.
double peakDbfs(const LevelMeter& meter, int channel);
double rmsDbfs(const LevelMeter& meter, int channel);

// "[######------]  42%  0:12 elapsed, 38.5x real time, 0:17 left" redrawn
// in place on stderr, only when enabled (stderr is a terminal and the run is
// not quiet), and only when the text changes. A batch of several files
// shows one bar for all, with "  3/8 files".
struct ProgressBar {
    bool enabled = false;
    int64_t totalFrames = 0;  // 0 or less: unknown, the bar shows seconds done
    int sampleRate = 0;
    int files = 1;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::string shown;        // the last text drawn
};

void showProgress(ProgressBar& bar, int64_t framesDone, int filesDone = 0);

// Removes the bar, so that what follows starts on a clean line.
void finishProgress(ProgressBar& bar);

struct RenderSummary {
    std::string inputText;    // "in.wav (WAV 16-bit PCM, mono)" or the test signal
    std::string outputText;   // "out.wav (WAV 32-bit float, stereo)"
    std::string settingsText; // 'program 1 "Master Clarity & Air", 2 parameters set'
    std::string chunkPath;    // saved state chunk, or empty
    int sampleRate = 0;
    int blockFrames = 0;
    LevelMeter input;
    LevelMeter output;
    int64_t nonFiniteSamples = 0;  // output samples written as silence
    bool integerOutput = false;    // the format clips beyond full scale
};

void printRenderReport(const RenderSummary& summary, std::FILE* out);

} // namespace orvane
