/*
 * Streams mixed stereo to disk behind a placeholder header that is overwritten at the end. open()
 * writes a 44-byte header with zero rate and size, write() converts and appends chunks while
 * counting frames, and finish() seeks back to fill in the real values. frames_ grows only after a
 * chunk is written whole, so the final header counts no partial chunk. Once stopped_ is set
 * further blocks are ignored, but the file stays open until finish().
 */
#include "engine/audio/wav_recorder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/log.h"

namespace vt {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;
// The RIFF size field counts the file less 8 bytes and must fit 32 bits.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFLL - (kHeaderBytes - 8);

// Stores the low byte first whatever the machine's own byte order, as RIFF fields need.
void put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

std::array<unsigned char, kHeaderBytes> header(int rate, std::uint32_t data_bytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    std::copy_n("RIFF", 4, h.begin());
    // With 1000 frames the data is 4000 bytes and this field reads 4036.
    put32(&h[4], kHeaderBytes - 8 + data_bytes);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    put32(&h[16], 16);  // the format chunk's size
    put16(&h[20], 1);   // integer PCM
    put16(&h[22], kChannels);
    put32(&h[24], static_cast<std::uint32_t>(rate));
    // Bytes per second: 48000 frames at 4 bytes each give 192000.
    put32(&h[28], static_cast<std::uint32_t>(rate) * kBytesPerFrame);
    put16(&h[32], kBytesPerFrame);
    put16(&h[34], 16);
    std::copy_n("data", 4, h.begin() + 36);
    put32(&h[40], data_bytes);
    return h;
}

}  // namespace

std::unique_ptr<WavRecorder> WavRecorder::open(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return nullptr;
    // Reserves the header's place so that samples start at byte 44; the rate is not known before
    // the first block.
    const auto h = header(0, 0);
    if (std::fwrite(h.data(), 1, h.size(), f) != h.size()) {
        std::fclose(f);
        return nullptr;
    }
    return std::unique_ptr<WavRecorder>(new WavRecorder(f, path));
}

WavRecorder::WavRecorder(std::FILE* file, std::filesystem::path path) : file_(file), path_(std::move(path)) {
    // Room for one block, which is also the largest chunk write() converts at a time.
    samples_.resize(static_cast<size_t>(AudioSystem::kBlockFrames) * kChannels);
}

WavRecorder::~WavRecorder() { (void)finish(); }

void WavRecorder::stop(const char* why) {
    if (!stopped_) logf("the sound recording {} ends after {} frames: {}", path_.string(), frames_, why);
    stopped_ = true;
}

void WavRecorder::write(const float* stereo, int frames, int sample_rate) {
    if (!file_ || stopped_ || frames <= 0) return;
    if (rate_ == 0) rate_ = sample_rate;
    if (sample_rate != rate_) return stop("the sound's rate changed");
    while (frames > 0) {
        // At least one more frame must fit, so `room` below is 1 or more and each turn of the loop
        // makes progress.
        if ((frames_ + 1) * kBytesPerFrame > kMaxDataBytes) return stop("the file format holds no more");
        const std::int64_t room = kMaxDataBytes / kBytesPerFrame - frames_;
        const int n = static_cast<int>(std::min<std::int64_t>({frames, AudioSystem::kBlockFrames, room}));
        for (int i = 0; i < n * kChannels; ++i) {
            // A NaN would pass through the clamp and has no defined rounding, so anything not
            // finite becomes silence. 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384.
            const float v = std::isfinite(stereo[i]) ? std::clamp(stereo[i], -1.f, 1.f) : 0.f;
            samples_[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::lround(v * 32767.f));
        }
        static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
        if (std::fwrite(samples_.data(), kBytesPerFrame, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) {
            failed_ = true;
            return stop("a write failed");
        }
        frames_ += n;
        stereo += n * kChannels;
        frames -= n;
    }
}

bool WavRecorder::finish() {
    // A repeated call, such as the destructor's after an explicit finish, only returns the earlier
    // result.
    if (!file_) return !failed_;
    const auto h = header(rate_ > 0 ? rate_ : SoundClip::kNominalRate, static_cast<std::uint32_t>(frames_ * kBytesPerFrame));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
    // Closing flushes buffered samples, so a full disk may show itself only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) logf("the sound recording {} could not be written whole", path_.string());
    return !failed_;
}

}  // namespace vt
