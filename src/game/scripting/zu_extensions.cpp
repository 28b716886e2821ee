/*
 * Walks transform trees to set layers, set active flags and find names, and does small
 * calculations on masks, angles and sizes. The tree walks are recursive, except SetActiveChildren,
 * which stays on the first level.
 */
#include "game/scripting/zu_extensions.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"

namespace vt::game::ZU {

namespace {

// Does not check the layer itself; SetLayerRecursively does so once before the walk starts.
void set_layer_below(Transform& t, int layer) {
    t.game_object().set_layer(layer);
    for (Transform* c : t.children()) set_layer_below(*c, layer);
}

}  // namespace

void ZU_Extensions::SetLayerRecursively(GameObject& object, int layer) {
    if (layer < 0 || layer > 31) {
        logf("SetLayerRecursively: layer {} is outside 0..31; '{}' keeps its layers", layer, object.name());
        return;
    }
    set_layer_below(object.transform(), layer);
}

bool ZU_Extensions::ContainsLayer(LayerMask layermask, int layer) {
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined, so such layers
    // are turned away first.
    if (layer < 0 || layer > 31) return false;
    // Adding a bit that is already set changes nothing: mask 5 stays 5 with layer 2, but becomes 7
    // with layer 1, which gives false.
    return layermask.bits == (layermask.bits | (1u << layer));
}

void ZU_Extensions::SetActiveChildren(GameObject& object, bool value) {
    // A copy: a child's callbacks may re-parent or destroy its siblings.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* c : children) c->game_object().set_active(value);
}

// Stops at the first match, so later transforms of the same name are not reached.
Transform* ZU_Extensions::FindChildByNameRecursive(Transform& me, std::string_view name) {
    if (me.game_object().name() == name) return &me;
    for (Transform* c : me.children())
        if (Transform* found = FindChildByNameRecursive(*c, name)) return found;
    return nullptr;
}

bool ZU_Extensions::isChild(Transform& me, const Transform* target) {
    if (!target) return false;
    // Of two descendants named alike, only the one reached first gives true. `me` counts as its
    // own child.
    return FindChildByNameRecursive(me, target->game_object().name()) == target;
}

Vec3 ZU_Extensions::NormalizeAngle(Vec3 eulerAngle) {
    for (int i = 0; i < 3; ++i) {
        // One step only: 270 becomes -90, 800 becomes 440, and exactly 180 stays.
        if (eulerAngle[i] > 180.f)
            eulerAngle[i] -= 360.f;
        else if (eulerAngle[i] < -180.f)
            eulerAngle[i] += 360.f;
    }
    return eulerAngle;
}

Vec3 ZU_Extensions::Difference(Vec3 vector, Vec3 otherVector) { return otherVector - vector; }

float ZU_Extensions::ClampAngle(float angle, float min, float max) {
    // Whole turns removed at once rather than one by one: the same result, and it ends for any
    // finite angle (stepping by 360 never leaves a huge float, and never leaves an infinite one).
    if (std::isfinite(angle) && (angle > 360.f || angle < -360.f)) {
        const float rest = std::fmod(angle, 360.f);
        // 800 leaves 80. 720 leaves no rest and becomes 360, as stepping down until no longer
        // above 360 would give; -720 becomes -360.
        angle = rest != 0.f ? rest : (angle > 0.f ? 360.f : -360.f);
    }
    // An infinite angle arrives here unreduced and is clamped like the others; NaN fails both
    // comparisons and is returned as it is.
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

Vec3 ZU_Extensions::BoxSize(const BoxCollider& boxCollider) {
    return boxCollider.size() * boxCollider.transform().lossy_scale();
}

}  // namespace vt::game::ZU
