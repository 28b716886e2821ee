/*
 * Builds or loads the navigation mesh of the active scene and moves its agents over it with a
 * Detour crowd. Every new mesh, or the lack of one, goes through install, which takes the agents
 * off the old crowd and places them on the new one. An agent's run_ holds its crowd slot (-1 when
 * off the mesh), its request and the last position written to its transform. Once a frame
 * after_update picks up agents moved by other code, hands their current settings to the crowd,
 * steps it and copies the results back to the transforms.
 */
#include "engine/navigation/navigation_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include <DetourCrowd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/baked_nav_mesh.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_impl.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"

namespace vt {

namespace {

constexpr float kArriveDistance = 0.02f;   // closer than this to the end counts as there
// Also the least height handed to the crowd, so a zero or negative value on an agent doesn't reach
// Detour.
constexpr float kMinRadius = 0.05f;
constexpr float kMaxSpeedBoost = 4.0f;     // see refresh_params
constexpr int kMaxStraightCorners = 256;
// The square of one millimetre: a shift of 2 mm gives 4e-6 and counts as a move, one of 0.5 mm
// gives 2.5e-7 and does not.
constexpr float kMovedSquared = 1e-6f;     // transform moved by code (squared metres)
constexpr float kGapProgress = 0.25f;      // a new partial path must end this much closer
// Below this horizontal speed an agent keeps its facing, because the direction of a tiny velocity
// is mostly noise.
constexpr float kTurnMinSpeed = 0.05f;
// The crowd's filter includes polygons by this flag, so the mesh's walkable polygons have to carry
// it or agents find no path.
constexpr unsigned short kWalkFlag = 1;
constexpr unsigned char kUpdateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                       DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

// True from the moment a target is handed to the crowd until its path is found or fails.
bool requesting(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 vec(const float* p) { return Vec3(p[0], p[1], p[2]); }

// Height is left out, as in the crowd's own measure of the distance to a path's end.
float distance_2d(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }

// Colliders that a rigid body moves are not part of the static world.
bool moved_by_body(const Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (RigidBody* body = t->game_object().get_component<RigidBody>(); body && body->is_active_and_enabled()) return true;
    return false;
}

// Adds one collider in world space; disabled ones and triggers add nothing. The two vectors are
// scratch space shared between calls, so their memory is reused from mesh to mesh.
void add_collider(const Collider& c, NavArea area, NavMeshBuilder& out, std::vector<Vec3>& points, std::vector<int>& indices) {
    if (!c.is_active_and_enabled() || c.is_trigger()) return;
    const Transform& t = c.transform();
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const std::shared_ptr<const TriangleMesh>& m = mesh->mesh();
        if (!m) return;
        points.clear();
        indices.clear();
        for (const Vec3& v : m->vertices) points.push_back(t.transform_point(v));
        // An index too large for int is passed on as -1, one fixed out-of-range value, instead of
        // whatever the cast would make of it.
        for (std::uint32_t i : m->indices) indices.push_back(i <= 0x7fffffffu ? static_cast<int>(i) : -1);
        out.add_triangles(points, indices, area);
    } else if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        if (moved_by_body(c)) return;
        // The box is given by its half extents, and the absolute scale keeps them positive under
        // mirroring: size (2, 1, 4) with scale (-1, 2, 1) gives (1, 1, 2).
        out.add_box(t.transform_point(box->center()), 0.5f * box->size() * glm::abs(t.lossy_scale()), t.rotation(), area);
    }
}

}  // namespace

NavigationSystem& navigation() {
    Engine& e = engine();
    if (auto* s = e.system<NavigationSystem>()) return *s;
    return e.add_system<NavigationSystem>();
}

// The engine may be null, which is why later uses test it. The corner buffer gets its full size
// here (256 corners of three floats), so measuring a path needs no allocation.
NavigationSystem::NavigationSystem(NavMeshSettings settings)
    : engine_(Engine::current()), settings_(settings), corners_(static_cast<std::size_t>(kMaxStraightCorners) * 3) {}

// Agents can outlive the system, so their slot and back pointer are cleared first. The crowd
// refers to the mesh and is freed here in the body, before the mesh_ member is destroyed.
NavigationSystem::~NavigationSystem() {
    for (auto& r : agents_)
        if (NavAgent* a = r.get()) {
            a->run_.slot = -1;
            a->run_.system = nullptr;
        }
    dtFreeCrowd(crowd_);
}

// ----- the mesh ---------------------------------------------------------------------------------

const NavMesh* NavigationSystem::mesh() {
    ensure_built();
    return mesh_.get();
}

// Builds lazily, on first need. Each build ends in install, which clears needs_build_ even when no
// mesh results, so a scene without walkable ground is not tried again every frame. During a scene
// load nothing is built, as its objects may not all be there.
void NavigationSystem::ensure_built() {
    // A scene without marked walkable ground has no mesh: mesh() answers nullptr.
    if (needs_build_ && !loading_ && engine_ && !engine_->loading()) (void)load_or_build();
}

// Works from the colliders and ignores baked files. On failure the old mesh is gone as well, and
// the agents' requests are dropped so that they don't wait for a mesh that isn't coming.
bool NavigationSystem::rebuild() {
    NavMeshBuilder geometry;
    gather_scene_geometry(geometry);
    if (!geometry.has_walkable()) {
        const Scene* s = engine_ ? engine_->active_scene() : nullptr;
        logf("navigation: scene \"{}\" has no walkable geometry; its agents stay where they are", s ? s->name() : "");
        // Installing first takes the agents out of the crowd, so the reset that follows has just
        // their own state to clear.
        install(nullptr);
        drop_requests();
        return false;
    }
    if (!build(geometry)) drop_requests();
    return mesh_ != nullptr;
}

bool NavigationSystem::load_or_build() {
    const auto start = std::chrono::steady_clock::now();
    last_was_baked_ = false;
    const Scene* scene = engine_ ? engine_->active_scene() : nullptr;
    std::unique_ptr<NavMesh> baked;
    if (use_baked_ && scene && !scene->source_file().empty()) {
        NavMeshBuilder geometry;
        gather_scene_geometry(geometry);
        // The hash covers both the marked geometry and the settings, and is part of choosing the
        // file. Changing either one therefore looks for a different baked file.
        const std::uint64_t hash = geometry.hash(settings_);
        const std::filesystem::path file = baked_nav_path(scene->source_file(), hash);
        std::string why;
        // Apart from loaded, the cases just choose what to log; whether to build is decided below
        // by whether a mesh was handed over.
        switch (read_baked_nav_mesh(file, hash, baked, why)) {
            case BakedNavRead::loaded:
                break;
            case BakedNavRead::missing:
                // Scenes that were never baked build quietly.
                if (!baked_nav_files(scene->source_file()).empty())
                    logf("navigation: no mesh baked for {} was made from its colliders and settings as they are now; "
                         "the mesh is built again (`vantage bake` bakes it anew)",
                         scene->source_file());
                break;
            case BakedNavRead::stale:
                logf("navigation: {} is refused (it holds the mesh of other colliders); the mesh is built again",
                     file.string());
                break;
            case BakedNavRead::refused:
                logf("navigation: {} is refused ({}); the mesh is built again", file.string(), why);
                break;
        }
    }
    bool ok = false;
    if (baked) {
        install(std::move(baked));
        last_was_baked_ = true;
        ok = mesh_ != nullptr;
    } else {
        ok = rebuild();
    }
    // Includes gathering, hashing and the attempt to read a baked file, also when the mesh is
    // built in the end.
    last_build_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

// Each collider takes the area of the nearest source among its object and the object's parents
// (a parent's source counts for it only when that source includes children).
void NavigationSystem::gather_scene_geometry(NavMeshBuilder& out) const {
    if (!engine_) return;
    std::vector<NavMeshSource*> sources;
    engine_->find_objects_of_type<NavMeshSource>(sources);
    std::vector<Collider*> colliders;
    std::vector<Vec3> points;
    std::vector<int> indices;
    for (const NavMeshSource* s : sources) {
        colliders.clear();
        if (s->include_children)
            s->game_object().get_components_in_children(colliders);
        else
            s->game_object().get_components(colliders);
        // The nearest-source test also prevents duplicates where the trees of two sources overlap:
        // a child with its own source is found from a parent that includes children too, but its
        // collider is added in the child's turn alone, with the child's area.
        for (const Collider* c : colliders)
            if (c->game_object().get_component_in_parent<NavMeshSource>() == s) add_collider(*c, s->area, out, points, indices);
    }
}

// A failed build is installed like any other result, so the previous mesh does not stay in use.
bool NavigationSystem::build(const NavMeshBuilder& geometry) {
    install(geometry.build(settings_));
    return mesh_ != nullptr;
}

void NavigationSystem::drop_requests() {
    for (auto& r : agents_)
        if (NavAgent* a = r.get()) reset(*a);
}

// The order matters. Agents leave while the old crowd and mesh still exist, since unplace may
// measure their remaining path on them; then the crowd goes before the mesh it points into.
// Requests survive the change and are issued again when place succeeds.
void NavigationSystem::install(std::unique_ptr<NavMesh> mesh) {
    for (auto& r : agents_)
        if (NavAgent* a = r.get()) unplace(*a);
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_ = std::move(mesh);
    needs_build_ = false;
    built_for_ = engine_ ? engine_->active_scene() : nullptr;
    built_frame_ = engine_ ? engine_->time().frame_count() : -1;
    if (!mesh_) return;

    crowd_ = dtAllocCrowd();
    // The largest agent radius the crowd is set up for: the default 0.5 gives 1.0, while 0.8 gives
    // 1.6.
    const float max_radius = std::max(settings_.agent_radius * 2.0f, 1.0f);
    if (!crowd_ || !crowd_->init(std::max(settings_.max_agents, 1), max_radius, mesh_->detour_mesh())) {
        log("navigation: the crowd could not be set up; agents stay where they are");
        // The mesh stays installed, so point and path queries still work without a crowd.
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    // Starts from Detour's own values and changes a few. Agents are added with zeroed parameters,
    // which selects avoidance set 0 and filter 0, the two adjusted here.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);

    for (auto& r : agents_)
        if (NavAgent* a = r.get()) place(*a, a->transform().position());
}

// The flags are set after install, because install clears needs_build_. With loading_ set, a query
// in between does not build from a half-loaded scene.
void NavigationSystem::scene_unloading(Scene&) {
    install(nullptr);
    needs_build_ = true;
    loading_ = true;
}

void NavigationSystem::scene_loaded(Scene& scene) {
    loading_ = false;
    // Built already while this scene's objects were being created (the system came with them).
    if (!needs_build_ && built_for_ == &scene && engine_ && built_frame_ == engine_->time().frame_count()) return;
    // A scene without marked walkable ground has no mesh; its agents stay off one.
    (void)load_or_build();
}

bool NavigationSystem::nearest_point(const Vec3& position, Vec3& out, float max_distance) {
    const NavMesh* m = mesh();
    // A maximum of 0 is taken as given; just negative values mean the snap distance. Without a
    // mesh the result is false and the output is left untouched.
    return m && m->nearest_point(position, max_distance < 0 ? settings_.snap_distance : max_distance, out);
}

NavPathStatus NavigationSystem::find_path(const Vec3& from, const Vec3& to, NavPath& out) {
    if (const NavMesh* m = mesh()) return m->find_path(from, to, settings_.snap_distance, out);
    // Clears the corners of an earlier query, so that a reused path doesn't look like an answer.
    out.corners.clear();
    out.status = NavPathStatus::invalid;
    return out.status;
}

// ----- agents -----------------------------------------------------------------------------------

void NavigationSystem::add_agent(NavAgent& agent) {
    agent.run_.system = this;
    bool known = false;
    // An agent added twice keeps a single entry.
    for (auto& r : agents_) known = known || r.get() == &agent;
    if (!known) agents_.emplace_back(&agent);
    ensure_built();
    // The agent is already in the list, so a build triggered just above may have placed it; the
    // slot test avoids taking a second one.
    if (crowd_ && agent.run_.slot < 0) place(agent, agent.transform().position());
}

void NavigationSystem::remove_agent(NavAgent& agent) {
    unplace(agent);
    // Entries whose agent no longer exists are swept out on the same pass.
    std::erase_if(agents_, [&](const Ref<NavAgent>& r) { return !r || r.get() == &agent; });
}

void NavigationSystem::component_destroyed(Component& component) {
    if (auto* a = dynamic_cast<NavAgent*>(&component); a && a->run_.system == this) remove_agent(*a);
}

// Puts an agent on the nearest mesh point within the placement distance and gives it a crowd slot.
// A failure is logged once, until a placement succeeds, and the agent stays where it is.
bool NavigationSystem::place(NavAgent& agent, const Vec3& where) {
    if (!crowd_) return false;
    NavAgent::Run& run = agent.run_;
    run.written = where;  // where it was tried: a move from here tries again
    Vec3 on;
    if (!mesh_->nearest_polygon(where, settings_.placement_distance, on)) {
        if (!run.warned)
            logf("navigation: '{}' is not on the navigation mesh and stays where it is", agent.game_object().name());
        run.warned = true;
        return false;
    }
    // Fields not set below stay zero.
    dtCrowdAgentParams p{};
    p.radius = std::max(agent.radius, kMinRadius);
    p.height = std::max(agent.height, kMinRadius);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    // In proportion to the agent: a radius of 0.5 looks 6 m around for neighbours and walls, and
    // 15 m ahead to shorten the path.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = kUpdateFlags;
    p.userData = &agent;
    const int slot = crowd_->addAgent(&on.x, &p);
    if (slot < 0) {
        if (!run.warned)
            logf("navigation: no room for '{}' ({} agents at most); it stays where it is", agent.game_object().name(),
                 settings_.max_agents);
        run.warned = true;
        return false;
    }
    run.slot = slot;
    run.warned = false;
    agent.transform().set_position(on);
    // Read back from the transform instead of copied from the point, so that rounding in the
    // parent's transform is not taken for a move by other code.
    run.written = agent.transform().position();
    run.remaining_valid = false;
    // Covers a request made while the scene was loading and one carried over from an earlier mesh.
    // If it can't be issued it is dropped, but the placement still counts.
    if (run.requested) issue(agent);
    return true;
}

void NavigationSystem::unplace(NavAgent& agent) {
    NavAgent::Run& run = agent.run_;
    if (run.slot < 0 || !crowd_) {
        run.slot = -1;
        return;
    }
    // Keep what is left of the path for the time off the mesh.
    if (run.requested && crowd_->getAgent(run.slot)->targetState == DT_CROWDAGENT_TARGET_VALID)
        remaining_on_path(agent);
    // Has to come after the measurement, which reads the corridor held in this slot.
    crowd_->removeAgent(run.slot);
    run.slot = -1;
}

// Takes a destination and reports whether it was accepted. A refusal returns before anything is
// changed, so an earlier request goes on, except when the crowd itself turns the new one down in
// issue.
bool NavigationSystem::request(NavAgent& agent, const Vec3& target) {
    NavAgent::Run& run = agent.run_;
    ensure_built();
    if (!mesh_) {
        // No mesh and no build due means the scene has nothing to walk on. Otherwise the raw
        // target is stored, and issue snaps it once the agent is placed.
        if (!needs_build_) return false;
        // The mesh comes with the scene being loaded; the request waits for it.
        run.destination = target;
    } else {
        if (run.slot < 0) return false;
        Vec3 snapped;
        if (!mesh_->nearest_polygon(target, settings_.snap_distance, snapped)) return false;
        run.destination = snapped;
    }
    run.requested = true;
    run.arrived = false;
    // Infinity lets the first partial path count as progress wherever it ends.
    run.end_gap = std::numeric_limits<float>::infinity();
    run.remaining_valid = false;
    if (run.slot >= 0) return issue(agent);
    return true;
}

// Hands the stored destination to the crowd; needs a mesh, a crowd and a valid slot. It leaves
// end_gap alone, because planning again from the end of a partial path compares against it.
bool NavigationSystem::issue(NavAgent& agent) {
    NavAgent::Run& run = agent.run_;
    Vec3 snapped;
    // Looked up afresh, since polygon references belong to one mesh and the destination may have
    // been stored under another, or under none.
    const dtPolyRef ref = mesh_->nearest_polygon(run.destination, settings_.snap_distance, snapped);
    if (!ref || !crowd_->requestMoveTarget(run.slot, ref, &snapped.x)) {
        run.requested = false;
        run.has_path = false;
        return false;
    }
    run.destination = snapped;
    run.remaining_valid = false;
    return true;
}

void NavigationSystem::reset(NavAgent& agent) {
    NavAgent::Run& run = agent.run_;
    run.requested = run.has_path = run.arrived = run.partial = false;
    run.remaining = 0;
    // Zero is a known distance here, not one still to be measured.
    run.remaining_valid = true;
    if (run.slot >= 0 && crowd_) crowd_->resetMoveTarget(run.slot);
}

bool NavigationSystem::warp(NavAgent& agent, const Vec3& position) {
    if (!mesh_ || !crowd_) return false;
    Vec3 on;
    // Searched before anything changes, so a failed warp leaves the agent and its request as they
    // were.
    if (!mesh_->nearest_point(position, settings_.placement_distance, on)) return false;
    // Clearing the request first keeps unplace from measuring the old path and place from issuing
    // it again.
    reset(agent);
    unplace(agent);
    return place(agent, on);
}

bool NavigationSystem::path_pending(const NavAgent& agent) const {
    const NavAgent::Run& run = agent.run_;
    if (!run.requested) return false;
    // A request without a slot is still waiting to be placed, so it counts as pending.
    if (run.slot < 0 || !crowd_) return true;
    return requesting(crowd_->getAgent(run.slot)->targetState);
}

Vec3 NavigationSystem::velocity(const NavAgent& agent) const {
    if (agent.run_.slot < 0 || !crowd_) return Vec3(0.0f);
    return vec(crowd_->getAgent(agent.run_.slot)->vel);
}

// Infinity stands for a length not known yet, as while a path is being searched. An agent off the
// mesh reports the length saved by unplace, and one that has arrived the straight line to the
// point it reached.
float NavigationSystem::remaining_distance(const NavAgent& agent) const {
    const NavAgent::Run& run = agent.run_;
    if (run.arrived) return glm::distance(agent.transform().position(), run.end);
    if (!run.requested) return 0.0f;
    if (run.slot < 0 || !crowd_) return run.remaining_valid ? run.remaining : std::numeric_limits<float>::infinity();
    if (crowd_->getAgent(run.slot)->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
    return remaining_on_path(agent);
}

// The crowd keeps the next few corners of each path. Up to the last of them the rest of the path
// is summed from those; beyond it, the length is measured once along the corridor and kept until
// that corner or the corridor's end changes (the string-pulled path from a corner on is the same
// whichever point before it the agent stands on).
float NavigationSystem::remaining_on_path(const NavAgent& agent) const {
    const NavAgent::Run& run = agent.run_;
    // Measured at most once per position: moving, placing and new requests clear the flag.
    if (run.remaining_valid) return run.remaining;
    const dtCrowdAgent* ag = crowd_->getAgent(run.slot);
    const dtPathCorridor& corridor = ag->corridor;
    const Vec3 target = vec(corridor.getTarget());
    float sum = 0.0f;
    if (ag->ncorners == 0) {
        sum = glm::distance(vec(ag->npos), target);
    } else {
        const float* prev = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            const float* c = &ag->cornerVerts[static_cast<std::size_t>(i) * 3];
            sum += glm::distance(vec(prev), vec(c));
            prev = c;
        }
        // Without the end flag the path goes on past the last known corner. With legs of 3 m and 4
        // m to the corners and a tail of 10 m, the result is 17 m.
        if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) sum += path_tail(agent, vec(prev));
    }
    run.remaining = sum;
    run.remaining_valid = true;
    return sum;
}

float NavigationSystem::path_tail(const NavAgent& agent, const Vec3& from) const {
    const NavAgent::Run& run = agent.run_;
    const dtCrowdAgent* ag = crowd_->getAgent(run.slot);
    const dtPathCorridor& corridor = ag->corridor;
    const dtPolyRef* path = corridor.getPath();
    const int count = corridor.getPathCount();
    const Vec3 target = vec(corridor.getTarget());
    // The corridor from the polygon the last corner enters.
    const dtPolyRef entered = ag->cornerPolys[ag->ncorners - 1];
    int first = 0;
    while (first < count && path[first] != entered) ++first;
    // If the polygon isn't in the corridor, the whole corridor is measured.
    if (first == count) first = 0;
    const int polys = count - first;
    // These values identify the stretch last measured. While the agent walks toward the same
    // corner they stay equal, and the path search below is skipped.
    if (run.tail_polys == polys && run.tail_from == from && run.tail_to == target && run.tail_last_poly == corridor.getLastPoly())
        return run.tail;

    float tail = 0.0f;
    int n = 0;
    const dtStatus status = mesh_->detour_query()->findStraightPath(&from.x, &target.x, path + first, polys, corners_.data(),
                                                                    nullptr, nullptr, &n, kMaxStraightCorners);
    // Falls back to the straight line, a lower bound on the real length.
    if (dtStatusFailed(status) || n == 0) {
        tail = glm::distance(from, target);
    } else {
        Vec3 prev = from;
        for (int i = 0; i < n; ++i) {
            const Vec3 c = vec(&corners_[static_cast<std::size_t>(i) * 3]);
            tail += glm::distance(prev, c);
            prev = c;
        }
        // More corners than the buffer holds: the rest counted as a straight line.
        if (n == kMaxStraightCorners) tail += glm::distance(prev, target);
    }
    run.tail = tail;
    run.tail_from = from;
    run.tail_to = target;
    run.tail_last_poly = corridor.getLastPoly();
    run.tail_polys = polys;
    return tail;
}

// ----- the frame --------------------------------------------------------------------------------

// The crowd slows an agent over the last two radii before the end of its path. The agent's own
// braking replaces that: with auto braking it ramps down over the distance its acceleration
// needs and stops at the stopping distance; without, it keeps its speed to the end. The top
// speed handed to the crowd is scaled so that the crowd's slowdown times the scale gives the
// wanted speed (the boost is bounded, so that avoidance still samples sensible speeds).
void NavigationSystem::refresh_params(NavAgent& agent) {
    NavAgent::Run& run = agent.run_;
    const dtCrowdAgent* ag = crowd_->getAgent(run.slot);
    // Starts from the agent's present parameters, so those not set here, such as the separation
    // weight, are kept.
    dtCrowdAgentParams p = ag->params;
    p.radius = std::max(agent.radius, kMinRadius);
    p.height = std::max(agent.height, kMinRadius);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // Restored each time, because the last stretch below switches obstacle avoidance off.
    p.updateFlags = kUpdateFlags;
    const float speed = std::max(agent.speed, 0.0f);
    float scale = 1.0f;
    const bool end_in_view = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && end_in_view) {
        const float slow_radius = 2.0f * p.radius;
        const float to_end = distance_2d(ag->npos, &ag->cornerVerts[static_cast<std::size_t>(ag->ncorners - 1) * 3]);
        // The last stretch goes straight: avoidance keeps agents off the mesh's edges, where
        // destinations snapped onto the mesh often lie. Other agents are still pushed apart.
        if (to_end < p.radius) p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        const float crowd_scale = std::min(1.0f, to_end / slow_radius);
        float wanted = 1.0f;
        if (agent.auto_braking) {
            // With speed falling in proportion to the distance left, braking is hardest at the
            // start of the ramp, where it equals the acceleration: 4 m/s at 8 m/s² gives a 2 m
            // ramp.
            const float ramp = std::max(slow_radius, p.maxAcceleration > 0 ? speed * speed / p.maxAcceleration : slow_radius);
            const float left = remaining_on_path(agent) - std::max(agent.stopping_distance, 0.0f);
            wanted = std::clamp(left / ramp, 0.0f, 1.0f);
        }
        // Radius 0.5, speed 4, a 2 m ramp and 0.5 m left: wanted is 0.25 and the crowd's factor
        // 0.5, so the scale is 0.5; the crowd halves the resulting 2 m/s to 1, a quarter of 4.
        // Comparing before dividing also covers a crowd factor of zero.
        scale = crowd_scale > wanted / kMaxSpeedBoost ? wanted / crowd_scale : kMaxSpeedBoost;
    }
    p.maxSpeed = run.stopped ? 0.0f : speed * scale;
    crowd_->updateAgentParameters(run.slot, &p);
}

void NavigationSystem::after_update() {
    ensure_built();
    if (!crowd_ || !engine_) return;
    const float dt = engine_->time().delta_time();
    // Written this way round so that a NaN is turned away along with zero.
    if (!(dt > 0.0f)) return;

    for (auto& r : agents_) {
        NavAgent* a = r.get();
        if (!a) continue;
        // Moved by code since the last frame (or since a placement failed there): the agent
        // goes where its transform now is.
        const Vec3 now = a->transform().position();
        const Vec3 d = now - a->run_.written;
        if (glm::dot(d, d) > kMovedSquared) {
            unplace(*a);
            // A failed placement records this position too, so it is tried again after the next
            // move and not every frame.
            place(*a, now);
        }
        if (a->run_.slot >= 0) refresh_params(*a);
    }
    // Runs after all parameters are refreshed and before any transform is written, so the agents
    // are stepped together from one state.
    crowd_->update(dt, nullptr);
    for (auto& r : agents_)
        if (NavAgent* a = r.get(); a && a->run_.slot >= 0) after_move(*a, dt);
}

void NavigationSystem::after_move(NavAgent& agent, float dt) {
    NavAgent::Run& run = agent.run_;
    dtCrowdAgent* ag = crowd_->getEditableAgent(run.slot);
    Transform& t = agent.transform();
    t.set_position(vec(ag->npos));
    run.written = t.position();
    run.remaining_valid = false;
    if (agent.update_rotation) {
        const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
        if (glm::dot(flat, flat) > kTurnMinSpeed * kTurnMinSpeed)
            t.set_rotation(rotate_towards(t.rotation(), look_rotation(flat), std::max(agent.angular_speed, 0.0f) * dt));
    }

    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        run.requested = run.has_path = run.partial = false;
        return;
    }
    // Either the path is still being searched or there is no request, so there is no arrival to
    // test.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || !run.requested) return;
    run.has_path = true;
    run.partial = ag->partial;
    const float left = remaining_on_path(agent);
    if (left > std::max(agent.stopping_distance, 0.0f) + kArriveDistance) return;
    const Vec3 end = vec(ag->corridor.getTarget());
    if (run.partial) {
        // The end of a partial path: plan again from here while that gets closer to the destination.
        const float gap = glm::distance(end, run.destination);
        // Each new plan has to end at least 0.25 m closer, which bounds the number of plans. After
        // a path ending 10 m short, one ending 9.9 m short is accepted as the end, while one
        // ending 6 m short is followed by another plan.
        if (gap < run.end_gap - kGapProgress) {
            run.end_gap = gap;
            issue(agent);
            return;
        }
    }
    crowd_->resetMoveTarget(run.slot);
    // Without this the agent would glide on with the velocity it had.
    for (float* v : {ag->vel, ag->dvel, ag->nvel}) v[0] = v[1] = v[2] = 0.0f;
    run.requested = false;
    run.arrived = true;
    // Kept because the reset drops the corridor's target, and remaining_distance still measures to
    // this point after arrival.
    run.end = end;
}

}  // namespace vt
