#pragma once
// The navigation of the loaded scene: its mesh, built when the scene has loaded from the static
// colliders marked by a NavMeshSource (rebuilt only when asked), the crowd that moves every
// enabled NavAgent on it after the frame's updates, and the queries of the AI code.
// `navigation()` reaches the current engine's system, adding it when missing.
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/nav_mesh_settings.h"

class dtCrowd;

namespace vt {

class Engine;
class NavAgent;

class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(NavMeshSettings settings = {});
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    const NavMeshSettings& settings() const { return settings_; }
    // Used from the next build on.
    void set_settings(const NavMeshSettings& settings) { settings_ = settings; }

    // Builds the mesh again from the loaded scenes' marked colliders. False when no mesh results.
    [[nodiscard]] bool rebuild();
    // The mesh for the loaded scenes' marked colliders: the baked one beside the active scene's
    // file when it was built from the same colliders and settings (see baked_nav_mesh.h), else
    // built anew, with one log line when a baked file was there but stale or unusable. What a
    // scene load does. False when no mesh results.
    [[nodiscard]] bool load_or_build();
    // Whether loads read baked meshes (on unless turned off: the bake and measurements do).
    void set_use_baked(bool use) { use_baked_ = use; }
    // The time the last load_or_build took, and whether its mesh came from a baked file.
    double last_build_seconds() const { return last_build_seconds_; }
    bool last_was_baked() const { return last_was_baked_; }
    // Builds the mesh from this geometry instead of the scene's (tools, tests).
    [[nodiscard]] bool build(const NavMeshBuilder& geometry);
    // The geometry the scene's marked colliders give.
    void gather_scene_geometry(NavMeshBuilder& out) const;

    // The mesh of the loaded scene; nullptr when it has none.
    const NavMesh* mesh();

    // The mesh point nearest `position` within `max_distance` (negative: the snap distance).
    [[nodiscard]] bool nearest_point(const Vec3& position, Vec3& out, float max_distance = -1.0f);
    // A path between the mesh points nearest `from` and `to`.
    NavPathStatus find_path(const Vec3& from, const Vec3& to, NavPath& out);

    int agent_count() const { return static_cast<int>(agents_.size()); }

    void after_update() override;
    void scene_loaded(Scene& scene) override;
    void scene_unloading(Scene& scene) override;
    void component_destroyed(Component& component) override;

private:
    friend class NavAgent;

    void add_agent(NavAgent& agent);
    void remove_agent(NavAgent& agent);
    bool place(NavAgent& agent, const Vec3& where);
    void unplace(NavAgent& agent);
    bool request(NavAgent& agent, const Vec3& target);
    bool issue(NavAgent& agent);
    void reset(NavAgent& agent);
    bool warp(NavAgent& agent, const Vec3& position);
    float remaining_distance(const NavAgent& agent) const;
    void refresh_params(NavAgent& agent);
    void after_move(NavAgent& agent, float dt);
    float remaining_on_path(const NavAgent& agent) const;
    float path_tail(const NavAgent& agent, const Vec3& from) const;
    bool path_pending(const NavAgent& agent) const;
    Vec3 velocity(const NavAgent& agent) const;
    void install(std::unique_ptr<NavMesh> mesh);
    // With no mesh to walk on, destinations waiting for one are given up.
    void drop_requests();
    void ensure_built();

    Engine* engine_;
    NavMeshSettings settings_;
    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Ref<NavAgent>> agents_;
    bool needs_build_ = true;
    bool use_baked_ = true;
    bool last_was_baked_ = false;
    double last_build_seconds_ = 0;
    bool loading_ = false;               // between a scene's unloading and its loaded hook
    const Scene* built_for_ = nullptr;
    long long built_frame_ = -1;
    mutable std::vector<float> corners_; // scratch for path lengths
};

NavigationSystem& navigation();

}  // namespace vt
