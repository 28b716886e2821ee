/*
 * Runs a fuse on frame time and explodes when it is spent. on_enable readies a reused object,
 * update counts, and Detonate blasts and gives the object back; `exploded` blocks a second blast
 * until the next activation.
 */
#include "framework/combat/grenade_projectile.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "framework/combat/object_pool.h"

namespace vt {

VT_COMPONENT(GrenadeProjectile, "GrenadeProjectile");

void GrenadeProjectile::on_enable() {
    elapsed_ = 0;
    exploded = false;
    // fuseTimeAmt is not reset, so a reused grenade keeps its last fuse unless a new one is
    // written.
    fuse_checked_ = false;
}

void GrenadeProjectile::update() {
    if (exploded) return;
    if (!fuse_checked_) {
        // The weapon writes the fuse after the launch, so it is read at the first frame.
        fuse_checked_ = true;
        // Zero is a valid fuse and explodes in this same update; the negation also catches NaN.
        if (!(fuseTimeAmt >= 0 && std::isfinite(fuseTimeAmt))) {
            logf("GrenadeProjectile '{}': fuse of {} s; {} s is used", game_object().name(), fuseTimeAmt, kDefaultFuse);
            fuseTimeAmt = kDefaultFuse;
        }
    }
    elapsed_ += time().delta_time();
    // With frames of 0.5 s, a fuse of 2.2 s blows at the fifth, 2.5 s in.
    if (elapsed_ >= fuseTimeAmt) Detonate();
}

void GrenadeProjectile::Detonate() {
    if (exploded) return;
    exploded = true;
    combat::explode(*this, transform().position(), &game_object(), true);
    onExplode.invoke();
    return_or_hide(game_object());
}

}  // namespace vt
