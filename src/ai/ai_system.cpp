/*
 * Keeps the list of joined agents and a cached player, and answers shared questions about both.
 * refresh_player measures the player's speed once per frame from two positions, and player looks
 * the body up again when the cached one is gone. make_sound walks the list to alert agents by
 * distance, while line_clear casts rays past the looker's own colliders. Each agent stores its own
 * index in the list, which add and remove keep in step.
 */
#include "ai/ai_system.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_base.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/slot_list.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "framework/player_agent.h"

namespace vt {

namespace {

constexpr std::int64_t kSearchEveryFrames = 10;
constexpr float kRunningSpeed = 5.0f;
// Casts that start on a collider of the looker's own body go on from just past it, a few times.
constexpr int kMaxSkips = 4;
constexpr float kSkipPast = 0.01f;
// Golden-ratio steps spread the phases of agents that wake one after another.
constexpr float kPhaseStep = 0.6180339887f;

bool within(const Transform& t, const Transform* root) { return root && (&t == root || t.is_child_of(*root)); }

}  // namespace

AiSystem& ai() {
    Engine& e = engine();
    if (AiSystem* s = e.system<AiSystem>()) return *s;
    return e.add_system<AiSystem>();
}

PlayerAgent* AiSystem::player() {
    if (PlayerAgent* p = player_.get(); p && !p->game_object().destroy_pending()) return p;
    const std::int64_t frame = engine().time().frame_count();
    // After a failed search at frame 100, calls up to frame 109 return null without searching the
    // scenes again.
    if (frame - search_frame_ < kSearchEveryFrames) return nullptr;
    search_frame_ = frame;
    player_ = engine().find_object_of_type<PlayerAgent>();
    // A newly found body has no earlier position, so its first measurement gives 0 instead of a
    // jump from the old body's place.
    player_seen_ = false;
    return player_.get();
}

void AiSystem::refresh_player() {
    const Time& t = engine().time();
    if (player_frame_ == t.frame_count()) return;
    player_frame_ = t.frame_count();
    PlayerAgent* p = player();
    if (!p) {
        player_speed_ = 0.0f;
        return;
    }
    const Vec3 at = p->transform().position();
    const float dt = t.delta_time();
    // With a frame time of 0 the earlier speed stays, which also avoids dividing by zero.
    if (player_seen_ && dt > 0.0f) {
        // Height is left out: 0.1 m over the ground in 0.02 s is 5 m/s, whatever the fall or
        // climb.
        const Vec3 d = at - player_last_;
        player_speed_ = std::sqrt(d.x * d.x + d.z * d.z) / dt;
    } else if (!player_seen_) {
        player_speed_ = 0.0f;
    }
    player_last_ = at;
    player_seen_ = true;
}

Vec3 AiSystem::player_chest() {
    PlayerAgent* p = player();
    if (!p) return Vec3(0.0f);
    return p->chest_point();
}

float AiSystem::player_speed() {
    refresh_player();
    return player_speed_;
}

void AiSystem::make_sound(const Vec3& position, float loudness) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(loudness) || loudness < 0.0f) {
        logf("enemy AI: a noise at ({}, {}, {}) with loudness {} is refused", position.x, position.y, position.z,
             loudness);
        return;
    }
    // Calls bound to an alert may enable or disable agents: the list is indexed, not iterated.
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        AiBase* a = agents_[i];
        if (a->dead()) continue;
        const float reach = a->hearingRadius * loudness;
        const Vec3 d = a->transform().position() - position;
        // Compares squares to spare a root: hearingRadius 30 at loudness 0.5 reaches 15 m, so the
        // limit is 225.
        if (glm::dot(d, d) <= reach * reach) a->AlertAt(position);
    }
}

bool AiSystem::line_clear(const Vec3& from, const Vec3& to, std::uint32_t mask, const Transform* self,
                          const Transform* target) const {
    const PhysicsQueries queries = physics_queries();
    Vec3 start = from;
    for (int i = 0; i <= kMaxSkips; ++i) {
        const Vec3 d = to - start;
        const float length = glm::length(d);
        if (length <= kSkipPast) return true;
        RaycastHit hit;
        if (!queries.raycast(start, d, hit, {.max_distance = length, .layers = mask, .triggers = QueryTriggers::ignore}))
            return true;
        const Transform& struck = hit.collider->transform();
        if (within(struck, target)) return true;
        if (!within(struck, self)) return false;
        // Restarts just beyond the looker's own collider; after five such hits in a row the line
        // counts as blocked.
        start = hit.point + d / length * kSkipPast;
    }
    return false;
}

// Backdated by the full wait, so the next lookup without a cached player searches at once.
void AiSystem::scene_loaded(Scene&) { search_frame_ = engine().time().frame_count() - kSearchEveryFrames; }

float AiSystem::next_phase() {
    // The first three phases are 0, about 0.618 and about 0.236.
    const float phase = std::fmod(static_cast<float>(wakes_) * kPhaseStep, 1.0f);
    ++wakes_;
    return phase;
}

void AiSystem::add(AiBase& agent) {
    if (agent.run_.slot >= 0) return;
    agent.run_.slot = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
}

void AiSystem::remove(AiBase& agent) {
    if (agent.run_.slot < 0) return;  // never joined (dead before it woke)
    swap_remove(agents_, agent, [](AiBase& a) -> int& { return a.run_.slot; });
    // Back to -1, so a second remove returns early and a later add can join the agent again.
    agent.run_.slot = -1;
}

}  // namespace vt
