/*
 * Turns Ogg Vorbis data into a SoundClip by decoding it whole into memory. load_ogg reads the
 * file's bytes and passes them to decode_ogg, so both entries share the same checks and failure
 * results. Once the decoder is open, each way out of decode_ogg has to close it.
 */
#include "engine/audio/sound_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"

// Desktop builds link Debian's libstb, which holds the decoder; the browser build compiles it here
// from the same header.
#if !defined(__EMSCRIPTEN__)
#define STB_VORBIS_HEADER_ONLY
#endif
#define STB_VORBIS_NO_PUSHDATA_API
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

namespace vt::audio {

std::shared_ptr<const SoundClip> decode_ogg(std::string name, std::span<const unsigned char> bytes) {
    // The decoder takes its length as an int, so a larger size could not be passed on intact.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        logf("sound '{}' is empty or too large to decode; it stays silent", name);
        return nullptr;
    }
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) {
        logf("sound '{}' is not Ogg Vorbis that can be decoded (error {}); it stays silent", name, error);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    if (channels < 1 || channels > 2 || rate <= 0) {
        logf("sound '{}' has {} channels at {} Hz; only mono and stereo play; it stays silent", name, channels, rate);
        stb_vorbis_close(v);
        return nullptr;
    }
    const unsigned frames_hint = stb_vorbis_stream_length_in_samples(v);
    std::vector<float> samples;
    // The header's length is a hint only: a damaged file may claim anything.
    samples.reserve(static_cast<size_t>(std::min(frames_hint, 600u * 48000u)) * static_cast<size_t>(channels));
    float buffer[4096];
    for (;;) {
        // The 4096 counts floats, while the result counts frames per channel: a stereo call
        // returns at most 2048, hence the multiplication by channels below. Zero marks the end.
        const int got = stb_vorbis_get_samples_float_interleaved(v, channels, buffer, 4096);
        if (got <= 0) break;
        samples.insert(samples.end(), buffer, buffer + static_cast<std::ptrdiff_t>(got) * channels);
    }
    stb_vorbis_close(v);
    if (samples.empty()) {
        logf("sound '{}' decodes to no samples; it stays silent", name);
        return nullptr;
    }
    // The name is moved only here because the log lines above still need it.
    return std::make_shared<const SoundClip>(std::move(name), rate, channels, std::move(samples));
}

std::shared_ptr<const SoundClip> load_ogg(std::string name, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        logf("sound '{}': {} cannot be read; it stays silent", name, file.string());
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration. The decoder
    // reads these bytes in place, so they have to outlive the decode_ogg call.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode_ogg(std::move(name), bytes);
}

}  // namespace vt::audio
