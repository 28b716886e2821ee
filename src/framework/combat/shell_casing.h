#pragma once
// A spent shell ejected by a weapon. The weapon fills in who fired it, places it, pushes it and
// calls InitializeShell(); from then on the shell runs by itself: it keeps the shooter's motion
// (so it does not lag behind a running player), spins, never collides with the shooter, clicks
// once on its first contact and goes back to its pool after `shellDuration` seconds. Its model
// is shown only while the whole shell lies beyond the main camera's near plane, so that a shell
// flying past the eye never shows cut open across the screen.
//
// The spin and duration settings belong to the weapon; it copies them here before
// InitializeShell() (they keep these defaults otherwise).
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "framework/inventory_weapon.h"
#include "framework/player_agent.h"

namespace vt {

class Collider;

class ShellCasing : public Behaviour {
public:
    static constexpr float kDefaultDuration = 5;

    // Set by the weapon at every ejection.
    Ref<GameObject> playerObj;
    bool dzAiming = false;
    Ref<RigidBody> playerRigidbody;
    Ref<InventoryWeapon> weaponBehavior;
    Ref<RigidBody> rigidBody;  // the shell's own body (its root's when not set)
    Ref<PlayerAgent> FPSPlayerComponent;
    Ref<GameObject> weaponObj;
    std::int32_t objectPoolIndex = 0;
    // Weapon settings consulted by the shell.
    float shellRotateUp = 0.25f;
    float shellRotateSide = 0.25f;
    float shellDuration = kDefaultDuration;  // negative or not finite: the default
    // Its own.
    std::vector<std::shared_ptr<const SoundClip>> shellSounds;  // one at random on the first contact
    float shellSoundVolume = 1;
    bool landed = false;  // the first contact has sounded

    void InitializeShell();
    float age() const { return age_; }
    // How far past the near plane the shell's centre must be to be drawn (its half length).
    static constexpr float kNearReach = 0.04f;

    void update() override;
    void on_collision_enter(const Collision& c) override;

    BOOST_DESCRIBE_CLASS(ShellCasing, (),
                         (playerObj, dzAiming, playerRigidbody, weaponBehavior, rigidBody, FPSPlayerComponent,
                          weaponObj, objectPoolIndex, shellRotateUp, shellRotateSide, shellDuration, shellSounds,
                          shellSoundVolume, landed, InitializeShell),
                         (), ())

private:
    void show_beyond_near_plane();

    std::vector<Collider*> own_, shooter_;
    float age_ = 0;
    bool running_ = false;
};

}  // namespace vt
