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
    int64_t frames = 0;           // what libsndfile found to read; -1 from a pipe
    int64_t announcedFrames = 0;  // what the header says; more when the file was cut short
    int64_t framesRead = 0;
    std::string formatName;       // "WAV 24-bit PCM", ...
    std::vector<float> interleaved; // read ahead: kFileBufferFrames frames
    int bufferedFrames = 0;
    int bufferPosition = 0;
};

// Opens a mono or stereo WAV, AIFF or FLAC file at a rate the plug-in runs
// at; "-" is standard input. False with a one-line reason in `error`
// otherwise.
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
    float ditherStep = 0.0f; // one step of the integer format; 0: no dither
    uint32_t ditherState = 0x9E3779B9u; // the same noise for every render of the same audio
};

// How an output file is started beyond its format.
struct OutputStart {
    bool dither = true;        // TPDF dither of one step before an integer format
    bool rf64Downgrade = false; // an RF64 file that stays small is finished as a plain WAV
};

// The output format: the container `type` names ("wav", "rf64", "aiff",
// "flac"), or without one the extension of `path`, case-insensitively
// (.wav, .rf64, .aif/.aiff, .flac); `bits` 16 or 24 for integer PCM, 32 for
// float, 0 for the container's default (float; FLAC 24-bit). False with a
// reason naming the file otherwise.
bool outputFormatFor(const std::string& path, const std::string& type, int bits, int& format,
                     std::string& error);

// "WAV 32-bit float", "AIFF 32-bit float", "FLAC 24-bit", "WAV 16-bit".
std::string outputFormatName(int format);

// The most bytes of audio a RIFF WAV or an AIFF file can say it holds (their
// sizes are 32-bit), less room for the header.
constexpr int64_t kMaxClassicAudioBytes = (int64_t{1} << 32) - (int64_t{1} << 16);

// Fits the output format to a render of `frames` stereo frames (negative:
// not known beforehand, as from a pipe). A WAV that would pass 4 GiB becomes
// RF64, WAV's own large-file form; one of unknown length is RF64 that turns
// back into a plain WAV when it stays small. An AIFF that would pass 4 GiB
// is refused with a one-line reason in `error`.
bool fitOutputFormat(int& format, int64_t frames, const std::string& path, std::string& error);

// Starts a stereo file of `format` at `sampleRate` on an open, empty file
// descriptor, which stays open (its owner closes it after closeOutputFile).
// Integer formats clip samples beyond full scale instead of wrapping round.
bool openOutputFile(int fd, int format, int sampleRate, const OutputStart& start, OutputFile& file,
                    std::string& error);

// Appends one stereo block. False when a write of the buffer fell short.
bool writeOutputBlock(OutputFile& file, const float* left, const float* right, int frames);

// Writes what is still buffered. False on a short write.
bool flushOutputFile(OutputFile& file);

// Finishes the header (after flushOutputFile). False with a reason when
// libsndfile reports an error.
bool closeOutputFile(OutputFile& file, std::string& error);

} // namespace orvane
