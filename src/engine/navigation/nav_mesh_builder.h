#pragma once
// Collects world-space geometry and builds a navigation mesh from it.
//
// Walkable geometry is walked on wherever its slope and headroom allow; either face of a triangle
// counts, so the winding of the source does not matter. Obstacle geometry blocks and is never
// walked on; an obstacle box blocks its whole footprint, its inside included.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_settings.h"

namespace vt {

enum class NavArea : std::uint8_t { walkable, obstacle };

class NavMeshBuilder {
public:
    // Triangles as three indices each into `vertices`. A triangle with an index out of range or
    // a corner that is not a finite number is left out (one log line for the call).
    // Returns the number of triangles added.
    std::size_t add_triangles(std::span<const Vec3> vertices, std::span<const int> indices, NavArea area);
    // A box by its centre, half extents and rotation (world space).
    void add_box(const Vec3& center, const Vec3& half_extents, const Quat& rotation, NavArea area);
    void clear();

    std::size_t triangle_count() const { return areas_.size(); }
    bool has_walkable() const { return walkable_count_ > 0; }

    // Builds the mesh. Nothing walkable (no walkable geometry, or none of it wide, flat and
    // high enough for the agent) gives no mesh; the reason is logged in one line.
    std::unique_ptr<NavMesh> build(const NavMeshSettings& settings) const;

    // A hash of everything the build would use: the geometry as collected, the settings that shape
    // the mesh, and the build's own version. Equal hashes build equal meshes.
    std::uint64_t hash(const NavMeshSettings& settings) const;

private:
    struct Volume {
        std::vector<float> outline;  // convex footprint, x y z per corner (y unused)
        float y_min = 0, y_max = 0;
        float x_min = 0, x_max = 0, z_min = 0, z_max = 0;
    };
    struct TileJob;
    bool build_tile(TileJob& job, int tx, int tz, unsigned char** data, int* size) const;

    std::vector<float> vertices_;      // x y z
    std::vector<int> triangles_;       // three vertex indices each
    std::vector<NavArea> areas_;       // one per triangle
    std::vector<Volume> volumes_;      // obstacle boxes
    std::size_t walkable_count_ = 0;
};

}  // namespace vt
