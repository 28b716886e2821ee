// `vantage bake [--check]`: builds the navigation mesh of every scene of the build list once and
// stores it beside the scene file with the hash of the colliders and settings it came from (see
// baked_nav_mesh.h). With --check nothing is written: each baked file that is missing or stale is
// named with how to bake it again, and the exit code is 1 when there is one.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/baked_nav_mesh.h"
#include "engine/navigation/navigation_system.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"

namespace {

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
    // The scenes load as the game loads them, from a fresh store, without touching the data folder.
    vt::set_log_to_stderr(false);
    vt::set_store(vt::Store::open_in_memory());
    int stale = 0, baked = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        auto engine = std::make_unique<vt::Engine>();
        engine->set_build_list(list);
        vt::navigation().set_use_baked(false);
        engine->load_scene_now(i);
        const vt::Scene* scene = engine->active_scene();
        if (!scene || scene->source_file().empty()) continue;
        const std::filesystem::path file = vt::baked_nav_path(scene->source_file());
        vt::NavMeshBuilder geometry;
        vt::navigation().gather_scene_geometry(geometry);
        std::error_code ec;
        if (!geometry.has_walkable()) {
            // A scene without a mesh has no baked file.
            if (std::filesystem::exists(file, ec)) {
                if (check) {
                    std::printf("%s: stale (its scene has no walkable ground now); run `scripts/bake` (or `vantage bake`) and commit the result\n",
                                file.string().c_str());
                    ++stale;
                } else {
                    std::filesystem::remove(file, ec);
                    std::printf("%s: removed (its scene has no walkable ground)\n", file.string().c_str());
                }
            }
            continue;
        }
        const std::uint64_t hash = geometry.hash(vt::navigation().settings());
        if (check) {
            std::uint64_t stored = 0;
            std::string why;
            if (!vt::baked_nav_hash(file, stored, why)) {
                std::printf("%s: stale (%s); run `scripts/bake` (or `vantage bake`) and commit the result\n", file.string().c_str(), why.c_str());
                ++stale;
            } else if (stored != hash) {
                std::printf("%s: stale (baked from other colliders or settings); run `scripts/bake` (or `vantage bake`) and commit the result\n",
                            file.string().c_str());
                ++stale;
            }
            continue;
        }
        const vt::NavMesh* mesh = vt::navigation().mesh();
        std::string error;
        if (!mesh) {
            std::printf("%s: no mesh results from its scene's walkable ground; nothing written\n", file.string().c_str());
            continue;
        }
        if (!vt::write_baked_nav_mesh(file, *mesh, hash, error)) {
            std::fprintf(stderr, "vantage bake: %s\n", error.c_str());
            return 1;
        }
        ++baked;
        std::printf("%s: baked (%d tiles, %d polygons, %ju bytes)\n", file.string().c_str(), mesh->tile_count(),
                    mesh->polygon_count(), static_cast<std::uintmax_t>(std::filesystem::file_size(file, ec)));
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
