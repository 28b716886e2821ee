#pragma once
// Sound files: Ogg Vorbis decoded (stb_vorbis) into clips of float samples, one or two channels at
// the file's own rate. A file that cannot be read or decoded gives nullptr and one log line naming
// it; the caller plays silence.
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/sound_clip.h"

namespace vt::audio {

std::shared_ptr<const SoundClip> decode_ogg(std::string name, std::span<const unsigned char> bytes);
std::shared_ptr<const SoundClip> load_ogg(std::string name, const std::filesystem::path& file);

}  // namespace vt::audio
