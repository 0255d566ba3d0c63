#include "render/audio_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace orvane {

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return "";
    return lowerCase(path.substr(dot + 1));
}

// The container names we accept as input; WAVEX and RF64 are WAV variants.
const char* containerName(int major)
{
    switch (major) {
    case SF_FORMAT_WAV: return "WAV";
    case SF_FORMAT_WAVEX: return "WAV";
    case SF_FORMAT_RF64: return "RF64 WAV";
    case SF_FORMAT_AIFF: return "AIFF";
    case SF_FORMAT_FLAC: return "FLAC";
    default: return nullptr;
    }
}

std::string encodingName(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return "8-bit PCM";
    case SF_FORMAT_PCM_16: return "16-bit PCM";
    case SF_FORMAT_PCM_24: return "24-bit PCM";
    case SF_FORMAT_PCM_32: return "32-bit PCM";
    case SF_FORMAT_FLOAT: return "32-bit float";
    case SF_FORMAT_DOUBLE: return "64-bit float";
    default: break;
    }
    SF_FORMAT_INFO info{};
    info.format = subtype;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    return "encoded";
}

void deinterleave(const float* from, int channels, float* left, float* right, int frames)
{
    if (channels == 1) {
        std::copy(from, from + frames, left);
        std::copy(from, from + frames, right);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        left[i] = from[2 * i];
        right[i] = from[2 * i + 1];
    }
}

} // namespace

bool openInputFile(const std::string& path, InputFile& file, std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = "cannot read \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "cannot read \"" + path + "\": it is a folder";
        return false;
    }
    SF_INFO info{};
    SNDFILE* handle = sf_open(path.c_str(), SFM_READ, &info);
    if (!handle) {
        error = "cannot read \"" + path + "\": not a sound file libsndfile reads ("
            + sf_strerror(nullptr) + ")";
        return false;
    }
    const char* container = containerName(info.format & SF_FORMAT_TYPEMASK);
    std::string problem;
    if (!container)
        problem = "unsupported file format (WAV, AIFF or FLAC only)";
    else if (info.channels < 1 || info.channels > 2)
        problem = std::to_string(info.channels) + " channels (mono or stereo only)";
    else if (info.samplerate <= kLowestRateExclusive || info.samplerate > kHighestRate)
        problem = "sample rate " + std::to_string(info.samplerate)
            + " Hz (the plug-in runs above 8000 Hz up to 384000 Hz)";
    if (!problem.empty()) {
        sf_close(handle);
        error = "cannot render \"" + path + "\": " + problem;
        return false;
    }
    file.handle = handle;
    file.sampleRate = info.samplerate;
    file.channels = info.channels;
    file.frames = info.frames;
    file.formatName = std::string(container) + " " + encodingName(info.format & SF_FORMAT_SUBMASK);
    return true;
}

int readInputBlock(InputFile& file, float* left, float* right, int frames)
{
    if (!file.handle || frames <= 0) return 0;
    file.interleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(file.channels));
    const sf_count_t got = sf_readf_float(file.handle, file.interleaved.data(), frames);
    if (got <= 0) return sf_error(file.handle) == SF_ERR_NO_ERROR ? 0 : -1;
    const int n = static_cast<int>(got);
    deinterleave(file.interleaved.data(), file.channels, left, right, n);
    return n;
}

void closeInputFile(InputFile& file)
{
    if (file.handle) sf_close(file.handle);
    file.handle = nullptr;
}

bool outputFormatForPath(const std::string& path, int& format, std::string& error)
{
    const std::string extension = extensionOf(path);
    if (extension == "wav") format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    else if (extension == "aif" || extension == "aiff") format = SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    else if (extension == "flac") format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    else {
        error = "cannot write \"" + path + "\": the extension must be .wav, .aif, .aiff or .flac";
        return false;
    }
    return true;
}

std::string outputFormatName(int format)
{
    const char* container = containerName(format & SF_FORMAT_TYPEMASK);
    const int subtype = format & SF_FORMAT_SUBMASK;
    return std::string(container ? container : "?") + " "
        + (subtype == SF_FORMAT_PCM_24 ? "24-bit" : encodingName(subtype));
}

bool openOutputFile(int fd, int format, int sampleRate, OutputFile& file, std::string& error)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = format;
    if (!sf_format_check(&info)) {
        error = "libsndfile cannot write " + outputFormatName(format);
        return false;
    }
    SNDFILE* handle = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!handle) {
        error = std::string("cannot start the output file: ") + sf_strerror(nullptr);
        return false;
    }
    if ((format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT)
        sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    file.handle = handle;
    file.format = format;
    return true;
}

bool writeOutputBlock(OutputFile& file, const float* left, const float* right, int frames)
{
    if (!file.handle) return false;
    file.interleaved.resize(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        file.interleaved[2 * i] = left[i];
        file.interleaved[2 * i + 1] = right[i];
    }
    return sf_writef_float(file.handle, file.interleaved.data(), frames) == frames;
}

bool closeOutputFile(OutputFile& file, std::string& error)
{
    if (!file.handle) return true;
    const int status = sf_close(file.handle);
    file.handle = nullptr;
    if (status != 0) {
        error = std::string("cannot finish the output file: ") + sf_error_number(status);
        return false;
    }
    return true;
}

} // namespace orvane
