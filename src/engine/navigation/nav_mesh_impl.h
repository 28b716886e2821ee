#pragma once
// The Detour side of NavMesh, shared by the mesh, its builder and the navigation system.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/navigation/nav_mesh.h"

namespace vt {

static_assert(sizeof(dtPolyRef) == sizeof(NavMesh::PolyRef), "polygon references are 32-bit");

struct NavMesh::Impl {
    static constexpr int kQueryNodes = 8192;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int tiles = 0;
    int polygons = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

}  // namespace vt
