/*
 * Stretches a streak mesh and moves it straight ahead. Fire works from the current pose, so the
 * object must be placed and turned before it; update then carries the streak on.
 */
#include "framework/combat/bullet_tracer.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(BulletTracer, "BulletTracer");

void BulletTracer::Fire(float streakLength) {
    length = streakLength;
    Transform& t = transform();
    // The mesh is centred, so the shift below is half the length: a streak of 2 moves 1 forward.
    t.set_local_scale(Vec3(width, width, length));
    // The streak's tail starts at the muzzle.
    t.set_position(t.position() + t.forward() * (length * 0.5f));
}

void BulletTracer::update() {
    Transform& t = transform();
    t.set_position(t.position() + t.forward() * (speed * time().delta_time()));
}

}  // namespace vt
