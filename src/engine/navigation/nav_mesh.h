#pragma once
// A built navigation mesh with its queries: the nearest point on the mesh and paths between points.
// Made by NavMeshBuilder; the navigation system owns the mesh of the loaded scene.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace vt {

enum class NavPathStatus : std::uint8_t {
    complete,  // ends at the requested point
    partial,   // the requested point cannot be reached; ends at the nearest reachable point
    invalid,   // no path (a point is off the mesh, or there is no mesh)
};

// A path as the corners to walk through, from the start to the end.
struct NavPath {
    NavPathStatus status = NavPathStatus::invalid;
    std::vector<Vec3> corners;

    float length() const;
};

// A mesh as Detour's own tile data, for storing it as it is and making the same mesh again.
struct NavMeshTiles {
    float origin[3] = {0.f, 0.f, 0.f};
    float tile_width = 0.f, tile_height = 0.f;
    int max_tiles = 0, max_polys = 0;
    std::vector<std::vector<unsigned char>> tiles;
};

class NavMesh {
public:
    using PolyRef = std::uint32_t;

    // The mesh's tiles as they stand.
    NavMeshTiles tiles() const;
    // A mesh made from tile data. Every tile is checked before Detour sees it (its layout, sizes
    // and every index it holds), since the data may come from a damaged or doctored file:
    // nullptr and the reason when any part is unusable.
    static std::unique_ptr<NavMesh> from_tiles(const NavMeshTiles& data, std::string& why);

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The point of the mesh nearest `position`, if one lies within `max_distance`.
    [[nodiscard]] bool nearest_point(const Vec3& position, float max_distance, Vec3& out) const;
    // The same, with the polygon the point lies on (0 when there is none).
    PolyRef nearest_polygon(const Vec3& position, float max_distance, Vec3& out) const;

    // The path between the mesh points nearest `from` and `to` (each within `max_distance`).
    // `out` is overwritten; its storage is reused between calls.
    NavPathStatus find_path(const Vec3& from, const Vec3& to, float max_distance, NavPath& out) const;

    int tile_count() const;
    int polygon_count() const;

    // For the navigation system's crowd.
    dtNavMesh* detour_mesh() const;
    dtNavMeshQuery* detour_query() const;

private:
    friend class NavMeshBuilder;
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
