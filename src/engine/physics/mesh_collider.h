#pragma once
// Static triangle-mesh geometry (level geometry, terrain). A mesh collider never becomes part of a
// body: under a body it stays static geometry in its own place. Meshes are shared between
// colliders; the scaled copies share one bounding-volume tree.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace vt {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

class MeshCollider final : public Collider {
public:
    MeshCollider();
    MeshCollider(const MeshCollider& other);
    MeshCollider& operator=(const MeshCollider&) = delete;
    ~MeshCollider() override;

    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    // Triangles with an index outside the vertex list are left out (one log line per mesh), as is
    // a trailing incomplete triangle.
    void set_mesh(std::shared_ptr<const TriangleMesh> mesh);
    int triangle_count() const;

protected:
    std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale) override;
    bool attaches_to_bodies() const override { return false; }

private:
    struct Baked;
    std::shared_ptr<const TriangleMesh> mesh_;
    std::shared_ptr<Baked> baked_;  // the mesh in Bullet's form, shared by copies
};

}  // namespace vt
