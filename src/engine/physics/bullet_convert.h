/*
 * Copies vectors, quaternions and poses between glm and Bullet, and finds the proxy behind a
 * Bullet object.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's (private to the physics module).
#include <btBulletCollisionCommon.h>

#include "engine/core/math.h"
#include "engine/physics/physics_proxy.h"

namespace vt::bt {

inline btVector3 to_bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 to_vt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion to_bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// This constructor takes w first, while Bullet's takes it last.
inline Quat to_vt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform pose(const Vec3& p, const Quat& q) { return btTransform(to_bt(q), to_bt(p)); }

// The cast is unchecked: a user pointer must be null or a PhysicsProxy.
inline const PhysicsProxy* proxy_of(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsProxy*>(o->getUserPointer()) : nullptr;
}
inline const PhysicsProxy* proxy_of(const void* client_object) {
    return proxy_of(static_cast<const btCollisionObject*>(client_object));
}

}  // namespace vt::bt
