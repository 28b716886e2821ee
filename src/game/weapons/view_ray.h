#pragma once
// The ray both automatic fire aids look along: from the camera, pushed forward by the camera's
// distance to the player's chest, along the camera's forward, as far and through the layers the
// weapon in hand shoots (its `range` and `bulletMask`), or the aid's own reach and mask when the
// player holds nothing. The "AutoFire" setting of the settings panel switches the aids for the
// player ("Off" off; anything else, and no entry, on).
#include <cstdint>
#include <string_view>

#include "engine/core/ref.h"

namespace vt {
class Component;
class GameObject;
class PlayerAgent;
class Transform;
}  // namespace vt

namespace vt::game {

class WeaponBehavior;

inline constexpr std::string_view kAutoFireKey = "AutoFire";
inline constexpr std::string_view kAutoFireOff = "Off";
inline constexpr float kChestHeight = 0.8f;

bool auto_fire_setting_on();

// What an aid looks from: the main camera and the PlayerAgent on the aid's own object, found on
// the aid's first frame and again while either is missing.
class ViewRay {
public:
    void link(const Component& aid);
    // The object the ray strikes, or nullptr (nothing struck, or no camera or agent).
    GameObject* cast(const Component& aid, float unarmed_range, std::uint32_t unarmed_mask);
    // The weapon in the agent's hand when it is a WeaponBehavior, else nullptr.
    WeaponBehavior* weapon() const;

private:
    Ref<Transform> camera_;
    Ref<PlayerAgent> agent_;
};

}  // namespace vt::game
