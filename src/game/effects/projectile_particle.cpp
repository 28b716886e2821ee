/*
 * Moves an effect by its progress along a fixed segment, not by adding up small steps. Fire
 * records both ends and their distance, and update advances the progress and places the object
 * from it. Arrival or timeout clears isActive, which lets Fire start the next flight.
 */
#include "game/effects/projectile_particle.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(ProjectileParticle, "ProjectileParticle");
VT_COMPONENT(ExplosionsParticleSystemScaler, "ExplosionsParticleSystemScaler");

namespace {
constexpr float kShortestDirection = 0.00001f;
}

void ProjectileParticle::Fire(const Vec3& target, const Vec3& spawnPosition, const Vec3& Direction, float speed) {
    if (isActive) return;
    isActive = true;
    disappearTimer = 0.f;
    transform().set_position(spawnPosition);
    movementSpeed = speed;
    const float length = glm::length(Direction);
    direction = length > kShortestDirection ? Direction / length : Vec3(0.f);
    targetPosition = target;
    startPosition = spawnPosition;
    distanceToTarget = glm::length(target - transform().position());
    movementValue = 0.f;
}

void ProjectileParticle::Explode() {
    disappearTimer = 0.f;
    isActive = false;
}

// A flight to the spawn point itself (distance 0) covers the whole way in its first step: the
// progress is then taken as complete rather than divided by zero.
void ProjectileParticle::update() {
    if (!isActive) return;
    const float dt = time().delta_time();
    disappearTimer += dt;
    // The rest of update still runs after a timeout, so the object takes one last step before it
    // stops.
    if (disappearTimer > disappearAfterTime) Explode();
    // Dividing by the distance turns speed into a share of the way: speed 10 over 20 units with dt
    // 0.1 adds 0.05.
    movementValue = distanceToTarget > 0.f ? movementValue + movementSpeed * dt / distanceToTarget : 2.f;
    if (movementValue > 1.f) {
        disappearTimer = 0.f;
        movementValue = 1.f;
        isActive = false;
    }
    transform().set_position(startPosition + (targetPosition - startPosition) * std::clamp(movementValue, 0.f, 1.f));
}

}  // namespace vt::game
