/*
 * Answers nearest-point and path questions on a finished mesh through Detour's query object. A
 * path search first snaps both ends to polygons, then finds the chain of polygons between them,
 * and last pulls that chain tight into corner points.
 */
#include "engine/navigation/nav_mesh.h"

#include <array>
#include <cmath>

#include "engine/navigation/nav_mesh_impl.h"

namespace vt {

namespace {
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
}  // namespace

float NavPath::length() const {
    float sum = 0;
    // Starting at 1 makes a path of no corners or one corner 0 long.
    for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

NavMesh::PolyRef NavMesh::nearest_polygon(const Vec3& position, float max_distance, Vec3& out) const {
    // The negated comparison also turns away a distance that is not a number. A result of 0 means
    // failure, and out is then left untouched.
    if (!(max_distance >= 0) || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return 0;
    const float extents[3] = {max_distance, max_distance, max_distance};
    dtPolyRef ref = 0;
    float point[3];
    dtStatus status = impl_->query->findNearestPoly(&position.x, extents, &impl_->filter, &ref, point);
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

NavPathStatus NavMesh::find_path(const Vec3& from, const Vec3& to, float max_distance, NavPath& out) const {
    out.corners.clear();
    // Set first, so each early return leaves an empty, invalid path.
    out.status = NavPathStatus::invalid;
    Vec3 start, goal;
    const dtPolyRef start_ref = nearest_polygon(from, max_distance, start);
    const dtPolyRef goal_ref = nearest_polygon(to, max_distance, goal);
    if (!start_ref || !goal_ref) return out.status;

    std::array<dtPolyRef, kMaxPathPolys> polys;
    int count = 0;
    dtStatus status = impl_->query->findPath(start_ref, goal_ref, &start.x, &goal.x, &impl_->filter, polys.data(),
                                             &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return out.status;

    // When the goal cannot be reached, Detour returns a chain to the polygon it found closest, so
    // the last polygon differs from the goal's.
    const bool partial = polys[static_cast<std::size_t>(count - 1)] != goal_ref;
    Vec3 end = goal;
    // The goal lies outside the last polygon's chain, so the path ends at the point of that
    // polygon closest to it.
    if (partial)
        impl_->query->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], &goal.x, &end.x, nullptr);

    std::array<float, kMaxCorners * 3> corners;
    int corner_count = 0;
    status = impl_->query->findStraightPath(&start.x, &end.x, polys.data(), count, corners.data(), nullptr, nullptr,
                                            &corner_count, kMaxCorners);
    if (dtStatusFailed(status) || corner_count == 0) return out.status;
    out.corners.reserve(static_cast<std::size_t>(corner_count));
    for (int i = 0; i < corner_count; ++i) {
        // Corners come as a flat run of x, y, z, so corner 2 starts at element 6.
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
