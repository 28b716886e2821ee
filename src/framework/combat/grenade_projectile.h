#pragma once
// A thrown grenade. The weapon sets its fuse as it launches it; from then on it flies on its own
// body and, when the fuse has burnt down, sets off one blast (see explosion.h) where it lies and
// goes back to its pool. Each activation starts a new fuse.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/scene_event.h"
#include "framework/combat/explosion.h"

namespace vt {

class GrenadeProjectile : public Behaviour, public ExplosionFields {
public:
    static constexpr float kDefaultFuse = 2.2f;

    float fuseTimeAmt = kDefaultFuse;  // seconds from launch; negative or not finite: the default
    bool exploded = false;
    SceneEvent onExplode;

    // Sets the blast off now (once per launch).
    void Detonate();
    // Seconds since this launch.
    float fuse_elapsed() const { return elapsed_; }

    void on_enable() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(GrenadeProjectile, (ExplosionFields), (fuseTimeAmt, exploded, onExplode, Detonate), (), ())

private:
    float elapsed_ = 0;
    bool fuse_checked_ = false;
};

}  // namespace vt
