#pragma once
// Navigation geometry built in code: a floor and blocks (walls, crates) as boxes.
#include "engine/core/math.h"
#include "engine/navigation/nav_mesh_builder.h"

namespace vt::test {

// A floor of (2 * half) x (2 * half) metres, its top at y = 0.
inline void add_floor(NavMeshBuilder& b, float half, const Vec3& center = Vec3(0.0f)) {
    b.add_box(center + Vec3(0.0f, -0.5f, 0.0f), Vec3(half, 0.5f, half), kIdentity, NavArea::walkable);
}

// A block standing on the floor: its footprint from `min_xz` to `max_xz`, `height` tall.
inline void add_block(NavMeshBuilder& b, Vec2 min_xz, Vec2 max_xz, float height = 3.0f) {
    const Vec3 c((min_xz.x + max_xz.x) * 0.5f, height * 0.5f, (min_xz.y + max_xz.y) * 0.5f);
    const Vec3 h((max_xz.x - min_xz.x) * 0.5f, height * 0.5f, (max_xz.y - min_xz.y) * 0.5f);
    b.add_box(c, h, kIdentity, NavArea::obstacle);
}

}  // namespace vt::test
