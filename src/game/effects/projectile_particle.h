#pragma once
// A visual projectile (a particle effect object) flying in a straight line from a spawn point to a
// target point at a given speed, giving up after disappearAfterTime seconds. It deals no damage
// and detects nothing; when the flight ends it stays where it stopped until the next Fire.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt::game {

class ProjectileParticle : public Behaviour {
public:
    float disappearAfterTime = 3.f;
    float disappearTimer = 0.f;
    bool isActive = false;
    Vec3 direction{0.f};
    Vec3 startPosition{0.f};
    float movementSpeed = 1.f;
    Vec3 targetPosition{0.f};
    float distanceToTarget = 0.f;
    float movementValue = 0.f;  // 0 at the spawn point, 1 at the target

    // Starts a flight; ignored while one is under way.
    void Fire(const Vec3& target, const Vec3& spawnPosition, const Vec3& Direction, float speed);
    bool GetIsActive() const { return isActive; }

    void update() override;

    BOOST_DESCRIBE_CLASS(ProjectileParticle, (),
                         (disappearAfterTime, disappearTimer, isActive, direction, startPosition, movementSpeed,
                          targetPosition, distanceToTarget, movementValue),
                         (), ())

private:
    void Explode();
};

// A scale holder for explosion effects; nothing happens in play beyond remembering the scale.
class ExplosionsParticleSystemScaler : public Behaviour {
public:
    float particlesScale = 1.f;
    float oldScale = 0.f;

    void start() override { oldScale = particlesScale; }

    BOOST_DESCRIBE_CLASS(ExplosionsParticleSystemScaler, (), (particlesScale, oldScale), (), ())
};

}  // namespace vt::game
