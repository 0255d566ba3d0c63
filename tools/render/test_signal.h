// The signal rendered when no input file is given, 10 s of stereo:
//
//   0 .. 5 s    pink noise, independent in the two channels (so both mid and
//               side carry signal), -12 dBFS RMS unless that would put a
//               peak above -1 dBFS, in which case the level is lowered
//   5 .. 10 s   logarithmic sine sweep 20 Hz .. 20 kHz (capped at 0.45 of the
//               rate), identical in both channels, -12 dBFS RMS (-9 dBFS peak)
//
// Each part fades in and out over 10 ms. The noise is seeded with fixed
// values, so every run gives the same samples at the same rate.
#pragma once

#include <cstdint>

namespace orvane {

// Paul Kellet's "refined" pink filter: six one-pole sections plus a direct
// path fed with white noise (his published 44.1 kHz coefficients, within
// 0.05 dB of -3 dB per octave from 9 Hz up). They are used unchanged at every
// rate: from 44.1 to 96 kHz the slope holds within 0.1 dB over 20 Hz..20 kHz,
// and at higher rates only the lowest octave flattens.
struct PinkNoise {
    uint64_t random = 0;  // splitmix64 state of the white source
    double b[7] = {};     // section states b0..b5 and the delayed direct term b6
};

struct TestSignal {
    int sampleRate = 48000;
    int64_t totalFrames = 0;
    int64_t noiseFrames = 0;  // the sweep starts here
    int64_t fadeFrames = 0;
    int64_t position = 0;
    PinkNoise left;
    PinkNoise right;
    double noiseGain = 1.0;
    double sweepAmplitude = 0.0;
    double sweepLowHz = 20.0;
    double sweepHighHz = 20000.0;
};

constexpr double kTestSignalSeconds = 10.0;

// A test signal at `sampleRate`, positioned at its first frame.
TestSignal makeTestSignal(int sampleRate, double seconds = kTestSignalSeconds);

// Writes the next frames (up to `frames`) into `left` and `right`. Answers
// the frames written; 0 at the end.
int fillTestSignal(TestSignal& signal, float* left, float* right, int frames);

} // namespace orvane
