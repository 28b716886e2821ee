// --record-audio as a developer uses it: a headless run's mixed sound in a WAV file that the
// same run writes again byte for byte, and a file that cannot be written refused before anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/temp_dir.h"
#include "run_vantage.h"

using vt::test::run_vantage;

namespace {

std::vector<unsigned char> read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t u32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

TEST(RecordAudio, AHeadlessRunWritesItsMixedSoundAndTheSameRunWritesTheSameFile) {
    vt::test::TempDir tmp;
    constexpr int kFrames = 120;
    constexpr double kDt = 0.05;
    auto record = [&](const std::string& name) {
        const std::filesystem::path wav = tmp.path() / (name + ".wav");
        const vt::test::Run r = run_vantage({"--data-dir", (tmp.path() / name).string(), "--headless", "--frames",
                                             std::to_string(kFrames), "--dt", "0.05", "--record-audio", wav.string()});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        return read_all(wav);
    };
    const std::vector<unsigned char> a = record("a");
    ASSERT_GT(a.size(), 44u);
    EXPECT_EQ(std::memcmp(a.data(), "RIFF", 4), 0);
    EXPECT_EQ(u32(a, 4), a.size() - 8);
    EXPECT_EQ(std::memcmp(a.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u16(a, 20), 1);  // integer PCM
    EXPECT_EQ(u16(a, 22), 2);  // stereo
    EXPECT_EQ(u32(a, 24), 48000u);
    EXPECT_EQ(u16(a, 34), 16);
    EXPECT_EQ(std::memcmp(a.data() + 36, "data", 4), 0);
    const std::uint32_t bytes = u32(a, 40);
    EXPECT_EQ(bytes, a.size() - 44);
    // The silent device takes the frames' time in sound: one frame's worth of slack at the start.
    const double seconds = bytes / 4.0 / 48000.0;
    EXPECT_LE(seconds, kFrames * kDt + 1e-9);
    EXPECT_GE(seconds, (kFrames - 1) * kDt - 1e-9);
    // The menu's music and the tutorial's sounds are in it, under full scale.
    int peak = 0;
    for (size_t i = 44; i + 1 < a.size(); i += 2) peak = std::max(peak, std::abs(static_cast<std::int16_t>(u16(a, i))));
    EXPECT_GT(peak, 300);
    EXPECT_LT(peak, 32767);
    EXPECT_EQ(record("b"), a);
}

TEST(RecordAudio, AFileThatCannotBeWrittenIsOneLineAndExitTwoWithNothingWritten) {
    vt::test::TempDir tmp;
    const std::filesystem::path dir = tmp.path() / "data";
    for (const std::filesystem::path& wav : {tmp.path() / "no" / "such" / "folder.wav", dir / "vantage.log",
                                             dir / "progress.db", tmp.path()}) {
        SCOPED_TRACE(wav.string());
        const vt::test::Run r =
            run_vantage({"--data-dir", dir.string(), "--headless", "--frames", "5", "--record-audio", wav.string()});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find("--record-audio"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir));
    }
    // With a --record that is refused, the sound recording made first goes again.
    const std::filesystem::path wav = tmp.path() / "kept.wav";
    const vt::test::Run r = run_vantage({"--data-dir", dir.string(), "--headless", "--frames", "5", "--record-audio",
                                         wav.string(), "--record", (tmp.path() / "no" / "x.vtr").string()});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_FALSE(std::filesystem::exists(wav));
    EXPECT_FALSE(std::filesystem::exists(dir));
}
