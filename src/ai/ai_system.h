#pragma once
// The enemy-AI kit's shared state in one engine: the agents that are awake, the player they hunt
// (found in the loaded scenes and cached), the player's speed, noises, and the hooks through which a game puts its rules on hits and deaths. `ai()` reaches the current
// engine's kit state, adding it when missing.
//
// The hooks are empty until the game attaches them; the kit works without any of them.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class AiBase;
class AiHealth;
class AiHitBox;
class GameObject;
class PlayerAgent;
class Transform;

struct AiHooks {
    // A hit box's damage entries that come from the player (plain damage excepted), after the
    // scaled damage has reached the enemy's health: the box and the damage its health took.
    std::function<void(AiHitBox& box, float scaled_damage)> player_hit;
    // An enemy died: after its own death handling and its death event. `player_distance` is the
    // straight distance from the enemy to the player's body, negative without a player.
    std::function<void(AiHealth& health, float player_distance)> died;
    // Whether a dying enemy with a ragdoll falls as one (the game's graphics quality) instead of
    // playing its death clip; asked at each death. Empty: it does.
    std::function<bool()> ragdoll_deaths;
};

class AiSystem final : public EngineSystem {
public:
    AiHooks hooks;

    // The player's body in the loaded scenes; while there is none, searched again every 10 frames
    // (and at once after a scene load).
    PlayerAgent* player();
    // The player's chest (where enemies look and aim) and its ground speed over the last frame
    // (0 without a player).
    Vec3 player_chest();
    float player_speed();

    // Alerts every living agent that hears a noise at `position`: those within their hearing
    // radius × `loudness`. Non-finite positions and negative or non-finite loudness are refused
    // with a log line.
    void make_sound(const Vec3& position, float loudness = 1.0f);

    // Whether the segment from `from` to `to` is clear of colliders on `mask` (triggers are not
    // walls), leaving out the colliders of `self` (the looker's own boxes) and of `target`.
    bool line_clear(const Vec3& from, const Vec3& to, std::uint32_t mask, const Transform* self,
                    const Transform* target) const;

    const std::vector<AiBase*>& agents() const { return agents_; }
    // Measures the player's motion once per frame; every agent calls it before it thinks.
    void refresh_player();

    void scene_loaded(Scene& scene) override;
    // A phase in [0, 1) for the n-th agent to wake, spreading periodic work over frames.
    float next_phase();

private:
    friend class AiBase;
    void add(AiBase& agent);
    void remove(AiBase& agent);

    std::vector<AiBase*> agents_;
    Ref<PlayerAgent> player_;
    std::int64_t player_frame_ = -1;    // frame the player's motion was last measured
    std::int64_t search_frame_ = -1000;  // frame of the last search for a player
    Vec3 player_last_{0.0f};
    bool player_seen_ = false;
    float player_speed_ = 0.0f;
    std::uint32_t wakes_ = 0;
};

AiSystem& ai();

}  // namespace vt
