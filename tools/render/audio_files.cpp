/*
 * Moves audio between libsndfile and planar stereo float blocks. Reading goes from openInputFile
 * through readInputBlock to closeInputFile. For writing, outputFormatFor chooses a format,
 * fitOutputFormat adapts it to the length, and openOutputFile, writeOutputBlock, flushOutputFile
 * and closeOutputFile follow in that order; closing does not flush. Each side keeps an interleaved
 * buffer and its position in the struct the caller passes, so the render's block size does not set
 * the size of file calls. Opens share one process-wide lock.
 */
#include "render/audio_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

std::string lowerCase(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, which non-ASCII path bytes are
    // where char is signed; hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot counts only after the first character of the file name: "a.b/out" and "a/.wav" have no
    // extension, while "a/Take.WAV" gives "wav".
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
    // For other encodings libsndfile's own table is asked by subtype; the question concerns no
    // open file, so the handle is null.
    SF_FORMAT_INFO info{};
    info.format = subtype;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    return "encoded";
}

int bytesPerSample(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0; // a compressed encoding: no fixed frame size
    }
}

// The declared size of the header chunk `id`, or -1 without one.
int64_t chunkSize(SNDFILE* handle, const char* id)
{
    SF_CHUNK_INFO wanted{};
    std::strncpy(wanted.id, id, sizeof wanted.id - 1);
    wanted.id_size = static_cast<unsigned>(std::strlen(id));
    SF_CHUNK_ITERATOR* it = sf_get_chunk_iterator(handle, &wanted);
    SF_CHUNK_INFO found{};
    if (!it || sf_get_chunk_size(it, &found) != SF_ERR_NO_ERROR) return -1;
    return found.datalen;
}

// The frame count the file's header announces. libsndfile reports the frames
// it can actually read of a WAV or AIFF file cut short, so the header's own
// figure comes from the data chunk's declared size; FLAC reports its header.
int64_t headerFrameCount(SNDFILE* handle, const SF_INFO& info)
{
    const int frameBytes = bytesPerSample(info.format & SF_FORMAT_SUBMASK) * info.channels;
    int64_t bytes = -1;
    switch (info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX: bytes = chunkSize(handle, "data"); break;
    case SF_FORMAT_AIFF: {
        const int64_t sound = chunkSize(handle, "SSND"); // 8 bytes of offset and block size first
        bytes = sound >= 8 ? sound - 8 : -1;
        break;
    }
    default: break;
    }
    // Without a fixed frame size or a declared chunk size, as for FLAC and RF64 here, libsndfile's
    // count stands.
    if (frameBytes <= 0 || bytes < 0) return info.frames;
    // A 16-bit stereo WAV has 4 bytes per frame, so a declared 4000 bytes announce 1000 frames,
    // even if only 600 are readable. The maximum keeps the answer from falling below what can be
    // read.
    return std::max<int64_t>(info.frames, bytes / frameBytes);
}

// Handles one or two channels only, which openInputFile guarantees; `left` and `right` must each
// have room for `frames` values.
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

// Triangular noise from -1 to +1 (of one step): the sum of two uniform
// values, from a xorshift generator.
float tpdfNoise(uint32_t& state)
{
    auto uniform = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly: 0 to 16777215 becomes -0.5 up to just under +0.5.
        // The state must not start at zero, because xorshift would then stay at zero.
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    };
    return uniform() + uniform();
}

// libsndfile keeps the reason an open failed in one global, for every
// thread: opens and the reading of that reason are taken one at a time.
std::mutex gOpenLock;

// sf_open_fd with the reason it failed, if it did, read before another
// thread's open can replace it.
SNDFILE* openSoundFd(int fd, int mode, SF_INFO& info, int closeFd, std::string& reason)
{
    std::lock_guard<std::mutex> lock(gOpenLock);
    SNDFILE* handle = sf_open_fd(fd, mode, &info, closeFd);
    if (!handle) reason = sf_strerror(nullptr);
    return handle;
}

} // namespace

bool openInputFile(const std::string& path, InputFile& file, std::string& error)
{
    struct stat st;
    const bool standardInput = path == "-";
    if (standardInput ? fstat(STDIN_FILENO, &st) != 0 : stat(path.c_str(), &st) != 0) {
        error = "cannot read \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // A folder can be opened read-only, so without this test it would be reported as a file
    // libsndfile does not read.
    if (S_ISDIR(st.st_mode)) {
        error = "cannot read \"" + path + "\": it is a folder";
        return false;
    }
    // Opened here, so that a file that cannot be opened says why.
    int fd = -1;
    // Standard input is duplicated, to a descriptor of 3 or above, because sf_close closes the
    // descriptor it was given and descriptor 0 has to stay open. A path's open is retried when a
    // signal interrupts it.
    if (standardInput) fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    else do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = "cannot read \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    SF_INFO info{};
    std::string reason;
    SNDFILE* handle = openSoundFd(fd, SFM_READ, info, SF_TRUE, reason);
    if (!handle) {
        error = "cannot read \"" + path + "\": not a sound file libsndfile reads (" + reason + ")";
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
    // The format, channel and rate refusals all leave here, so the handle is closed in one place
    // and `file` is still untouched.
    if (!problem.empty()) {
        sf_close(handle);
        error = "cannot render \"" + path + "\": " + problem;
        return false;
    }
    file.handle = handle;
    file.sampleRate = info.samplerate;
    file.channels = info.channels;
    // A pipe's length is not known before its end.
    const bool regular = S_ISREG(st.st_mode) && !standardInput;
    // Standard input counts as unknown length even when redirected from a regular file. Its
    // announced count of 0 keeps `framesRead` from ever looking short.
    file.frames = regular ? info.frames : -1;
    file.announcedFrames = regular ? headerFrameCount(handle, info) : 0;
    file.framesRead = 0;
    file.bufferedFrames = 0;
    file.bufferPosition = 0;
    file.formatName = std::string(container) + " " + encodingName(info.format & SF_FORMAT_SUBMASK);
    return true;
}

int readInputBlock(InputFile& file, float* left, float* right, int frames)
{
    if (!file.handle || frames <= 0) return 0;
    int done = 0;
    while (done < frames) {
        // The file is read only when the buffer is used up. With blocks of 100 frames, 81 calls
        // use 8100 of 8192 buffered frames; the next takes the last 92, refills, and takes 8 more.
        if (file.bufferPosition == file.bufferedFrames) {
            file.interleaved.resize(static_cast<size_t>(kFileBufferFrames) * static_cast<size_t>(file.channels));
            const sf_count_t got = sf_readf_float(file.handle, file.interleaved.data(), kFileBufferFrames);
            if (got <= 0) {
                // libsndfile returns no frames both at the end and on failure, so sf_error tells
                // them apart. On an error, frames already copied by this call are not added to
                // `framesRead`.
                if (sf_error(file.handle) != SF_ERR_NO_ERROR) return -1;
                break;
            }
            file.bufferedFrames = static_cast<int>(got);
            file.bufferPosition = 0;
        }
        const int n = std::min(frames - done, file.bufferedFrames - file.bufferPosition);
        deinterleave(file.interleaved.data() + static_cast<size_t>(file.bufferPosition) * file.channels,
                     file.channels, left + done, right + done, n);
        file.bufferPosition += n;
        done += n;
    }
    file.framesRead += done;
    return done;
}

void closeInputFile(InputFile& file)
{
    if (file.handle) sf_close(file.handle);
    file.handle = nullptr;
}

bool outputFormatFor(const std::string& path, const std::string& type, int bits, int& format,
                     std::string& error)
{
    // A given type wins over the extension and is compared as it stands, so it must be in lower
    // case; only the extension is lowered.
    const std::string container = type.empty() ? extensionOf(path) : type;
    int major = 0;
    if (container == "wav") major = SF_FORMAT_WAV;
    else if (container == "rf64") major = SF_FORMAT_RF64;
    else if (container == "aif" || container == "aiff") major = SF_FORMAT_AIFF;
    else if (container == "flac") major = SF_FORMAT_FLAC;
    else if (container.empty()) {
        error = "cannot write \"" + path + "\": no such folder, and a file name needs an extension: .wav, .rf64, "
                ".aif, .aiff or .flac (or give the container with --type)";
        return false;
    } else {
        error = "cannot write \"" + path + "\": the extension must be .wav, .rf64, .aif, .aiff or .flac"
            " (or give the container with --type)";
        return false;
    }
    // The default already is float outside FLAC, so 32 bits needs a branch only to refuse FLAC.
    int subtype = major == SF_FORMAT_FLAC ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
    if (bits == 16) subtype = SF_FORMAT_PCM_16;
    else if (bits == 24) subtype = SF_FORMAT_PCM_24;
    else if (bits == 32 && major == SF_FORMAT_FLAC) {
        error = "cannot write \"" + path + "\": FLAC holds 16 or 24-bit samples, not 32-bit float";
        return false;
    }
    format = major | subtype;
    return true;
}

std::string outputFormatName(int format)
{
    const char* container = containerName(format & SF_FORMAT_TYPEMASK);
    const int subtype = format & SF_FORMAT_SUBMASK;
    return std::string(container ? container : "?") + " "
        + (subtype == SF_FORMAT_PCM_24 ? "24-bit" : subtype == SF_FORMAT_PCM_16 ? "16-bit" : encodingName(subtype));
}

bool fitOutputFormat(int& format, int64_t frames, const std::string& path, std::string& error)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    const int sampleBytes = bytesPerSample(format & SF_FORMAT_SUBMASK);
    // Float stereo takes 8 bytes per frame, so the limit is 4294901760 / 8 = 536862720 frames, a
    // little over three hours at 48000 Hz. The maximum with 1 avoids dividing by zero for an
    // encoding without a fixed sample size.
    const bool tooLarge = frames < 0 || frames > kMaxClassicAudioBytes / (2 * std::max(1, sampleBytes));
    if (!tooLarge || (major != SF_FORMAT_WAV && major != SF_FORMAT_AIFF)) return true;
    if (major == SF_FORMAT_WAV) {
        // Only the container changes; the sample encoding is kept. The turn back to a plain WAV
        // happens only if the caller also sets `rf64Downgrade` when opening.
        format = SF_FORMAT_RF64 | (format & SF_FORMAT_SUBMASK);
        return true;
    }
    if (frames < 0) return true; // AIFF from a pipe: its own size field, as far as it goes
    // 600000000 float frames are 4.8 billion bytes, or 4.470 GiB; the message cuts this after one
    // decimal and says 4.4.
    const double gib = static_cast<double>(frames) * 2 * sampleBytes / double(int64_t{1} << 30);
    error = "cannot write \"" + path + "\": an AIFF file holds at most 4 GiB of audio, this render gives "
        + std::to_string(gib).substr(0, std::to_string(gib).find('.') + 2) + " GiB (write .wav, which becomes RF64, or .flac)";
    return false;
}

bool openOutputFile(int fd, int format, int sampleRate, const OutputStart& start, OutputFile& file,
                    std::string& error)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = format;
    // Checks container, encoding, channels and rate together before anything is written to the
    // descriptor.
    if (!sf_format_check(&info)) {
        error = "libsndfile cannot write " + outputFormatName(format);
        return false;
    }
    std::string reason;
    // SF_FALSE leaves the descriptor open after sf_close, since it belongs to the caller.
    SNDFILE* handle = openSoundFd(fd, SFM_WRITE, info, SF_FALSE, reason);
    if (!handle) {
        error = reason;
        return false;
    }
    if ((format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT)
        sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // This must be set before the first audio is written; libsndfile ignores it afterwards.
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64 && start.rf64Downgrade)
        sf_command(handle, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    const int subtype = format & SF_FORMAT_SUBMASK;
    // libsndfile scales float to integer by the largest positive value.
    file.ditherStep = !start.dither ? 0.0f
        : subtype == SF_FORMAT_PCM_16 ? 1.0f / 32767.0f
        : subtype == SF_FORMAT_PCM_24 ? 1.0f / 8388607.0f : 0.0f;
    file.handle = handle;
    file.format = format;
    return true;
}

bool flushOutputFile(OutputFile& file)
{
    if (!file.handle) return false;
    const int frames = file.bufferedFrames;
    // The count is cleared before the write, so a failed flush drops those frames and a second
    // flush would report success. The caller has to act on the first false.
    file.bufferedFrames = 0;
    return frames == 0 || sf_writef_float(file.handle, file.interleaved.data(), frames) == frames;
}

bool writeOutputBlock(OutputFile& file, const float* left, const float* right, int frames)
{
    if (!file.handle) return false;
    file.interleaved.resize(2 * static_cast<size_t>(kFileBufferFrames));
    for (int i = 0; i < frames;) {
        // A full buffer is written only when another frame arrives. After exactly 8192 frames all
        // of them are still in memory, so the final flushOutputFile is needed.
        if (file.bufferedFrames == kFileBufferFrames && !flushOutputFile(file)) return false;
        const int n = std::min(frames - i, kFileBufferFrames - file.bufferedFrames);
        float* to = file.interleaved.data() + 2 * static_cast<size_t>(file.bufferedFrames);
        for (int k = 0; k < n; ++k) {
            to[2 * k] = left[i + k];
            to[2 * k + 1] = right[i + k];
        }
        // Noise is added to the buffered copy before libsndfile rounds to integers; the caller's
        // blocks stay unchanged. Samples draw from one running state in file order, so the noise
        // does not depend on how the render is cut into blocks.
        if (file.ditherStep > 0.0f)
            for (int k = 0; k < 2 * n; ++k) to[k] += file.ditherStep * tpdfNoise(file.ditherState);
        file.bufferedFrames += n;
        i += n;
    }
    return true;
}

bool closeOutputFile(OutputFile& file, std::string& error)
{
    if (!file.handle) return true;
    const int status = sf_close(file.handle);
    // The handle is gone whatever the status, so it is cleared first and a second close does
    // nothing. The error text therefore comes from the status number, not from the handle.
    file.handle = nullptr;
    if (status != 0) {
        error = std::string("cannot finish the output file: ") + sf_error_number(status);
        return false;
    }
    return true;
}

} // namespace orvane
