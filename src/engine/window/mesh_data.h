#pragma once
// Triangle meshes on the CPU side: the built-in primitives generated in code, and the one-winding
// rule every mesh is brought to before it is drawn.
//
// Built-in meshes (sizes in world units, centred on the object's origin unless said):
//   "cube"     1 x 1 x 1
//   "sphere"   diameter 1
//   "capsule"  height 2, diameter 1, along Y
//   "cylinder" height 2, diameter 1, along Y
//   "plane"    10 x 10 on XZ, facing +Y
//   "quad"     1 x 1 on XY, facing -Z (towards a camera looking along +Z)
//   "cone"     height 1 (base at y 0), base diameter 1
// Names are case-insensitive.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace vt::window {

struct MeshVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec2 uv{0.f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles

    Vec3 bounds_min() const;
    Vec3 bounds_max() const;
};

// The built-in mesh of that name, or nothing.
std::optional<MeshData> builtin_mesh(std::string_view name);

// Turns every triangle so that it winds counter-clockwise on the screen when seen from the side
// its vertex normals point to (what back-face culling keeps). Indices out of range are dropped
// with the triangle they belong to; returns how many triangles were dropped.
int orient_triangles(MeshData& mesh);

}  // namespace vt::window
