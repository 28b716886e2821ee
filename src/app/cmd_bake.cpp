// `vantage bake [--check]`: builds the navigation mesh of every scene of the build list, for every
// mode, mission, weather and quality it can be loaded in, and stores each distinct one beside the scene file named by
// the hash of the colliders and settings it came from (see baked_nav_mesh.h); files no variant
// gives any more are removed. With --check nothing is written: each baked file that is missing or stale is
// named with how to bake it again, and the exit code is 1 when there is one.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <fmt/format.h>

#include "app/command.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/baked_nav_mesh.h"
#include "engine/navigation/navigation_system.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"
#include "game/progress/progress_keys.h"

namespace {

// What a scene's marked colliders may depend on: the weather a map is played in ("CurrentWeather":
// 0 to 2) and the missions of each mode (numbered from 0 or 1, ten at most).
constexpr int kLastWeather = 2;
constexpr int kLastLevel = 10;
// The quality levels ("Quality"): the high one switches on more of the weather's props.
constexpr int kLastQuality = static_cast<int>(vt::game::QualityCode::High);

std::string_view level_key(int mode) {
    namespace keys = vt::game::keys;
    switch (static_cast<vt::game::Mode>(mode)) {
        case vt::game::Mode::Challenge: return keys::CurrentChallenge;
        case vt::game::Mode::Still: return keys::CurrentStillLevel;
        case vt::game::Mode::Zombie: return keys::CurrentZombieLevel;
        case vt::game::Mode::Campaign: break;
    }
    return keys::CurrentLevel;
}

int run_bake(const std::vector<std::string>& args, const vt::app::CommonOptions&) {
    const bool check = args.size() == 1 && args[0] == "--check";
    if (!args.empty() && !check) {
        std::fprintf(stderr, "vantage: usage: vantage bake [--check]\n");
        return 2;
    }
    const std::filesystem::path content = vt::find_content_dir();
    vt::Problems problems;
    const auto list = content.empty() ? std::vector<vt::SceneDefinition>{} : vt::load_build_list(content, problems);
    if (list.empty()) {
        std::fprintf(stderr, "vantage bake: no build list to bake (%s)\n",
                     content.empty() ? "no content folder found" : vt::refusal_line("build list", problems).c_str());
        return 1;
    }
    // The scenes load as the game loads them, from a fresh store, without touching the data folder:
    // once for every mode, mission, weather and quality, since what a scene marks for its mesh may
    // depend on them.
    vt::set_log_to_stderr(false);
    vt::set_store(vt::Store::open_in_memory());
    namespace keys = vt::game::keys;
    int stale = 0, baked = 0;
    auto report_stale = [&](const std::filesystem::path& file, const std::string& why) {
        std::printf("%s: %s; run `scripts/bake` (or `vantage bake`) and commit the result\n", file.string().c_str(),
                    why.c_str());
        ++stale;
    };
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        std::string scene_file;
        std::set<std::filesystem::path> wanted;
        for (int mode = 0; mode <= static_cast<int>(vt::game::Mode::Zombie); ++mode)
            for (int level = 0; level <= kLastLevel; ++level)
            for (int weather = 0; weather <= kLastWeather; ++weather)
            for (int quality = 0; quality <= kLastQuality; ++quality) {
                (void)vt::store().delete_all();
                vt::store().set_string(keys::TutorialDone, keys::Done);
                vt::store().set_int(keys::Mode, mode);
                vt::store().set_int(level_key(mode), level);
                vt::store().set_int(keys::CurrentWeather, weather);
                vt::store().set_int(keys::Quality, quality);
                auto engine = std::make_unique<vt::Engine>();
                engine->set_build_list(list);
                // What is baked already is read (a variant met before needs no build).
                vt::navigation().set_use_baked(true);
                engine->load_scene_now(i);
                const vt::Scene* scene = engine->active_scene();
                if (!scene || scene->source_file().empty()) continue;
                scene_file = scene->source_file();
                vt::NavMeshBuilder geometry;
                vt::navigation().gather_scene_geometry(geometry);
                if (!geometry.has_walkable()) continue;  // no mesh, no baked file
                const std::uint64_t hash = geometry.hash(vt::navigation().settings());
                const std::filesystem::path file = vt::baked_nav_path(scene_file, hash);
                if (!wanted.insert(file).second) continue;
                if (check) {
                    std::uint64_t stored = 0;
                    std::string why;
                    if (!vt::baked_nav_hash(file, stored, why))
                        report_stale(file, fmt::format("missing or unusable for mode {}, mission {}, weather {}, quality {} ({})",
                                                       mode, level, weather, quality, why));
                    else if (stored != hash)
                        report_stale(file, "holds the mesh of other colliders");
                    continue;
                }
                const vt::NavMesh* mesh = vt::navigation().mesh();
                if (!mesh) continue;
                std::string error;
                if (!vt::write_baked_nav_mesh(file, *mesh, hash, error)) {
                    std::fprintf(stderr, "vantage bake: %s\n", error.c_str());
                    return 1;
                }
                ++baked;
                std::error_code ec;
                std::printf("%s: baked (%d tiles, %d polygons, %ju bytes)\n", file.string().c_str(), mesh->tile_count(),
                            mesh->polygon_count(), static_cast<std::uintmax_t>(std::filesystem::file_size(file, ec)));
            }
        if (scene_file.empty()) continue;
        // Meshes of colliders the scene no longer has.
        for (const auto& old : vt::baked_nav_files(scene_file)) {
            if (wanted.count(old)) continue;
            if (check) {
                report_stale(old, "made from colliders or settings the scene no longer has");
            } else {
                std::error_code ec;
                std::filesystem::remove(old, ec);
                std::printf("%s: removed (its scene no longer gives that mesh)\n", old.string().c_str());
            }
        }
    }
    if (check) {
        if (stale == 0) std::printf("every baked navigation mesh is current\n");
        return stale == 0 ? 0 : 1;
    }
    std::printf("%d navigation meshes baked\n", baked);
    return 0;
}

const vt::app::CommandRegistration reg{"bake", "bake [--check]",
                                       &run_bake};

}  // namespace
