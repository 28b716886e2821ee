#pragma once
// Sounds by name, as scene data names them: the file content/sounds/<name>.ogg when there is
// one, else the built-in synthesised sound of that name (see builtin_clips.h), so that the game
// keeps its sound without the files. Each file is decoded once, on first request, and shared; a
// file that does not decode logs once and stays silent (nullptr), as does an unknown name.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace vt::audio {

// The folder of sound files: "sounds" in the content folder unless set (an empty path: none).
// Setting it forgets the clips decoded so far.
void set_sound_dir(std::filesystem::path dir);
const std::filesystem::path& sound_dir();

std::shared_ptr<const SoundClip> sound_clip(std::string_view name);
// Whether a sound of that name exists (a file or a built-in sound); decodes nothing.
bool sound_exists(std::string_view name);
// Every name: the files' and the built-in sounds', sorted, each once.
std::vector<std::string> sound_names();

}  // namespace vt::audio
