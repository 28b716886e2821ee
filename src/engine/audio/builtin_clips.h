#pragma once
// Sounds made in code, so that the game has sound without asset files: "shot", "click", "reload",
// "ready", "footsteps" (two steps, loops), "hurt", "alarm" (loops), "door", "explosion" and the
// gunshot variants "shot_light", "shot_heavy" and "shot_blast", the results' count-up "tally", and
// three ambient loops of eight seconds that join without a seam: "ambient_wind" (an open yard),
// "ambient_forest" (woods and a stream) and "ambient_night" (crickets and a far machine hum).
// Each is synthesised once, the same on every run, mono at 22050 Hz with peaks at 0.8 or below.
#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/sound_clip.h"

namespace vt::audio {

// The clip of that name; an unknown name gives nullptr and a log line.
std::shared_ptr<const SoundClip> builtin_clip(std::string_view name);
std::span<const std::string_view> builtin_clip_names();

}  // namespace vt::audio
