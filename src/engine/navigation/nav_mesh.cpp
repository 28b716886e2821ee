/*
 * Turns Detour tile data into a mesh that can be queried, copies that data out again, and answers
 * nearest-point and path questions. from_tiles puts every tile through check_tile before Detour
 * gets the first one, because Detour follows the indices inside a tile without testing them. It
 * then adds copies that the Detour mesh owns and sets up the query and its filter. find_path snaps
 * both ends to the mesh with nearest_polygon, has Detour find a corridor of polygons between them,
 * and pulls that corridor straight into corners.
 */
#include "engine/navigation/nav_mesh.h"

#include <array>
#include <cmath>
#include <cstring>

#include <DetourAlloc.h>

#include "engine/navigation/nav_mesh_impl.h"

namespace vt {

namespace {
// A corridor cut off at this length does not end on the goal's polygon, so find_path reports it as
// partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
constexpr unsigned short kWalkFlag = 1;  // as the builder marks walkable polygons

// Rounds up to a multiple of 4, as Detour pads each section of a tile: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Whether Detour may take this tile: the layout its header gives is the data's size, and every
// index inside points into its own array. Empty when it may, else what is wrong.
std::string check_tile(const std::vector<unsigned char>& data, int max_polys) {
    // The header can be copied out only once the data is known to hold one. The tests that follow
    // build on each other: counts first, then the total size, then the arrays, then the indices in
    // them.
    if (data.size() < sizeof(dtMeshHeader)) return "a tile shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "a tile of another format";
    // About 4.2 million. The cap keeps the size products further down, and vertCount * 3 as an
    // int, far from overflowing.
    constexpr int kMaxCount = 1 << 22;
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                  h.bvNodeCount, h.offMeshConCount})
        if (n < 0 || n > kMaxCount) return "a tile with a count out of range";
    if (h.polyCount > max_polys || h.polyCount == 0) return "a tile with more polygons than the mesh allows";
    if (h.offMeshBase < 0 || h.offMeshBase + h.offMeshConCount > h.polyCount) return "a tile whose connections lie outside it";
    // Ground polygons fill the indices below offMeshBase and each has its detail at the same
    // index. This test is what keeps d[i] in range in the polygon loop.
    if (h.detailMeshCount < h.offMeshBase) return "a tile with polygons lacking their detail";
    if (!finite3(h.bmin) || !finite3(h.bmax) || !std::isfinite(h.bvQuantFactor)) return "a tile with bounds that are not numbers";
    const auto n = [](int count, std::size_t each) { return align4(static_cast<std::size_t>(count) * each); };
    const std::size_t header = align4(sizeof(dtMeshHeader));
    const std::size_t verts = n(h.vertCount, 3 * sizeof(float)), polys = n(h.polyCount, sizeof(dtPoly)),
                      links = n(h.maxLinkCount, sizeof(dtLink)), details = n(h.detailMeshCount, sizeof(dtPolyDetail)),
                      detail_verts = n(h.detailVertCount, 3 * sizeof(float)), detail_tris = n(h.detailTriCount, 4),
                      bv = n(h.bvNodeCount, sizeof(dtBVNode)), cons = n(h.offMeshConCount, sizeof(dtOffMeshConnection));
    // An exact match, so the copies below stay inside the data and no bytes go unaccounted for.
    if (data.size() != header + verts + polys + links + details + detail_verts + detail_tris + bv + cons)
        return "a tile whose size does not match its header";

    const unsigned char* at = data.data() + header;
    // Copies one section into a properly aligned array, then moves on by the section's padded
    // size, not by the bytes copied. The calls must follow the order in which Detour lays the
    // sections out.
    auto read = [&](auto* out, int count, std::size_t size) {
        if (count > 0) std::memcpy(out, at, static_cast<std::size_t>(count) * sizeof(*out));
        at += size;
    };
    std::vector<float> v(static_cast<std::size_t>(h.vertCount) * 3);
    read(v.data(), h.vertCount * 3, verts);
    for (float x : v)
        if (!std::isfinite(x)) return "a tile with a vertex that is not a number";
    std::vector<dtPoly> p(static_cast<std::size_t>(h.polyCount));
    read(p.data(), h.polyCount, polys);
    // The links are passed over unread: Detour builds them afresh when the tile is added.
    at += links;
    std::vector<dtPolyDetail> d(static_cast<std::size_t>(h.detailMeshCount));
    read(d.data(), h.detailMeshCount, details);
    std::vector<float> dv(static_cast<std::size_t>(h.detailVertCount) * 3);
    read(dv.data(), h.detailVertCount * 3, detail_verts);
    for (float x : dv)
        if (!std::isfinite(x)) return "a tile with a detail vertex that is not a number";
    std::vector<unsigned char> dt(static_cast<std::size_t>(h.detailTriCount) * 4);
    read(dt.data(), h.detailTriCount * 4, detail_tris);
    std::vector<dtBVNode> b(static_cast<std::size_t>(h.bvNodeCount));
    read(b.data(), h.bvNodeCount, bv);
    std::vector<dtOffMeshConnection> c(static_cast<std::size_t>(h.offMeshConCount));
    read(c.data(), h.offMeshConCount, cons);

    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& poly = p[static_cast<std::size_t>(i)];
        const bool connection = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (poly.getType() != DT_POLYTYPE_GROUND && !connection) return "a polygon of an unknown kind";
        // Connections must fill exactly the end of the array: with offMeshBase 10, polygon 9 has
        // to be ground and polygon 10 a connection.
        if (connection != (i >= h.offMeshBase)) return "a connection out of its place";
        if (poly.vertCount < (connection ? 2 : 3) || poly.vertCount > DT_VERTS_PER_POLYGON) return "a polygon with a bad corner count";
        for (int k = 0; k < poly.vertCount; ++k) {
            if (poly.verts[k] >= h.vertCount) return "a polygon corner outside the tile";
            // 0 means no neighbour, and a value with DT_EXT_LINK marks an edge that leads to
            // another tile. Other values are the neighbour's index plus one, so with 5 polygons a
            // 5 names the last one and a 6 is refused.
            const unsigned short nei = poly.neis[k];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount) return "a polygon neighbour outside the tile";
        }
        // Connections have no detail mesh, and their index may lie beyond the end of d.
        if (connection) continue;
        const dtPolyDetail& pd = d[static_cast<std::size_t>(i)];
        // The bases are widened before adding, so that a large base cannot wrap round and pass.
        if (std::size_t(pd.vertBase) + pd.vertCount > static_cast<std::size_t>(h.detailVertCount) ||
            std::size_t(pd.triBase) + pd.triCount > static_cast<std::size_t>(h.detailTriCount))
            return "a polygon detail outside the tile";
        // A corner number below poly.vertCount means a corner of the polygon, a higher one a
        // detail vertex of its own. With 4 corners and 2 detail vertices, 0 to 5 are valid. The
        // fourth byte of each triangle holds edge flags and is not an index.
        for (unsigned t = 0; t < pd.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (dt[(std::size_t(pd.triBase) + t) * 4 + static_cast<std::size_t>(k)] >= poly.vertCount + pd.vertCount)
                    return "a detail triangle corner outside its polygon";
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // 0 or more is a leaf's polygon; a negative value tells how many nodes to skip when the
        // box is missed. With 7 nodes, -3 at node 4 leads to 7, the end, and passes, while -4 is
        // refused.
        const int index = b[static_cast<std::size_t>(i)].i;
        if (index >= 0 ? index >= h.polyCount : i - index > h.bvNodeCount) return "a bounding volume outside the tile";
    }
    for (const dtOffMeshConnection& con : c)
        if (con.poly >= h.polyCount || !finite3(con.pos) || !finite3(con.pos + 3) || !std::isfinite(con.rad))
            return "a connection outside the tile";
    return {};
}

}  // namespace

NavMeshTiles NavMesh::tiles() const {
    NavMeshTiles out;
    const dtNavMeshParams* params = impl_->mesh->getParams();
    std::memcpy(out.origin, params->orig, sizeof out.origin);
    out.tile_width = params->tileWidth;
    out.tile_height = params->tileHeight;
    out.max_tiles = params->maxTiles;
    out.max_polys = params->maxPolys;
    const dtNavMesh& mesh = *impl_->mesh;
    // Slots without a tile are left out, so the result can hold fewer tiles than max_tiles. Each
    // tile's bytes are copied and do not depend on the mesh afterwards.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh.getTile(i); tile && tile->header && tile->data)
            out.tiles.emplace_back(tile->data, tile->data + tile->dataSize);
    return out;
}

std::unique_ptr<NavMesh> NavMesh::from_tiles(const NavMeshTiles& data, std::string& why) {
    // The sizes are tested as !(x > 0) because that also refuses NaN, which x <= 0 would let
    // through. An empty tile list is refused too, so a loaded mesh has at least one tile.
    if (!finite3(data.origin) || !(data.tile_width > 0.f) || !(data.tile_height > 0.f) || !std::isfinite(data.tile_width) ||
        !std::isfinite(data.tile_height) || data.max_tiles < 1 || data.max_tiles > (1 << 14) || data.max_polys < 1 ||
        data.max_polys > (1 << 22) || data.tiles.empty() || data.tiles.size() > static_cast<std::size_t>(data.max_tiles)) {
        why = "the mesh's layout is out of range";
        return nullptr;
    }
    for (const auto& tile : data.tiles)
        if (std::string bad = check_tile(tile, data.max_polys); !bad.empty()) {
            why = bad;
            return nullptr;
        }
    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    impl->query = dtAllocNavMeshQuery();
    dtNavMeshParams params{};
    std::memcpy(params.orig, data.origin, sizeof params.orig);
    params.tileWidth = data.tile_width;
    params.tileHeight = data.tile_height;
    params.maxTiles = data.max_tiles;
    params.maxPolys = data.max_polys;
    if (!impl->mesh || !impl->query || dtStatusFailed(impl->mesh->init(&params))) {
        why = "the mesh could not be set up";
        return nullptr;
    }
    for (const auto& tile : data.tiles) {
        // Detour will free this memory with its own allocator, so it has to come from dtAlloc and
        // cannot be the caller's vector.
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        if (!copy) {
            why = "out of memory";
            return nullptr;
        }
        std::memcpy(copy, tile.data(), tile.size());
        // DT_TILE_FREE_DATA hands the copy to the mesh, but only when the call succeeds; after a
        // failure it is still ours to free. The tile's place comes from its own header, so two
        // tiles with the same grid position and layer collide here.
        if (dtStatusFailed(impl->mesh->addTile(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            why = "two tiles in one place, or more than the mesh holds";
            return nullptr;
        }
        ++impl->tiles;
        impl->polygons += reinterpret_cast<const dtMeshHeader*>(copy)->polyCount;
    }
    if (dtStatusFailed(impl->query->init(impl->mesh, Impl::kQueryNodes))) {
        why = "the mesh query could not be set up";
        return nullptr;
    }
    // Polygons without this flag are invisible to nearest_polygon and find_path, which both pass
    // this filter.
    impl->filter.setIncludeFlags(kWalkFlag);
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

// Adds up the straight pieces between neighbouring corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4
// = 7. A path with no corner or just one gives 0.
float NavPath::length() const {
    float sum = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
NavMesh::~NavMesh() = default;

// Returns 0 and leaves out untouched when nothing is found. The negated comparison refuses a NaN
// distance along with negative ones.
NavMesh::PolyRef NavMesh::nearest_polygon(const Vec3& position, float max_distance, Vec3& out) const {
    if (!(max_distance >= 0) || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return 0;
    // Half the box's size on each axis. With a distance of 2, a point 1.5 away on all three axes
    // is in the box but about 2.6 away, so the distance is measured again below.
    const float extents[3] = {max_distance, max_distance, max_distance};
    dtPolyRef ref = 0;
    float point[3];
    dtStatus status = impl_->query->findNearestPoly(&position.x, extents, &impl_->filter, &ref, point);
    // Detour reports success even when the box holds no polygon; the zero reference is what tells.
    if (dtStatusFailed(status) || ref == 0) return 0;
    const Vec3 found(point[0], point[1], point[2]);
    // The search box reaches further than the distance in its corners.
    if (glm::distance(found, position) > max_distance) return 0;
    out = found;
    return ref;
}

bool NavMesh::nearest_point(const Vec3& position, float max_distance, Vec3& out) const {
    return nearest_polygon(position, max_distance, out) != 0;
}

// Though const, this works in the search nodes of the mesh's one query object, so two threads must
// not run it on the same mesh at once.
NavPathStatus NavMesh::find_path(const Vec3& from, const Vec3& to, float max_distance, NavPath& out) const {
    // Cleared first, so that each early return leaves an invalid path without corners from an
    // earlier call.
    out.corners.clear();
    out.status = NavPathStatus::invalid;
    Vec3 start, goal;
    const dtPolyRef start_ref = nearest_polygon(from, max_distance, start);
    const dtPolyRef goal_ref = nearest_polygon(to, max_distance, goal);
    if (!start_ref || !goal_ref) return out.status;

    std::array<dtPolyRef, kMaxPathPolys> polys;
    int count = 0;
    dtStatus status = impl_->query->findPath(start_ref, goal_ref, &start.x, &goal.x, &impl_->filter, polys.data(),
                                             &count, kMaxPathPolys);
    // The count must be at least 1, as the last polygon is looked up at count - 1 below. A partial
    // corridor is not a failure to Detour and passes on.
    if (dtStatusFailed(status) || count == 0) return out.status;

    // When the goal cannot be reached, Detour gives the corridor to the polygon that came nearest
    // to it. The path then has to end on that polygon, so the goal is moved to the closest point
    // there; the straightening needs an end inside the corridor.
    const bool partial = polys[static_cast<std::size_t>(count - 1)] != goal_ref;
    Vec3 end = goal;
    if (partial)
        impl_->query->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], &goal.x, &end.x, nullptr);

    std::array<float, kMaxCorners * 3> corners;
    int corner_count = 0;
    // Pulls the corridor tight, leaving corners only at the start, at the turns and at the end.
    // The two null arguments are the per-corner flags and polygons, which are not needed here.
    status = impl_->query->findStraightPath(&start.x, &end.x, polys.data(), count, corners.data(), nullptr, nullptr,
                                            &corner_count, kMaxCorners);
    if (dtStatusFailed(status) || corner_count == 0) return out.status;
    out.corners.reserve(static_cast<std::size_t>(corner_count));
    for (int i = 0; i < corner_count; ++i) {
        const float* c = &corners[static_cast<std::size_t>(i) * 3];
        out.corners.emplace_back(c[0], c[1], c[2]);
    }
    out.status = partial ? NavPathStatus::partial : NavPathStatus::complete;
    return out.status;
}

int NavMesh::tile_count() const { return impl_->tiles; }
int NavMesh::polygon_count() const { return impl_->polygons; }
dtNavMesh* NavMesh::detour_mesh() const { return impl_->mesh; }
dtNavMeshQuery* NavMesh::detour_query() const { return impl_->query; }

}  // namespace vt
