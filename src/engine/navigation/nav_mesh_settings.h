#pragma once
// How the walkable surface is built from the scene's geometry, how far off it points may lie, and
// how many agents move on it at once. Distances in metres, angles in degrees.
namespace vt {

struct NavMeshSettings {
    // The agent the surface is shaped for: clearance kept from walls and obstacles, headroom
    // needed to pass under something, the highest step walked up or down, the steepest slope.
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float agent_climb = 0.4f;
    float max_slope = 45.0f;

    // Voxel sizes of the build: smaller cells follow edges closer and take longer. Agents stand
    // up to one cell height above the surface they walk on.
    float cell_size = 0.25f;
    float cell_height = 0.1f;
    // The mesh is built in square tiles of this side.
    float tile_size = 32.0f;
    // Walkable patches smaller than this (square metres) and cut off from the rest are dropped.
    float min_region_area = 2.0f;

    // How far a destination or query point may lie from the mesh and still be taken to its
    // nearest mesh point, and how far an agent may stand from it when it is placed.
    float snap_distance = 20.0f;
    float placement_distance = 2.0f;

    // Agents moving at the same time.
    int max_agents = 256;
};

}  // namespace vt
