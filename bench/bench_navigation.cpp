// The navigation layer beside Detour's own calls on the same mesh in the same run:
// - the mesh build of a 200 x 200 m map;
// - a frame of N wandering agents through the engine's NavAgent beside Detour's own crowd with the
//   same agent settings, the same start points and the same seeded destinations (the argument: N);
// - NavMesh::find_path beside Detour's query sequence it wraps (nearest polygons, findPath and the
//   string-pulled corners) on the same seeded point pairs (the argument: metres between the points).
// Read them as ratios: engine / raw at each size, and the growth from one size to the next.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/navigation_system.h"

namespace {

// The floor reaches 100 m from the centre on each side, so points drawn within 95 m keep 5 m away
// from its edge.
constexpr float kHalfMap = 95.0f;
constexpr float kArrived = 1.0f;       // a wanderer picks its next destination this close to the end
constexpr double kFrame = 1.0 / 60;
constexpr int kWarmUpFrames = 300;     // paths planned, lists at their working size
// Both raw query filters include only this flag: Detour passes a polygon when its flags share a
// bit with the include flags.
constexpr unsigned short kWalkFlag = 1;

// A 200 x 200 m map: the floor, long walls and scattered crates.
vt::NavMeshBuilder battlefield() {
    vt::NavMeshBuilder b;
    b.add_box({0, -0.5f, 0}, {100, 0.5f, 100}, vt::kIdentity, vt::NavArea::walkable);
    // The fixed seed gives each call the same obstacles, so the engine and raw benchmarks run over
    // the same map.
    vt::Random rng(17);
    for (int i = 0; i < 24; ++i) {
        // Walls alternate direction, twelve along x and twelve along z. The sizes are half
        // extents, so a len of 8 makes a wall 16 m long, 1 m thick and 3 m high.
        const bool along_x = i % 2 == 0;
        const vt::Vec3 c(rng.range(-85.0f, 85.0f), 1.5f, rng.range(-85.0f, 85.0f));
        const float len = rng.range(8.0f, 25.0f);
        b.add_box(c, along_x ? vt::Vec3(len, 1.5f, 0.5f) : vt::Vec3(0.5f, 1.5f, len), vt::euler({0, rng.range(0.0f, 30.0f), 0}),
                  vt::NavArea::obstacle);
    }
    for (int i = 0; i < 150; ++i) {
        // The same h is the half height and the centre's y, which stands each crate on the floor
        // at y = 0: h = 0.5 spans 0 to 1 m.
        const float h = rng.range(0.5f, 2.5f);
        const vt::Vec3 c(rng.range(-kHalfMap, kHalfMap), h, rng.range(-kHalfMap, kHalfMap));
        b.add_box(c, {rng.range(0.5f, 2.0f), h, rng.range(0.5f, 2.0f)}, vt::euler({0, rng.range(0.0f, 90.0f), 0}),
                  vt::NavArea::obstacle);
    }
    return b;
}

// The height is the floor's top, and the point may fall inside an obstacle, so callers snap it to
// the mesh or let the agent refuse it.
vt::Vec3 random_point(vt::Random& rng) { return {rng.range(-kHalfMap, kHalfMap), 0, rng.range(-kHalfMap, kHalfMap)}; }

void BM_NavMeshBuild(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    // The geometry is made once, before the loop, so the timing covers build() and not the placing
    // of boxes.
    const vt::NavMeshBuilder geometry = battlefield();
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = geometry.build({});
        polys = mesh ? mesh->polygon_count() : 0;
        tiles = mesh ? mesh->tile_count() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// The battlefield's mesh in an engine, and up to `agents` start points on it.
struct Field {
    vt::Engine engine;
    vt::NavigationSystem* nav = nullptr;
    std::vector<vt::Vec3> starts;
    // With zero agents the mesh is still built and starts stays empty, which is how PathPairs uses
    // it. A failed build also leaves starts empty.
    explicit Field(int agents) {
        vt::NavMeshSettings settings;
        settings.max_agents = agents;
        nav = &engine.add_system<vt::NavigationSystem>(settings);
        engine.set_build_list({vt::SceneDefinition{"field", [](vt::Scene&, vt::Engine&) {}}});
        engine.load_scene_now(0);
        if (!nav->build(battlefield())) return;
        vt::Random rng(3);
        // Ten draws per agent at most, so 100 agents end the loop after 1,000 tries even if starts
        // is still short.
        for (int i = 0; static_cast<int>(starts.size()) < agents && i < agents * 10; ++i) {
            vt::Vec3 at;
            if (nav->nearest_point(random_point(rng), at, settings.placement_distance)) starts.push_back(at);
        }
    }
};

// Walks from one random point of the map to the next, for ever.
class Wanderer : public vt::Behaviour {
public:
    // Shared by all wanderers and owned by the benchmark. It must be set before start() runs,
    // since start() calls pick(), which draws from it.
    vt::Random* rng = nullptr;
    vt::NavAgent* agent = nullptr;
    void start() override {
        agent = get_component<vt::NavAgent>();
        pick();
    }
    void update() override {
        // The pending check comes first so that a path still being planned is not replaced by a
        // new destination before its distance is read.
        if (!agent->path_pending() && agent->remaining_distance() < kArrived) pick();
    }
    void pick() {
        // A refused point costs one of eight draws. If all fail, the agent keeps its state and
        // update() tries again on a later frame while the arrival test holds.
        for (int tries = 0; tries < 8; ++tries)
            if (agent->set_destination(random_point(*rng))) return;
    }
};

// Expects allocs to cover the timed frames alone, so callers read the counter after the warm-up:
// 30 allocations over 600 frames report 0.05.
void report_frames(benchmark::State& state, std::uint64_t allocs, int agents) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["agents"] = agents;
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocs) / frames : 0.0;
}

void BM_NavAgents(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    const int wanted = static_cast<int>(state.range(0));
    Field field(wanted);
    // The same seed as RawCrowd's own generator, so both sides draw destinations from the same
    // sequence. It has to outlive every step, as the wanderers keep its address.
    vt::Random rng(5);
    for (const vt::Vec3& at : field.starts) {
        vt::GameObject& o = field.engine.create_object("walker");
        // The position is set before the agent is added, so the agent begins at its start point on
        // the mesh.
        o.transform().set_position(at);
        o.add_component<vt::NavAgent>();
        o.add_component<Wanderer>()->rng = &rng;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) field.engine.step(kFrame);
    const std::uint64_t before = vt::allocation_count();
    for (auto _ : state) field.engine.step(kFrame);
    report_frames(state, vt::allocation_count() - before, field.nav->agent_count());
    // Fewer agents would make a cheaper frame, so a short count turns the result into an error
    // instead of a misleading time.
    if (field.nav->agent_count() != wanted) state.SkipWithError("not every agent is on the mesh");
    vt::set_log_to_stderr(true);
}

// Detour's crowd on the engine's mesh, set up as the navigation system sets up its own (capacity,
// avoidance, filter, agent parameters), driven by the same wandering rule.
class RawCrowd {
public:
    // The order matters: the crowd must be initialised before its avoidance and filter slots are
    // set, and the agents must exist before pick() can give them targets.
    RawCrowd(const vt::NavMesh& mesh, const vt::NavMeshSettings& settings, const std::vector<vt::Vec3>& starts)
        : mesh_(mesh), snap_(settings.snap_distance), crowd_(dtAllocCrowd()) {
        const int capacity = std::max(settings.max_agents, 1);
        // The second argument is the largest agent radius the crowd expects. It is twice the
        // configured radius but at least 1: a radius of 0.4 gives 1, and 0.8 gives 1.6.
        ok_ = crowd_ && crowd_->init(capacity, std::max(settings.agent_radius * 2.0f, 1.0f), mesh.detour_mesh());
        if (!ok_) return;
        // Changes a copy of slot 0 and writes it back, because the getter returns a read-only
        // pointer. Values not set here keep Detour's defaults.
        dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 2;
        crowd_->setObstacleAvoidanceParams(0, &avoid);
        crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);

        // Never attached to an object; it only supplies the default values that the agents in
        // BM_NavAgents also run with.
        const vt::NavAgent defaults;
        // Zero initialisation leaves the avoidance and filter types at 0, the two slots configured
        // above.
        dtCrowdAgentParams p{};
        p.radius = defaults.radius;
        p.height = defaults.height;
        p.maxAcceleration = defaults.acceleration;
        p.maxSpeed = defaults.speed;
        // Both ranges scale with the radius: at 0.5 m an agent looks 6 m around for neighbours and
        // optimises its path over 15 m.
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        // addAgent returns -1 when the crowd is full, so only valid slots are kept. It reads x, y
        // and z as three consecutive floats from &at.x.
        for (const vt::Vec3& at : starts)
            if (int slot = crowd_->addAgent(&at.x, &p); slot >= 0) slots_.push_back(slot);
        for (int slot : slots_) pick(slot);
    }
    ~RawCrowd() { dtFreeCrowd(crowd_); }
    RawCrowd(const RawCrowd&) = delete;
    RawCrowd& operator=(const RawCrowd&) = delete;

    bool ok() const { return ok_; }
    int agents() const { return crowd_ ? crowd_->getAgentCount() : 0; }

    // New targets are requested before the update, so the crowd can begin handling them in the
    // same frame.
    void frame(float dt) {
        for (int slot : slots_)
            if (arrived(*crowd_->getAgent(slot))) pick(slot);
        crowd_->update(dt, nullptr);
    }

private:
    // The end of the path is among the corners in view and within reach, or planning failed.
    static bool arrived(const dtCrowdAgent& a) {
        // An agent without a target counts as arrived too, so one whose eight picks all failed
        // gets another chance next frame.
        if (a.targetState == DT_CROWDAGENT_TARGET_FAILED || a.targetState == DT_CROWDAGENT_TARGET_NONE) return true;
        if (a.targetState != DT_CROWDAGENT_TARGET_VALID || a.ncorners == 0) return false;
        // The crowd keeps only the next few corners. Without the end flag the last of them is just
        // a turn, and being near it is not arrival.
        if (!(a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
        // Corners are packed as three floats each: with three corners the last one starts at index
        // 6. The distance below ignores height.
        const float* end = &a.cornerVerts[static_cast<std::size_t>(a.ncorners - 1) * 3];
        return std::hypot(end[0] - a.npos[0], end[2] - a.npos[2]) < kArrived;
    }
    void pick(int slot) {
        for (int tries = 0; tries < 8; ++tries) {
            vt::Vec3 snapped;
            // A zero reference means no polygon lies near the point. The move request needs both
            // the polygon and the snapped position on it.
            if (const auto ref = mesh_.nearest_polygon(random_point(rng_), snap_, snapped); ref &&
                crowd_->requestMoveTarget(slot, ref, &snapped.x))
                return;
        }
    }

    // Held by reference, and the crowd works on its Detour mesh, so the mesh must outlive this
    // object.
    const vt::NavMesh& mesh_;
    float snap_;
    dtCrowd* crowd_;
    bool ok_ = false;
    std::vector<int> slots_;
    vt::Random rng_{5};
};

void BM_NavAgentsDetourCrowdRaw(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    const int wanted = static_cast<int>(state.range(0));
    // Supplies only the mesh, settings and start points here; its engine is not stepped, so no
    // engine agents add to the time.
    Field field(wanted);
    const vt::NavMesh* mesh = field.nav->mesh();
    if (!mesh) {
        state.SkipWithError("no mesh");
        return;
    }
    RawCrowd crowd(*mesh, field.nav->settings(), field.starts);
    if (!crowd.ok()) {
        state.SkipWithError("the crowd could not be set up");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) crowd.frame(static_cast<float>(kFrame));
    const std::uint64_t before = vt::allocation_count();
    for (auto _ : state) crowd.frame(static_cast<float>(kFrame));
    report_frames(state, vt::allocation_count() - before, crowd.agents());
    if (crowd.agents() != wanted) state.SkipWithError("not every agent is on the mesh");
    vt::set_log_to_stderr(true);
}

BENCHMARK(BM_NavAgents)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavAgentsDetourCrowdRaw)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);

// ---- the path query -----------------------------------------------------------------------------

constexpr int kPairs = 256;  // a power of two: the benchmarks cycle through them with a mask
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// Size of the raw query's search node pool. A search that runs out of nodes ends with a partial
// path.
constexpr int kQueryNodes = 8192;

struct PathPairs {
    Field field{0};
    std::vector<std::array<vt::Vec3, 2>> pairs;
    // Pairs of mesh points about `reach` metres apart (along the ground).
    explicit PathPairs(float reach) {
        vt::Random rng(11);
        // Stops at 256 pairs or after 51,200 draws, whichever comes first; ready() tells the two
        // apart.
        for (int tries = 0; static_cast<int>(pairs.size()) < kPairs && tries < kPairs * 200; ++tries) {
            const vt::Vec3 a = random_point(rng);
            const float turn = rng.range(0.0f, 6.2831853f);
            const vt::Vec3 b = a + vt::Vec3(std::cos(turn), 0, std::sin(turn)) * reach;
            vt::Vec3 on_a, on_b;
            // The far end can leave the map: from x = 80 a reach of 40 along x lands at 120, past
            // 95, so the draw is dropped.
            if (std::abs(b.x) > kHalfMap || std::abs(b.z) > kHalfMap) continue;
            if (field.nav->nearest_point(a, on_a, 1.0f) && field.nav->nearest_point(b, on_b, 1.0f))
                pairs.push_back({on_a, on_b});
        }
    }
    // Must pass before the pairs are used, because the masked index assumes that all 256 entries
    // exist.
    bool ready(benchmark::State& state) {
        if (static_cast<int>(pairs.size()) == kPairs) return true;
        state.SkipWithError("too few point pairs on the mesh");
        return false;
    }
};

void BM_NavFindPath(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    PathPairs p(static_cast<float>(state.range(0)));
    if (!p.ready(state)) return;
    const vt::NavMesh& mesh = *p.field.nav->mesh();
    const float snap = p.field.nav->settings().snap_distance;
    // Kept outside the loop so that each query writes into the same path object.
    vt::NavPath path;
    std::size_t i = 0, corners = 0;
    for (auto _ : state) {
        // The mask 255 wraps the index without a division: i = 256 reads pair 0 again.
        const auto& pair = p.pairs[i++ & (kPairs - 1)];
        benchmark::DoNotOptimize(mesh.find_path(pair[0], pair[1], snap, path));
        corners += path.corners.size();
    }
    // The mean number of corners per query; comparing it with the raw benchmark's value shows
    // whether both sides do similar work.
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
    vt::set_log_to_stderr(true);
}

void BM_NavFindPathDetourRaw(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    PathPairs p(static_cast<float>(state.range(0)));
    if (!p.ready(state)) return;
    const float snap = p.field.nav->settings().snap_distance;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The null test short-circuits before init(), and Detour's free function accepts null, so one
    // branch serves both failures.
    if (!query || dtStatusFailed(query->init(p.field.nav->mesh()->detour_mesh(), kQueryNodes))) {
        dtFreeNavMeshQuery(query);
        state.SkipWithError("the query could not be set up");
        return;
    }
    dtQueryFilter filter;
    filter.setIncludeFlags(kWalkFlag);
    const float extents[3] = {snap, snap, snap};
    // Both buffers are sized once before the loop, so the timed calls do not allocate them. The
    // corners take 512 x 3 = 1,536 floats.
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    std::vector<float> corners(static_cast<std::size_t>(kMaxCorners) * 3);
    std::size_t i = 0, total = 0;
    for (auto _ : state) {
        const auto& pair = p.pairs[i++ & (kPairs - 1)];
        dtPolyRef start = 0, goal = 0;
        float from[3], to[3];
        query->findNearestPoly(&pair[0].x, extents, &filter, &start, from);
        query->findNearestPoly(&pair[1].x, extents, &filter, &goal, to);
        int count = 0, corner_count = 0;
        query->findPath(start, goal, from, to, &filter, polys.data(), &count, kMaxPathPolys);
        // A partial path ends on a polygon other than the goal. The end point then moves onto that
        // last polygon, so the corners stay within the polygons found. Testing count first keeps
        // the index from going below zero.
        if (count > 0 && polys[static_cast<std::size_t>(count - 1)] != goal)
            query->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], to, to, nullptr);
        // The corner flags and polygon references are optional outputs, passed as null because
        // only positions are wanted.
        query->findStraightPath(from, to, polys.data(), count, corners.data(), nullptr, nullptr, &corner_count, kMaxCorners);
        benchmark::DoNotOptimize(corners.data());
        total += static_cast<std::size_t>(corner_count);
    }
    state.counters["corners"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    dtFreeNavMeshQuery(query);
    vt::set_log_to_stderr(true);
}

// Both registrations must keep the same distances, or the results cannot be paired into ratios.
BENCHMARK(BM_NavFindPath)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavFindPathDetourRaw)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

}  // namespace
