/*
 * Finds clips by name and keeps them, so that a name is loaded or synthesised once and then
 * shared. A file in the sounds folder takes precedence over a built-in clip of the same name. The
 * folder and the cache live in one static Library, and changing the folder empties the cache.
 */
#include "engine/audio/sound_library.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/audio/builtin_clips.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"
#include "engine/reflect/build_list.h"

namespace vt::audio {
namespace {

struct Library {
    std::optional<std::filesystem::path> dir;  // unset: not looked for yet
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips;
};

Library& library() {
    static Library lib;
    return lib;
}

// A name that is a plain file name (no folders, no dots leading out of the sounds folder).
bool plain(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name.front() != '.';
}

std::filesystem::path file_of(std::string_view name) {
    const std::filesystem::path& dir = sound_dir();
    if (dir.empty() || !plain(name)) return {};
    std::filesystem::path f = dir / (std::string(name) + ".ogg");
    std::error_code ec;
    return std::filesystem::is_regular_file(f, ec) ? f : std::filesystem::path{};
}

}  // namespace

void set_sound_dir(std::filesystem::path dir) {
    library().dir = std::move(dir);
    // A name may mean another file in the new folder. Clips already handed out stay alive through
    // their shared pointers.
    library().clips.clear();
}

const std::filesystem::path& sound_dir() {
    Library& lib = library();
    if (!lib.dir) {
        const std::filesystem::path content = find_content_dir();
        // An empty path is stored as well, so a failed search is not repeated.
        lib.dir = content.empty() ? std::filesystem::path{} : content / "sounds";
    }
    return *lib.dir;
}

std::shared_ptr<const SoundClip> sound_clip(std::string_view name) {
    Library& lib = library();
    if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
    std::shared_ptr<const SoundClip> clip;
    if (const std::filesystem::path f = file_of(name); !f.empty())
        clip = load_ogg(std::string(name), f);
    else
        clip = builtin_clip(name);  // logs an unknown name
    // A null result is kept too, so a sound that failed to load is not tried and logged again at
    // every request.
    lib.clips.emplace(std::string(name), clip);
    return clip;
}

bool sound_exists(std::string_view name) {
    if (library().clips.contains(name) || !file_of(name).empty()) return true;
    const auto builtin = builtin_clip_names();
    return std::find(builtin.begin(), builtin.end(), name) != builtin.end();
}

std::vector<std::string> sound_names() {
    std::vector<std::string> names(builtin_clip_names().begin(), builtin_clip_names().end());
    std::error_code ec;
    if (const std::filesystem::path& dir = sound_dir(); !dir.empty())
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".ogg") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    // A file that replaces a built-in clip puts its name in the list twice; unique drops only
    // neighbours, so the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace vt::audio
