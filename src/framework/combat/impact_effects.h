#pragma once
// The scene's visible and audible results of hits: an impact effect (particles and a sound, a
// pooled object that plays them when it appears) at the struck point, chosen by the struck
// surface; a bullet mark left on the surface, parented to what was hit so that it moves and
// vanishes with it; and tracers, short streaks flying from the muzzle.
//
// Surfaces are told apart by the struck collider's tag ("Flesh", "Water", ...): the first row of
// `surfaces` with that (non-empty) tag; else by the material of what was struck (the renderer on
// the collider's object or its parent): the first row listing that material's name in its
// `materials` (concrete, wood, metal, earth); else `defaultSurface`. Marks are pooled too; their entry's cap is the
// most marks the scene shows at once, and the oldest mark moves to the newest hit beyond it.
// Indices of -1 mean "none".
#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/field_types.h"

namespace vt {

class Collider;

class ImpactEffects : public Behaviour {
public:
    struct SurfaceEffect {
        std::string tag;
        std::int32_t impactPoolIndex = -1;
        std::int32_t meleeImpactPoolIndex = -1;  // melee blows on this surface; -1: the impact
        std::int32_t markPoolIndex = -1;         // -1: this surface takes no marks
        std::vector<std::string> materials;      // material names that are this surface
        std::vector<std::string> meshes;         // beginnings of mesh names that are this surface
        BOOST_DESCRIBE_CLASS(SurfaceEffect, (),
                             (tag, impactPoolIndex, meleeImpactPoolIndex, markPoolIndex, materials, meshes), (), ())
    };

    std::vector<SurfaceEffect> surfaces;
    SurfaceEffect defaultSurface;
    bool meleeMarks = false;      // melee blows leave marks as well
    float markOffset = 0.01f;     // marks sit this far off the surface
    std::int32_t tracerPoolIndex = -1;
    std::string waterTag = "Water";  // trigger volumes with this tag count as under water for tracers

    // The scene's impact effects (cached, searched again once its object is gone), or nullptr.
    static ImpactEffects* Instance();

    // Plays the impact for the struck surface at a point, its forward along the surface normal
    // (particles fly out of the surface).
    // `NpcAttack` marks blows of NPCs (no melee variant for them). A null collider plays the
    // default surface.
    void PlayImpactEffects(const Collider* hitcol, const Vec3& hitPoint, bool NpcAttack, bool meleeAttack,
                           const Vec3& rayNormal);
    // Leaves a mark at a hit, its forward into the surface. Nothing for trigger volumes, surfaces
    // without marks and (unless meleeMarks) melee blows.
    void BulletMarks(const RaycastHit& hit, bool meleeAttack);
    // One tracer from `position` along `direction`, `tracerDist` long, or `tracerDistSwim` when
    // the position is under water; a length of 0 or less draws nothing. Tracers of the player and
    // of NPCs (isPlayer) look alike.
    void BulletTracers(const Vec3& direction, const Vec3& position, float tracerDist, float tracerDistSwim,
                       bool isPlayer);

    // The surface row used for a collider.
    const SurfaceEffect& surface_of(const Collider* c) const;

    // Makes room for marks in the child lists of the loaded scenes' solid colliders' objects.
    void start() override;

    BOOST_DESCRIBE_CLASS(ImpactEffects, (),
                         (surfaces, defaultSurface, meleeMarks, markOffset, tracerPoolIndex, waterTag), (), ())

private:
    bool under_water(const Vec3& p);
    std::vector<Collider*> overlap_;
};

}  // namespace vt
