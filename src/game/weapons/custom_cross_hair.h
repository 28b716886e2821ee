#pragma once
// The sniper scope: while the player aims down the sights of one of the two sniper rifles
// (inventory slots 5 and 6) the scope overlay shows and the weapon camera is off, so the rifle's
// model does not hang in front of the reticle. SetFOV steps both rifles' zoom through
// 2X -> 4X -> 6X -> 8X -> 2X (field of view 20, 15, 12, 7) and writes the step's label; the label
// keeps the scene's own text until the first press.
//
// Rifles left unset are taken from the inventory's weapons answering to slots 5 and 6, so a player
// prefab that does not know which guns a map carries still scopes them.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {
class Camera;
class PlayerAgent;
class Text;
class WeaponInventory;
}  // namespace vt

namespace vt::game {

class WeaponBehavior;

class CustomCrossHair : public Behaviour {
public:
    static constexpr int kFirstSniperSlot = 5;
    static constexpr int kSecondSniperSlot = 6;
    static constexpr float kStartFov = 20;  // 2X

    Ref<Camera> WeaponCam;
    Ref<PlayerAgent> Player;
    std::vector<Ref<GameObject>> Objects;  // the scope overlay
    Ref<WeaponInventory> Weapon_;
    Ref<WeaponBehavior> Sniper01;
    Ref<WeaponBehavior> Sniper02;
    Ref<Text> Zoom;
    std::int32_t CurrentActive = 0;

    // The next zoom step of both rifles.
    void SetFOV();
    // Leaves the scope (the sights' zoomed flag); the overlay goes on the next frame.
    void ZoomOff();

    // Whether the overlay shows: zoomed with a sniper rifle in hand.
    bool scoped() const;

    void awake() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(CustomCrossHair, (),
                         (WeaponCam, Player, Objects, Weapon_, Sniper01, Sniper02, Zoom, CurrentActive, SetFOV, ZoomOff),
                         (), ())

private:
    void set_rifles_fov(float fov);
    void show_overlay(bool on);
};

}  // namespace vt::game
