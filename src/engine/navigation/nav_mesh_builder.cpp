/*
 * Turns collected triangles and boxes into a tiled Detour navigation mesh by way of Recast's voxel
 * steps. The add calls append to shared vertex, index and area arrays, and obstacle boxes also
 * leave a footprint volume. The build call checks the settings, works out the configuration and a
 * Recast area for each triangle once in a TileJob, then has build_tile make each tile of the grid
 * and hands the results to the mesh. Building leaves the collected geometry untouched, so the same
 * builder can build again with other settings. The hash reads the same arrays and settings, so a
 * caller can tell whether the input has changed.
 */
#include "engine/navigation/nav_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_impl.h"

namespace vt {

namespace {

// build_tile sets this on the polygons it makes and build puts the same bit in the query filter.
// The two must agree, or queries would pass over the whole mesh.
constexpr unsigned short kWalkFlag = 1;
// Detour accepts at most 6 corners per polygon (DT_VERTS_PER_POLYGON); a larger value makes
// dtCreateNavMeshData fail.
constexpr int kVertsPerPoly = 6;
// The limits from here on are in mixed units, and build converts each to what Recast expects. With
// 0.25 m cells, the edge length becomes 12 / 0.25 = 48 cells and the merge area 20 / 0.0625 = 320
// cells. None of them goes into the hash, so a change to one needs a new kBuildVersion.
constexpr float kMaxEdgeLength = 12.0f;       // metres
constexpr float kMaxSimplification = 1.3f;    // cells
constexpr float kMergeRegionArea = 20.0f;     // square metres
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;

// Recast reports build errors through its context; they go to the log.
class BuildContext : public rcContext {
public:
    // The base constructor turns on both logging and timing; the timers are not read here, so they
    // are switched off.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    // Progress messages and warnings are dropped. The text is taken by its given length and not by
    // a terminator.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) logf("navigation build: {}", std::string_view(msg, static_cast<std::size_t>(len)));
    }
};

// Recast objects must go back through the free function of their own type. One overload for each
// type lets a single deleter serve them all, so every early return in build_tile releases what was
// allocated up to there.
struct RcFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcFree>;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The smallest number of bits that can number n things: 1 gives 0, 64 gives 6 and 65 gives 7.
int bits_for(unsigned int n) {
    int bits = 0;
    while ((1u << bits) < n) ++bits;
    return bits;
}

// The convex outline of points on the ground plane (x, z), counter-clockwise.
std::vector<Vec2> convex_outline(std::vector<Vec2> p) {
    // The hull walk needs the points from left to right, ties broken by the second coordinate. The
    // y of a Vec2 holds world z here.
    std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The lower and the upper chain share this array, and each adds at most one entry per point,
    // so twice the point count is enough.
    std::vector<Vec2> hull(2 * p.size());
    std::size_t k = 0;
    // Lower chain: the last point is dropped while it does not make a left turn. The test is <= 0,
    // so points on a straight line and duplicates go too; an upright box gives 8 points in 4 equal
    // pairs and ends with 4 corners.
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // Upper chain, walked back from right to left. The bound t keeps it from removing points of
    // the finished lower chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    // The walk ends on the point it began with, so the last entry is a repeat. Points all on one
    // line leave 2 entries, which add_box takes as no footprint.
    hull.resize(k - 1);
    return hull;
}

// Returns the first reason to refuse, or null when the settings can be used. Finiteness is tested
// first in each line because a NaN makes every comparison false and would slip through the range
// test. The tile size test relies on the cell size having passed already, and keeps the tile's
// cell count, which build divides by, well above zero.
const char* settings_fault(const NavMeshSettings& s) {
    auto bad = [](float v) { return !std::isfinite(v); };
    if (bad(s.cell_size) || s.cell_size <= 0) return "cell size must be above 0";
    if (bad(s.cell_height) || s.cell_height <= 0) return "cell height must be above 0";
    if (bad(s.agent_height) || s.agent_height <= 0) return "agent height must be above 0";
    if (bad(s.agent_radius) || s.agent_radius < 0) return "agent radius must not be negative";
    if (bad(s.agent_climb) || s.agent_climb < 0) return "agent climb must not be negative";
    if (bad(s.max_slope) || s.max_slope <= 0 || s.max_slope >= 90) return "slope must lie between 0 and 90 degrees";
    if (bad(s.tile_size) || s.tile_size < s.cell_size * 16) return "tile size must be at least 16 cells";
    if (bad(s.min_region_area) || s.min_region_area < 0) return "minimum region area must not be negative";
    return nullptr;
}

}  // namespace

// What one build call shares between its tiles. build fills the configuration, bounds and areas
// before the first tile; build_tile reads those and refills the two scratch lists, whose storage
// carries over from tile to tile.
struct NavMeshBuilder::TileJob {
    BuildContext ctx;
    rcConfig config{};
    float world_min[3]{};
    float world_max[3]{};
    int max_polys = 0;
    std::vector<float> bounds;          // per triangle: min x, min z, max x, max z
    std::vector<unsigned char> areas;   // per triangle: Recast area id
    std::vector<int> tile_triangles;    // scratch: the triangles touching one tile
    std::vector<unsigned char> tile_areas;
};

std::size_t NavMeshBuilder::add_triangles(std::span<const Vec3> vertices, std::span<const int> indices, NavArea area) {
    if (indices.size() % 3 != 0) logf("navigation geometry: {} indices do not form whole triangles; the rest is left out", indices.size());
    const std::size_t count = indices.size() / 3;
    // Indices count from the start of this call's vertices, so they are shifted by what is already
    // stored. All vertices of the call are appended, used or not, which keeps the shift the same
    // for every index.
    const int base = static_cast<int>(vertices_.size() / 3);
    for (const Vec3& v : vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    std::size_t added = 0, refused = 0;
    // A refused triangle adds nothing to either array, so areas_ keeps exactly one entry per three
    // indices.
    for (std::size_t t = 0; t < count; ++t) {
        bool ok = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const int i = indices[t * 3 + k];
            if (i < 0 || static_cast<std::size_t>(i) >= vertices.size() || !finite(vertices[static_cast<std::size_t>(i)])) ok = false;
        }
        if (!ok) {
            ++refused;
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k) triangles_.push_back(base + indices[t * 3 + k]);
        areas_.push_back(area);
        ++added;
    }
    if (refused)
        logf("navigation geometry: {} of {} triangles left out (index out of range or corner not a number)", refused, count);
    if (area == NavArea::walkable) walkable_count_ += added;
    return added;
}

void NavMeshBuilder::add_box(const Vec3& center, const Vec3& half_extents, const Quat& rotation, NavArea area) {
    if (!finite(center) || !finite(half_extents) || !std::isfinite(rotation.w) || !std::isfinite(rotation.x) ||
        !std::isfinite(rotation.y) || !std::isfinite(rotation.z)) {
        log("navigation geometry: a box with a value that is not a number is left out");
        return;
    }
    // A negative half extent would mirror the box; its absolute value gives the same box with the
    // corners in the expected order.
    const Vec3 h = glm::abs(half_extents);
    Vec3 corners[8];
    // Each bit of i picks a side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101) is
    // +x, -y, +z. The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corners[i] = center + rotation * local;
    }
    // Two triangles per face; either winding walks, so the faces need no particular order.
    static constexpr int faces[12 * 3] = {0, 1, 3, 0, 3, 2,  4, 6, 7, 4, 7, 5,  0, 4, 5, 0, 5, 1,
                                          2, 3, 7, 2, 7, 6,  0, 2, 6, 0, 6, 4,  1, 5, 7, 1, 7, 3};
    add_triangles(corners, faces, area);
    if (area != NavArea::obstacle) return;

    // The triangles are only the box's shell, and voxels made from a shell leave the inside open.
    // The volume lets build_tile close the whole footprint between the lowest and highest corner.
    // For a tilted box this covers more than the box itself, since the outline is that of all 8
    // corners seen from above.
    Volume v;
    std::vector<Vec2> ground;
    v.y_min = v.y_max = corners[0].y;
    for (const Vec3& c : corners) {
        ground.emplace_back(c.x, c.z);
        v.y_min = std::min(v.y_min, c.y);
        v.y_max = std::max(v.y_max, c.y);
    }
    const std::vector<Vec2> outline = convex_outline(std::move(ground));
    if (outline.size() < 3) return;  // flat on edge: the triangles alone block
    v.x_min = v.x_max = outline[0].x;
    v.z_min = v.z_max = outline[0].y;
    for (const Vec2& p : outline) {
        v.outline.insert(v.outline.end(), {p.x, 0.0f, p.y});
        v.x_min = std::min(v.x_min, p.x);
        v.x_max = std::max(v.x_max, p.x);
        v.z_min = std::min(v.z_min, p.y);
        v.z_max = std::max(v.z_max, p.y);
    }
    volumes_.push_back(std::move(v));
}

void NavMeshBuilder::clear() {
    vertices_.clear();
    triangles_.clear();
    areas_.clear();
    volumes_.clear();
    walkable_count_ = 0;
}

namespace {

// Raised whenever the build's steps change what they make from the same geometry.
constexpr std::uint32_t kBuildVersion = 1;

// A running 64-bit FNV-1a hash: each byte is mixed in before the multiplication, so the order of
// the bytes matters.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void values(const std::vector<T>& v) {
        // The length goes in ahead of the contents, so values moving from the end of one array to
        // the start of the next still change the hash.
        const std::uint64_t count = v.size();
        bytes(&count, sizeof count);
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    void value(float f) { bytes(&f, sizeof f); }
};

}  // namespace

// Works on raw bytes in the order the geometry was added. The same triangles added in another
// order, or 0.0 in place of -0.0, give another hash even where the mesh would come out alike.
std::uint64_t NavMeshBuilder::hash(const NavMeshSettings& s) const {
    Fnv f;
    const std::uint32_t version[] = {kBuildVersion, DT_NAVMESH_VERSION};
    f.bytes(version, sizeof version);
    for (float v : {s.agent_radius, s.agent_height, s.agent_climb, s.max_slope, s.cell_size, s.cell_height, s.tile_size,
                    s.min_region_area})
        f.value(v);
    f.values(vertices_);
    f.values(triangles_);
    f.values(areas_);
    const std::uint64_t volumes = volumes_.size();
    f.bytes(&volumes, sizeof volumes);
    for (const Volume& v : volumes_) {
        f.values(v.outline);
        for (float x : {v.y_min, v.y_max, v.x_min, v.x_max, v.z_min, v.z_max}) f.value(x);
    }
    return f.h;
}

std::unique_ptr<NavMesh> NavMeshBuilder::build(const NavMeshSettings& s) const {
    if (const char* fault = settings_fault(s)) {
        logf("navigation: settings refused ({}); no mesh is built", fault);
        return nullptr;
    }
    if (walkable_count_ == 0) {
        log("navigation: no walkable geometry; no mesh is built");
        return nullptr;
    }

    auto job = std::make_unique<TileJob>();
    rcConfig& c = job->config;
    c.cs = s.cell_size;
    c.ch = s.cell_height;
    c.walkableSlopeAngle = s.max_slope;
    // Each size is rounded to the cautious side: height and radius up, climb down. With cells 0.2
    // high and 0.3 wide, a height of 1.9 becomes 10 cells, a climb of 0.5 becomes 2 and a radius
    // of 0.5 becomes 2.
    c.walkableHeight = static_cast<int>(std::ceil(s.agent_height / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.agent_climb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / c.cs));
    c.maxEdgeLen = static_cast<int>(kMaxEdgeLength / c.cs);
    c.maxSimplificationError = kMaxSimplification;
    c.minRegionArea = static_cast<int>(s.min_region_area / (c.cs * c.cs));
    c.mergeRegionArea = static_cast<int>(kMergeRegionArea / (c.cs * c.cs));
    c.maxVertsPerPoly = kVertsPerPoly;
    c.tileSize = static_cast<int>(s.tile_size / c.cs);
    // Each tile is voxelised with a margin of its neighbours' geometry, so that erosion and
    // regions near its edge come out as if the world went on. A radius of 2 cells gives a border
    // of 5, and a tile of 64 cells becomes a field 74 wide.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.tileSize + c.borderSize * 2;
    c.detailSampleDist = kDetailSampleCells * c.cs;
    c.detailSampleMaxError = kDetailMaxErrorCells * c.ch;

    // Bounds of everything, and what each triangle is.
    const int vertex_count = static_cast<int>(vertices_.size() / 3);
    rcCalcBounds(vertices_.data(), vertex_count, job->world_min, job->world_max);
    job->world_max[1] += s.agent_height;  // headroom above the highest surface
    const std::size_t tri_count = areas_.size();
    job->bounds.resize(tri_count * 4);
    job->areas.resize(tri_count);
    // The upward part of a unit normal is the cosine of the slope, so a steeper face has a smaller
    // one; a limit of 45 degrees asks for about 0.707.
    const float min_up = std::cos(s.max_slope * kDeg2Rad);
    for (std::size_t t = 0; t < tri_count; ++t) {
        const float* a = &vertices_[static_cast<std::size_t>(triangles_[t * 3]) * 3];
        const float* b = &vertices_[static_cast<std::size_t>(triangles_[t * 3 + 1]) * 3];
        const float* d = &vertices_[static_cast<std::size_t>(triangles_[t * 3 + 2]) * 3];
        float* bb = &job->bounds[t * 4];
        bb[0] = std::min({a[0], b[0], d[0]});
        bb[1] = std::min({a[2], b[2], d[2]});
        bb[2] = std::max({a[0], b[0], d[0]});
        bb[3] = std::max({a[2], b[2], d[2]});
        // Obstacles, steep faces and triangles without area keep the null area. They are still
        // rasterised, so they block space without being walked on.
        unsigned char id = RC_NULL_AREA;
        if (areas_[t] == NavArea::walkable) {
            const Vec3 n = glm::cross(Vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]), Vec3(d[0] - a[0], d[1] - a[1], d[2] - a[2]));
            const float len = glm::length(n);
            // The length test comes first, so a triangle collapsed to a line or point is not
            // divided by zero. The absolute value is what makes either winding count.
            if (len > 1e-12f && std::abs(n.y) / len >= min_up) id = RC_WALKABLE_AREA;
        }
        job->areas[t] = id;
    }

    int grid_w = 0, grid_h = 0;
    rcCalcGridSize(job->world_min, job->world_max, c.cs, &grid_w, &grid_h);
    // Rounded up so a part tile at the far edge is kept: 130 cells at 64 per tile give 3 tiles.
    const int tiles_x = (grid_w + c.tileSize - 1) / c.tileSize;
    const int tiles_z = (grid_h + c.tileSize - 1) / c.tileSize;
    const int tile_bits = bits_for(static_cast<unsigned int>(tiles_x) * static_cast<unsigned int>(tiles_z));
    if (tile_bits > 14) {
        logf("navigation: the geometry spans {} x {} tiles, more than a mesh can hold; no mesh is built", tiles_x, tiles_z);
        return nullptr;
    }
    // A 32-bit polygon reference holds a tile index, a polygon index and a salt, and Detour
    // refuses fewer than 10 salt bits. That leaves 22 bits to share: 10 x 7 tiles need 7 bits, so
    // each tile may hold 2^15 = 32768 polygons. At the limit of 14 tile bits, 256 are left.
    job->max_polys = 1 << (22 - tile_bits);

    auto impl = std::make_unique<NavMesh::Impl>();
    impl->mesh = dtAllocNavMesh();
    impl->query = dtAllocNavMeshQuery();
    dtNavMeshParams params{};
    // The origin and tile size must match the bounds build_tile works out, since Detour finds
    // tiles by position from these values.
    rcVcopy(params.orig, job->world_min);
    params.tileWidth = static_cast<float>(c.tileSize) * c.cs;
    params.tileHeight = static_cast<float>(c.tileSize) * c.cs;
    params.maxTiles = 1 << tile_bits;
    params.maxPolys = job->max_polys;
    if (!impl->mesh || !impl->query || dtStatusFailed(impl->mesh->init(&params))) {
        log("navigation: the mesh could not be set up; no mesh is built");
        return nullptr;
    }

    for (int tz = 0; tz < tiles_z; ++tz)
        for (int tx = 0; tx < tiles_x; ++tx) {
            unsigned char* data = nullptr;
            int size = 0;
            if (!build_tile(*job, tx, tz, &data, &size)) continue;
            // With DT_TILE_FREE_DATA the mesh owns the data once the tile is added. On failure it
            // stays with the caller and has to be freed here.
            if (dtStatusFailed(impl->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                logf("navigation: tile {},{} could not be added", tx, tz);
                continue;
            }
            ++impl->tiles;
        }

    // The const reference selects Detour's public getTile; the non-const overload is private.
    // Slots are rounded up to a power of two, so some have no header and are skipped.
    const dtNavMesh& built = *impl->mesh;
    for (int i = 0; i < built.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = built.getTile(i); tile && tile->header) impl->polygons += tile->header->polyCount;
    if (impl->polygons == 0) {
        log("navigation: no surface is wide, flat and high enough for the agent; no mesh is built");
        return nullptr;
    }
    if (dtStatusFailed(impl->query->init(impl->mesh, NavMesh::Impl::kQueryNodes))) {
        log("navigation: the mesh query could not be set up; no mesh is built");
        return nullptr;
    }
    impl->filter.setIncludeFlags(kWalkFlag);
    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not.
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

// Makes the Detour data of one tile. True hands the allocated data to the caller; false means
// there is no tile, whether nothing there can be walked on or a step failed, and build goes on
// with the next one.
bool NavMeshBuilder::build_tile(TileJob& job, int tx, int tz, unsigned char** data, int* size) const {
    rcConfig c = job.config;
    rcContext* ctx = &job.ctx;
    const float tile_world = static_cast<float>(c.tileSize) * c.cs;
    const float border = static_cast<float>(c.borderSize) * c.cs;
    rcVcopy(c.bmin, job.world_min);
    rcVcopy(c.bmax, job.world_max);
    c.bmin[0] = job.world_min[0] + static_cast<float>(tx) * tile_world - border;
    c.bmin[2] = job.world_min[2] + static_cast<float>(tz) * tile_world - border;
    c.bmax[0] = job.world_min[0] + static_cast<float>(tx + 1) * tile_world + border;
    c.bmax[2] = job.world_min[2] + static_cast<float>(tz + 1) * tile_world + border;

    job.tile_triangles.clear();
    job.tile_areas.clear();
    bool any_walkable = false;
    for (std::size_t t = 0; t < job.areas.size(); ++t) {
        const float* bb = &job.bounds[t * 4];
        // Compared with the bounds including the border, so a triangle near an edge is used by
        // several tiles. Touching counts as overlap.
        if (bb[2] < c.bmin[0] || bb[0] > c.bmax[0] || bb[3] < c.bmin[2] || bb[1] > c.bmax[2]) continue;
        job.tile_triangles.insert(job.tile_triangles.end(), &triangles_[t * 3], &triangles_[t * 3] + 3);
        job.tile_areas.push_back(job.areas[t]);
        any_walkable = any_walkable || job.areas[t] != RC_NULL_AREA;
    }
    if (!any_walkable) return false;

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return false;
    if (!rcRasterizeTriangles(ctx, vertices_.data(), static_cast<int>(vertices_.size() / 3), job.tile_triangles.data(),
                              job.tile_areas.data(), static_cast<int>(job.tile_areas.size()), *solid, c.walkableClimb))
        return false;
    // The order matters: the first filter makes low steps walkable again when they rise from
    // walkable ground by no more than the climb, and the next two then take away ledges and places
    // with too little headroom. The first can also reopen the top of a low obstacle, which is why
    // the volumes are marked after it.
    rcFilterLowHangingWalkableObstacles(ctx, c.walkableClimb, *solid);
    rcFilterLedgeSpans(ctx, c.walkableHeight, c.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(ctx, c.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(ctx, c.walkableHeight, c.walkableClimb, *solid, *compact)) return false;
    solid.reset();

    // Obstacle boxes close their footprint, from a step below their base to their top, before the
    // walkable area is pulled back from every edge by the agent's radius.
    const float below = static_cast<float>(c.walkableClimb + 1) * c.ch;
    for (const Volume& v : volumes_) {
        if (v.x_max < c.bmin[0] || v.x_min > c.bmax[0] || v.z_max < c.bmin[2] || v.z_min > c.bmax[2]) continue;
        // Voxel tops are rounded up to whole cells, so the top of the box may sit up to one cell
        // above y_max; the extra cell height covers that.
        rcMarkConvexPolyArea(ctx, v.outline.data(), static_cast<int>(v.outline.size() / 3), v.y_min - below,
                             v.y_max + c.ch, RC_NULL_AREA, *compact);
    }
    if (!rcErodeWalkableArea(ctx, c.walkableRadius, *compact)) return false;
    // rcBuildRegions grows its regions from this distance field, so it must be computed after the
    // last change to the walkable area.
    if (!rcBuildDistanceField(ctx, *compact)) return false;
    if (!rcBuildRegions(ctx, *compact, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return false;

    RcPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(ctx, *compact, c.maxSimplificationError, c.maxEdgeLen, *contours)) return false;
    if (contours->nconts == 0) return false;
    RcPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(ctx, *contours, c.maxVertsPerPoly, *poly)) return false;
    RcPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(ctx, *poly, *compact, c.detailSampleDist, c.detailSampleMaxError, *detail))
        return false;
    if (poly->npolys == 0) return false;
    // Detour's vertex indices are 16-bit with 0xffff kept as a marker, and a polygon number past
    // max_polys would not fit its reference. Checking here gives a log line that names the tile.
    if (poly->nverts >= 0xffff || poly->npolys > job.max_polys) {
        logf("navigation: tile {},{} has too many polygons and is left out", tx, tz);
        return false;
    }
    // The query filter tests flags, so a polygon left at 0 would be in the mesh but never used by
    // a path.
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = poly->verts;
    p.vertCount = poly->nverts;
    p.polys = poly->polys;
    p.polyAreas = poly->areas;
    p.polyFlags = poly->flags;
    p.polyCount = poly->npolys;
    p.nvp = poly->nvp;
    p.detailMeshes = detail->meshes;
    p.detailVerts = detail->verts;
    p.detailVertsCount = detail->nverts;
    p.detailTris = detail->tris;
    p.detailTriCount = detail->ntris;
    // Taken back from whole cells, so the tile records the rounded sizes the voxels were built
    // with: a height of 1.9 in cells of 0.2 is stored as 2.0.
    p.walkableHeight = static_cast<float>(c.walkableHeight) * c.ch;
    p.walkableRadius = static_cast<float>(c.walkableRadius) * c.cs;
    p.walkableClimb = static_cast<float>(c.walkableClimb) * c.ch;
    p.tileX = tx;
    // Detour calls the second horizontal axis of the tile grid y; here it is world z.
    p.tileY = tz;
    p.tileLayer = 0;
    // Building the contours took the border off the bounds again, so these are the tile's own;
    // c.bmin and c.bmax still include it.
    rcVcopy(p.bmin, poly->bmin);
    rcVcopy(p.bmax, poly->bmax);
    p.cs = c.cs;
    p.ch = c.ch;
    p.buildBvTree = true;
    return dtCreateNavMeshData(&p, data, size);
}

}  // namespace vt
