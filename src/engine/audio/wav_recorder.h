#pragma once
// Writes mixed sound to a 16-bit stereo PCM WAV file as it is made: blocks of interleaved float
// frames go in, clamped to full scale and rounded. The header's sizes are set when the file is
// finished (at destruction at the latest), so a file cut short by a crash still holds its sound
// under a header that says 0 bytes. The sample rate is the first block's; a block at another rate
// ends the recording with one log line, and so does reaching the format's 4 GiB limit (about six
// hours at 48 kHz). Writing allocates nothing once open.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace vt {

class WavRecorder {
public:
    // Creates (or empties) the file; nullptr when it cannot be written.
    static std::unique_ptr<WavRecorder> open(const std::filesystem::path& path);
    ~WavRecorder();
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    void write(const float* stereo, int frames, int sample_rate);
    // Sets the header's sizes and closes the file; false when a write failed on the way.
    bool finish();

    std::int64_t frames_written() const { return frames_; }
    int sample_rate() const { return rate_; }

private:
    WavRecorder(std::FILE* file, std::filesystem::path path);
    void stop(const char* why);

    std::FILE* file_;
    std::filesystem::path path_;
    std::vector<std::int16_t> samples_;
    std::int64_t frames_ = 0;
    int rate_ = 0;
    bool stopped_ = false;
    bool failed_ = false;
};

}  // namespace vt
