#pragma once
// Huge pieces of a map cut into square cells of the ground plan, so that each cell is culled by
// the view on its own and lit only by the lamps that reach it (a fragment pays for every light
// its draw is given, in or out of reach). A piece is a renderer of a built-in mesh ("cube",
// "plane", ...) whose bounds are wider than two cells: the ground slabs of the maps. Its
// triangles are brought into the world, clipped at the cells' edges (positions, normals, texture
// coordinates interpolated) and uploaded per cell, the first time it is drawn where it stands.
//
// A piece is cut for one place: when its renderer is seen again somewhere else it is drawn
// whole from then on (it moves), and a piece whose renderer was not drawn in a frame (removed,
// hidden, or of another scene) is let go at the frame's end. The cells are world-space meshes: a
// cell is drawn with the identity placement.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/window/mesh_cache.h"

namespace vt {
class Renderer;
}

namespace vt::window {

struct GroundCell {
    GpuMesh mesh;
    Vec3 centre{0.f};
    float radius = 0.f;
};

class GroundCells {
public:
    static constexpr float kCellSize = 20.f;  // metres: a yard lamp reaches one or two cells

    explicit GroundCells(MeshCache& meshes);
    ~GroundCells();
    GroundCells(const GroundCells&) = delete;
    GroundCells& operator=(const GroundCells&) = delete;

    // Whether a piece of this size in the world is worth cutting.
    static bool wide(const Vec3& world_extent) { return std::max(world_extent.x, world_extent.z) > 2.f * kCellSize; }
    // The cells of the renderer's built-in mesh placed by `to_world`; nullptr when it is drawn
    // whole (not a built-in mesh, mirrored, or seen moving).
    const std::vector<GroundCell>* cells(const Renderer& renderer, const glm::mat4& to_world);
    // Lets go of the pieces not asked for since the last call.
    void end_frame();

    // Cuts a built-in mesh placed in the world into cells; empty for an unknown mesh.
    static std::vector<std::pair<std::vector<ModelVertex>, std::vector<std::uint32_t>>> cut(
        const std::string& mesh, const glm::mat4& to_world, float cell);

private:
    struct Piece {
        const Renderer* renderer = nullptr;
        std::string mesh;
        glm::mat4 to_world{1.f};
        std::vector<GroundCell> cells;
        bool whole = false;  // drawn uncut
        bool used = false;
    };
    void release(Piece& p);

    MeshCache& meshes_;
    std::vector<Piece> pieces_;
};

}  // namespace vt::window
