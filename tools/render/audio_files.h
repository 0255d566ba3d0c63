// The sound files orvaneeq-render reads and writes, through libsndfile: WAV,
// AIFF and FLAC in, stereo WAV float, AIFF float or FLAC 24-bit out. Audio
// moves in planar stereo blocks; a mono input feeds both channels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

namespace orvane {

// The rates the plug-in runs at: above 8000 Hz up to 384 kHz.
constexpr int kLowestRateExclusive = 8000;
constexpr int kHighestRate = 384000;

// Frames moved per read or write of the file itself, whatever the block size
// of the render: a render in blocks of one frame makes one system call per
// 8192 frames, not one per frame.
constexpr int kFileBufferFrames = 8192;

struct InputFile {
    SNDFILE* handle = nullptr;
    int sampleRate = 0;
    int channels = 0;             // 1 or 2
    int64_t frames = 0;           // what libsndfile found to read
    int64_t announcedFrames = 0;  // what the header says; more when the file was cut short
    int64_t framesRead = 0;
    std::string formatName;       // "WAV 24-bit PCM", ...
    std::vector<float> interleaved; // read ahead: kFileBufferFrames frames
    int bufferedFrames = 0;
    int bufferPosition = 0;
};

// Opens a mono or stereo WAV, AIFF or FLAC file at a rate the plug-in runs
// at. False with a one-line reason in `error` otherwise.
bool openInputFile(const std::string& path, InputFile& file, std::string& error);

// Reads up to `frames` frames into `left` and `right` (a mono file into
// both). Answers the frames read, 0 at the end, -1 on a read error. After
// the end, `framesRead` below `announcedFrames` tells a file cut short.
int readInputBlock(InputFile& file, float* left, float* right, int frames);

void closeInputFile(InputFile& file);

struct OutputFile {
    SNDFILE* handle = nullptr;
    int format = 0;          // libsndfile major | subtype
    std::vector<float> interleaved; // written behind: up to kFileBufferFrames frames
    int bufferedFrames = 0;
};

// The output format the extension of `path` asks for, case-insensitively:
// .wav -> WAV float, .aif/.aiff -> AIFF float, .flac -> FLAC 24-bit. False
// with a reason for any other extension.
bool outputFormatForPath(const std::string& path, int& format, std::string& error);

// "WAV 32-bit float", "AIFF 32-bit float", "FLAC 24-bit".
std::string outputFormatName(int format);

// Starts a stereo file of `format` at `sampleRate` on an open, empty file
// descriptor, which stays open (its owner closes it after closeOutputFile).
// Integer formats clip samples beyond full scale instead of wrapping round.
bool openOutputFile(int fd, int format, int sampleRate, OutputFile& file, std::string& error);

// Appends one stereo block. False when a write of the buffer fell short.
bool writeOutputBlock(OutputFile& file, const float* left, const float* right, int frames);

// Writes what is still buffered. False on a short write.
bool flushOutputFile(OutputFile& file);

// Finishes the header (after flushOutputFile). False with a reason when
// libsndfile reports an error.
bool closeOutputFile(OutputFile& file, std::string& error);

} // namespace orvane
