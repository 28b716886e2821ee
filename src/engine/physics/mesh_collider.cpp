/*
 * Checks a triangle mesh and bakes it into a Bullet tree at unit scale, which build_shape() then
 * wraps for the object's world scale. The baking is done in set_mesh(), so changes made to the
 * mesh's data afterwards are not seen until it is set again.
 */
#include "engine/physics/mesh_collider.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"

namespace vt {

// The checked triangles in Bullet's form, with the tree built once at unit scale.
struct MeshCollider::Baked {
    // The array points into these two vectors and the shape points to the array. Members are
    // destroyed in reverse order, so the shape goes first; keep this order.
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

MeshCollider::MeshCollider() = default;
// Copies share the baked tree instead of building their own.
MeshCollider::MeshCollider(const MeshCollider& other) : Collider(other), mesh_(other.mesh_), baked_(other.baked_) {}
MeshCollider::~MeshCollider() = default;

void MeshCollider::set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    baked_.reset();
    if (mesh_) {
        auto baked = std::make_shared<Baked>();
        const auto& v = mesh_->vertices;
        const auto& ix = mesh_->indices;
        baked->vertices.reserve(v.size());
        for (const Vec3& p : v) baked->vertices.push_back(bt::to_bt(p));
        std::size_t bad = 0;
        // Rounds down to whole triangles: 8 indices give 6, and the last two are ignored.
        std::size_t whole = ix.size() / 3 * 3;
        for (std::size_t i = 0; i < whole; i += 3) {
            // One index out of range drops its whole triangle; the others keep their order.
            if (ix[i] >= v.size() || ix[i + 1] >= v.size() || ix[i + 2] >= v.size()) {
                ++bad;
                continue;
            }
            for (std::size_t k = 0; k < 3; ++k) baked->indices.push_back(static_cast<int>(ix[i + k]));
        }
        if (bad > 0 || whole != ix.size())
            logf("mesh collider: {} triangle(s) with indices outside its {} vertices left out{}", bad, v.size(),
                 whole != ix.size() ? ", and an incomplete last triangle" : "");
        // With no usable triangle baked_ stays null, and build_shape() then returns no shape.
        if (!baked->indices.empty()) {
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(baked->indices.size() / 3);
            // Bullet keeps these pointers and does not copy the data, so the vectors must not
            // change from here on. Moving the shared pointer below leaves them where they are.
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(baked->indices.data());
            part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
            part.m_numVertices = static_cast<int>(baked->vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(baked->vertices.data());
            // The stride steps over btVector3's unused fourth component.
            part.m_vertexStride = static_cast<int>(sizeof(btVector3));
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            baked->array = std::make_unique<btTriangleIndexVertexArray>();
            baked->array->addIndexedMesh(part, PHY_INTEGER);
            baked->shape = std::make_unique<btBvhTriangleMeshShape>(baked->array.get(), true);
            baked_ = std::move(baked);
        }
    }
    geometry_changed();
}

int MeshCollider::triangle_count() const {
    return baked_ ? static_cast<int>(baked_->indices.size() / 3) : 0;
}

std::unique_ptr<btCollisionShape> MeshCollider::build_shape(const Vec3& scale) {
    if (!baked_) return nullptr;
    // The wrapper refers to the shared tree, so a new scale does not rebuild it.
    return std::make_unique<btScaledBvhTriangleMeshShape>(baked_->shape.get(), bt::to_bt(scale));
}

}  // namespace vt
