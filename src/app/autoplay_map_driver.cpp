#include "app/autoplay_map_driver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "app/autoplay_input.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_queries.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "framework/input_state.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "game/gameplay/enemy_count_manager.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/stats_controller.h"
#include "game/objectives/map_manager.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::app {
namespace {

constexpr double kTapSettle = 0.5;      // seconds between two taps on the screen
constexpr float kChestHeight = 1.15f;   // above the feet, when a target has no torso box
constexpr float kScopeBeyond = 20.f;    // zoom a scoped gun at targets farther than this
constexpr float kScopeFov = 25.f;       // degrees: a gun zooming at least this far has a scope
constexpr float kCoverRest = 8.f;       // seconds between two spells in cover
constexpr float kThreatNear = 35.f;     // an enemy closer than this makes cover worth taking
constexpr float kLookAroundRate = 40.f; // degrees per second while waiting for a wave
constexpr float kAimedSprayShare = 0.4f; // the spray down the sights, of the gun's base spread
constexpr float kHeadSize = 0.12f;      // metres of leeway around the point aimed at
constexpr float kChestSize = 0.2f;
constexpr float kClosestEngage = 8.f;   // shoot from at least this far when the gun sprays widely
constexpr float kScopedHeadWithin = 60.f;  // through a scope, the head up to this far, the chest beyond
constexpr float kPlainView = 60.f;      // degrees: the view's field without zoom
constexpr std::string_view kMarkName = "BulletMark";  // the pooled bullet holes
constexpr float kMostOffset = 6.f;      // degrees: an impact farther off the view is not the shot's
constexpr int kMarkFrames = 3;          // frames to look for the hole a shot left
constexpr float kBlockedSeconds = 3.f;  // in sight without a clear shot this long: aim elsewhere
constexpr float kHiddenPenalty = 3.f;   // a target out of sight is chosen as if this much farther
constexpr float kPerchPatience = 8.f;   // seconds a target may stay hidden before leaving a vantage point

QueryFilter solid() {
    QueryFilter f;
    f.triggers = QueryTriggers::ignore;
    return f;
}

// A direction turned by (yaw, pitch) degrees.
Vec3 turned(const Vec3& d, Vec2 degrees) {
    const float yaw = (Aim::yaw_of(d) + degrees.x) / 57.29578f;
    const float pitch = (Aim::pitch_of(d) + degrees.y) / 57.29578f;
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

bool part_of(const GameObject* hit, const GameObject& target) {
    return hit && (hit == &target || hit->transform().is_child_of(target.transform()));
}

bool alive(GameObject& o) {
    if (!o.active_in_hierarchy() || o.destroy_pending()) return false;
    const AiHealth* h = o.get_component<AiHealth>();
    if (!h) h = o.get_component_in_children<AiHealth>();
    return h && !h->dead();
}

}  // namespace

MapDriver::MapDriver(const MissionId& mission, std::uint32_t seed)
    : mission_(mission), tactics_(tactics_for(mission)), aim_(seed ^ 0x61696dU), steering_(seed ^ 0x737465U) {}

bool MapDriver::press_screen_buttons(AutoplayInput& hands) {
    if (now_ < next_tap_) return false;
    screen_.refresh();
    for (const char* op : {"ChallengeHandler", "GiveHealth", "Resume"}) {
        const ScreenButton* b = screen_.find(op);
        if (!b || !b->interactable) continue;
        hands.tap(b->centre);
        next_tap_ = now_ + kTapSettle;
        return true;
    }
    return false;
}

void MapDriver::think(AutoplayInput& hands, double now, float dt) {
    now_ = now;
    if (result_) return;
    game::GamePlayManager* gm = game::GamePlayManager::Instance();
    game::StatsController* stats = game::StatsController::Instance();
    if (gm && gm->GameDone) {
        if (!ended_at_) ended_at_ = now;
        hands.release_all();
        // The results panel has counted up once its continue button shows.
        const GameObject* go_on = stats ? stats->Continue.get() : nullptr;
        if (go_on && go_on->active_in_hierarchy()) {
            result_ = MissionResult{gm->IsCompleted, *ended_at_, 0, 0};
            // Kills as the mission's kill counters took them (listed and bonus), headshots as the
            // statistics counted them.
            std::vector<game::EnemyCountManager*> counters;
            engine().find_objects_of_type(counters, true);
            for (const game::EnemyCountManager* c : counters) result_->kills += c->CurrentlyKilled + c->BonusKills;
            result_->headshots = stats->TotalHeadShots;
        }
        return;
    }
    if (press_screen_buttons(hands)) {
        hands.release_all();
        return;
    }
    fight(hands, dt);
}

bool MapDriver::aim_point(GameObject& target, const Vec3& eye, bool scoped, Vec3& out) const {
    std::vector<AiHitBox*> boxes;
    target.get_components_in_children(boxes);
    const Vec3 feet = target.transform().position();
    const float distance = glm::length(feet - eye);
    bool head = tactics_.head_only || distance <= (scoped ? kScopedHeadWithin : tactics_.head_within);
    if (other_part_ && !tactics_.head_only) head = !head;
    const AiHitBox* best = nullptr;
    for (const AiHitBox* b : boxes) {
        if (!b->game_object().active_in_hierarchy()) continue;
        if (b->isHeadBox == head) {
            // Of the body boxes, the one standing highest (the torso, not a leg).
            if (!best || (!head && b->transform().position().y > best->transform().position().y)) best = b;
        }
    }
    if (!best && head) {
        for (const AiHitBox* b : boxes)
            if (b->isHeadBox && b->game_object().active_in_hierarchy()) best = b;
    }
    out = best ? best->transform().position() : feet + Vec3(0.f, kChestHeight, 0.f);
    return best != nullptr || !head;
}

bool MapDriver::in_sight(GameObject& target, const Vec3& eye, const Vec3& point) const {
    RaycastHit hit;
    if (!physics_queries().linecast(eye, point, hit, solid())) return true;
    return part_of(hit.game_object(), target);
}

bool MapDriver::crosshair_on(GameObject& target, const Vec3& eye, const Vec3& forward) const {
    RaycastHit hit;
    QueryFilter f = solid();
    if (!physics_queries().raycast(eye, forward, hit, f)) return false;
    GameObject* struck = hit.game_object();
    if (!part_of(struck, target)) return false;
    if (!tactics_.head_only) return true;
    const AiHitBox* box = struck->get_component<AiHitBox>();
    return box && box->isHeadBox;
}

bool MapDriver::pick_target(const Vec3& eye, const Vec3& feet, bool scoped, Target& out) {
    std::vector<game::EnemyCountManager*> counters;
    engine().find_objects_of_type(counters);
    GameObject* best = nullptr;
    float best_score = 1e30f;
    auto consider = [&](GameObject& o) {
        if (!alive(o)) return;
        float d = glm::length(o.transform().position() - feet);
        // One in sight first: a hidden one counts as three times as far.
        Vec3 point;
        aim_point(o, eye, scoped, point);
        if (!in_sight(o, eye, point)) d *= kHiddenPenalty;
        // Stay with the target in hand unless another is much nearer.
        if (&o == target_.get()) d *= 0.6f;
        if (d < best_score) {
            best_score = d;
            best = &o;
        }
    };
    for (game::EnemyCountManager* c : counters)
        for (const Ref<GameObject>& r : c->AllEnemy)
            if (GameObject* o = r.get()) consider(*o);
    if (!best) {
        // No listed target: defend against whatever else is alive and close.
        std::vector<AiHealth*> others;
        engine().find_objects_of_type(others);
        for (AiHealth* h : others)
            if (glm::length(h->transform().position() - feet) < kThreatNear) consider(h->game_object());
    }
    if (!best) return false;
    if (best != target_.get()) aim_.retarget();
    target_ = best;
    out.object = best;
    aim_point(*best, eye, scoped, out.aim);
    out.feet = best->transform().position();
    out.distance = glm::length(out.aim - eye);
    out.visible = in_sight(*best, eye, out.aim);
    if (!out.visible) {
        // Half behind something: the other part of the body may show.
        other_part_ = !other_part_;
        Vec3 other;
        aim_point(*best, eye, scoped, other);
        if (in_sight(*best, eye, other)) {
            out.aim = other;
            out.visible = true;
        } else {
            other_part_ = !other_part_;
        }
    }
    return true;
}

bool MapDriver::newest_mark(Vec3& out) {
    // Bullet holes are pooled: a new one is a mark that appeared or moved since the last look.
    std::vector<Renderer*> renderers;
    engine().find_objects_of_type(renderers);
    bool found = false;
    std::vector<std::pair<const GameObject*, Vec3>> now;
    for (const Renderer* r : renderers) {
        const GameObject& o = r->game_object();
        if (!o.name().starts_with(kMarkName)) continue;
        const Vec3 p = o.transform().position();
        now.emplace_back(&o, p);
        const auto known = std::find_if(marks_.begin(), marks_.end(), [&](const auto& m) { return m.first == &o; });
        if (known == marks_.end() || glm::length(known->second - p) > 0.01f) {
            out = p;
            found = true;
        }
    }
    marks_ = std::move(now);
    return found;
}

void MapDriver::learn_from_impact() {
    // Where the last shot landed against where the view pointed when it went: the difference is
    // how the gun shoots off the crosshair, and the aim allows for it from then on.
    if (shot_frames_ <= 0) return;
    --shot_frames_;
    Vec3 mark;
    if (!newest_mark(mark)) return;
    shot_frames_ = 0;
    const Vec3 landed = mark - shot_eye_;
    if (glm::length(landed) < 2.f) return;
    float yaw = Aim::yaw_of(landed) - Aim::yaw_of(shot_view_);
    if (yaw > 180.f) yaw -= 360.f;
    if (yaw < -180.f) yaw += 360.f;
    const Vec2 seen(yaw, Aim::pitch_of(landed) - Aim::pitch_of(shot_view_));
    if (std::abs(seen.x) > kMostOffset || std::abs(seen.y) > kMostOffset) return;
    shot_offset_ = glm::mix(shot_offset_, seen, 0.5f);
}

bool MapDriver::checkpoint(Vec3& out, float& arrive) const {
    std::vector<game::MapManager*> routes;
    engine().find_objects_of_type(routes);
    for (const game::MapManager* r : routes) {
        if (r->Done || r->CurrentPath < 0 || r->CurrentPath >= static_cast<int>(r->CheckPoints.size())) continue;
        const game::CheckpointData& c = r->CheckPoints[static_cast<std::size_t>(r->CurrentPath)];
        const Transform* target = c.Target.get();
        // A hidden target has been reached: the route moves on after its wait.
        if (!target || !target->game_object().active_in_hierarchy()) continue;
        out = target->position();
        arrive = std::max(0.5f, static_cast<float>(c.CompletionDistance) - 1.f);
        return true;
    }
    return false;
}

bool MapDriver::find_cover(const Vec3& feet, const Vec3& threat, Vec3& out) const {
    // Points of the mesh around the player, nearest first, where the threat's eyes cannot see a
    // standing player's head.
    constexpr float kRadii[] = {3.f, 5.f, 8.f};
    constexpr int kDirections = 12;
    for (float r : kRadii) {
        for (int i = 0; i < kDirections; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kDirections;
            Vec3 p;
            if (!navigation().nearest_point(feet + Vec3(std::sin(a) * r, 0.f, std::cos(a) * r), p, 2.f)) continue;
            if (!physics_queries().linecast(threat, p + Vec3(0.f, 1.6f, 0.f), solid())) continue;
            NavPath path;
            if (navigation().find_path(feet, p, path) != NavPathStatus::complete || path.length() > r * 2.f) continue;
            out = p;
            return true;
        }
    }
    return false;
}

void MapDriver::set_zoom(AutoplayInput& hands, const PlayerAgent* body, bool on) {
    // The zoom button toggles the sights: press it (one frame, then let go) when they are not as
    // wanted.
    const bool was_pressed = zoom_pressed_;
    zoom_pressed_ = false;
    if (!body || body->zoomed == on || was_pressed) return;
    hands.press_key(KeyCode::mouse1);
    zoom_pressed_ = true;
}

void MapDriver::fight(AutoplayInput& hands, float dt) {
    GameObject* player = engine().find_with_tag("Player");
    Camera* cam = Camera::main();
    if (!player || !cam) return;
    const Vec3 eye = cam->transform().position();
    const Vec3 forward = cam->transform().forward();
    const Vec3 feet = player->transform().position();
    const LookController* look = player->get_component_in_children<LookController>();
    const InputState* state = player->get_component_in_children<InputState>();
    const PlayerAgent* body = player->get_component_in_children<PlayerAgent>();
    game::WeaponBehavior* weapon = engine().find_object_of_type<game::WeaponBehavior>();
    const float dpp = (state ? state->mouseDegreesPerPixel : 0.15f) * (look ? look->sensitivity : 1.f);
    const bool scoped = weapon && weapon->zoomFOV <= kScopeFov;

    auto move = [&](MoveKeys4 k) {
        if (perched_) k = {};
        hands.set_key(KeyCode::w, k.forward);
        hands.set_key(KeyCode::s, k.back);
        hands.set_key(KeyCode::a, k.left);
        hands.set_key(KeyCode::d, k.right);
        if (k.jump) hands.press_key(KeyCode::space);
    };
    // Holds (or for a semi-automatic gun, presses on every other frame) the trigger; true on a
    // frame that presses it.
    auto hold_fire = [&](bool on) {
        if (on && weapon && weapon->semiAuto) {
            fire_toggle_ = !fire_toggle_;
            on = fire_toggle_;
        }
        const bool press = on && !hands.holding(KeyCode::mouse0);
        hands.set_key(KeyCode::mouse0, on);
        return press;
    };
    if (weapon && weapon->bulletsLeft == 0 && weapon->ammo > 0 && !weapon->reloading()) hands.press_key(KeyCode::r);
    cover_rest_ = std::max(0.f, cover_rest_ - dt);

    Target t;
    const bool have_target = pick_target(eye, feet, scoped, t);
    // A route of checkpoints is walked while no target is in sight.
    Vec3 route_goal;
    float route_arrive = 1.f;
    if ((!have_target || !t.visible) && covering_ <= 0 && checkpoint(route_goal, route_arrive)) {
        hold_fire(false);
        set_zoom(hands, body, false);
        steering_.go_to(route_goal);
        move(steering_.keys(feet, forward, dt, route_arrive));
        if (glm::length(steering_.heading()) > 0.f)
            hands.look(aim_.drag_to_angles(forward, Aim::yaw_of(steering_.heading()), 0.f, dpp, dt));
        return;
    }
    if (!have_target) {
        // A wave on its way: reload, look around at eye level.
        hold_fire(false);
        set_zoom(hands, body, false);
        move({});
        steering_.stop();
        if (weapon && weapon->bulletsLeft < weapon->bulletsPerClip && weapon->ammo > 0 && !weapon->reloading())
            hands.press_key(KeyCode::r);
        hands.look(aim_.drag_to_angles(forward, Aim::yaw_of(forward) + kLookAroundRate * dt, 0.f, dpp, dt));
        return;
    }
    GameObject& target = *t.object;
    // On a vantage point the bot only turns, unless the target stays hidden from it.
    hidden_for_ = t.visible ? 0.f : hidden_for_ + dt;
    perched_ = tactics_.stay_put && hidden_for_ < kPerchPatience;

    // Cover: hurt with the target close and in sight.
    const float hp = body ? body->hitPoints : 120.f;
    if (covering_ <= 0 && cover_rest_ <= 0 && hp < tactics_.cover_below && t.visible && t.distance < kThreatNear) {
        Vec3 spot;
        if (find_cover(feet, t.aim, spot)) {
            steering_.go_to(spot);
            covering_ = tactics_.cover_seconds;
            logf("autoplay: takes cover at ({:.1f} {:.1f} {:.1f}) from {} with {:.0f} hit points", spot.x, spot.y, spot.z,
                 target.name(), hp);
        }
        cover_rest_ = kCoverRest;
    }
    if (covering_ > 0) {
        covering_ -= dt;
        hold_fire(false);
        set_zoom(hands, body, false);
        MoveKeys4 k = steering_.keys(feet, forward, dt, 0.4f);
        move(k);
        if (!k.any() && weapon && weapon->bulletsLeft < weapon->bulletsPerClip && !weapon->reloading())
            hands.press_key(KeyCode::r);
        // Keep an eye on the way the threat comes from.
        hands.look(aim_.drag_towards(eye, forward, t.aim, dpp, dt));
        return;
    }

    // The distance of a sure shot: where the gun's spray, aimed down the sights, stays within the
    // part aimed at; never beyond the gun's reach.
    const float reach = weapon ? weapon->range * 0.95f : 50.f;
    const float spray = weapon ? std::max(weapon->shotSpread * kAimedSprayShare, 1e-4f) : 0.01f;
    float engage = std::clamp((tactics_.head_only ? kHeadSize : kChestSize) / spray, kClosestEngage, reach);
    if (tactics_.min_range > 0) engage = std::min(reach, std::max(engage, tactics_.min_range + 6.f));
    const bool too_close = t.distance < tactics_.keep_away;
    const bool shootable = t.visible && t.distance <= engage && t.distance >= tactics_.min_range;
    if (too_close) {
        // Back away from the target along the mesh.
        Vec3 away = feet - t.feet;
        away.y = 0;
        if (glm::length(away) < 1e-3f) away = -forward;
        Vec3 spot;
        if (navigation().nearest_point(feet + glm::normalize(away) * 6.f, spot, 3.f)) steering_.go_to(spot);
        move(steering_.keys(feet, forward, dt, 0.5f));
    } else if (shootable) {
        steering_.stop();
        move({});
    } else {
        steering_.go_to(t.feet);
        move(steering_.keys(feet, forward, dt, t.visible ? engage * 0.8f : 1.5f));
    }

    // A shot goes where the gun points (its kick and sway included), so wait until that is on.
    // Where a shot would go: the view, turned by how the gun was seen to shoot off it.
    learn_from_impact();
    const Vec3 muzzle_dir = weapon ? weapon->transform().forward() : forward;
    const Vec3 shot_dir = turned(forward, shot_offset_);
    const bool on = shootable && crosshair_on(target, eye, shot_dir);
    const bool settled = !tactics_.settle_first || Aim::off_target(eye, forward, t.aim) < tactics_.fire_cone;
    // And the gun must be steady: a kick or a sway sweeping over the target would have moved on
    // by the time the shot goes. Steady: it turned less than a third of the target's size since
    // the last frame.
    const float size_degrees = (tactics_.head_only ? kHeadSize : kChestSize) / std::max(t.distance, 1.f) * 57.3f;
    const bool steady = glm::length(last_muzzle_) > 0.f && Aim::off_target(Vec3(0.f), last_muzzle_, muzzle_dir) < size_degrees / 3.f;
    last_muzzle_ = muzzle_dir;
    const bool firing = on && settled && steady;
    // In sight but every shot line meets something else: try the other part of the body.
    blocked_ = shootable && !on ? blocked_ + dt : 0.f;
    if (blocked_ > kBlockedSeconds) {
        blocked_ = 0;
        other_part_ = !other_part_;
    }

    // The view: on the target when it is in sight (held still for the shot), else along the way.
    const float magnification = cam->field_of_view > 0.f ? std::max(1.f, kPlainView / cam->field_of_view) : 1.f;
    if (firing) {
        // The hand rests while the shot goes.
    } else if (t.visible) {
        // Aimed by where the gun points, which is where the shot goes.
        hands.look(aim_.drag_towards(eye, shot_dir, t.aim, dpp, dt, magnification));
    } else if (glm::length(steering_.heading()) > 0.f && !perched_) {
        hands.look(aim_.drag_to_angles(forward, Aim::yaw_of(steering_.heading()), 0.f, dpp, dt));
    } else {
        hands.look(aim_.drag_towards(eye, forward, t.aim, dpp, dt, magnification));
    }
    trace_ += dt;
    if (trace_ >= 1.f) {
        trace_ = 0;
        logf("autoplay: t {:.1f} at ({:.1f} {:.1f} {:.1f}) hp {:.0f} target {} at {:.1f} m{}{}{} gun off {:.1f} clip {} ammo {} time scale {:.2f}", now_,
             feet.x, feet.y, feet.z, hp, target.name(), t.distance, t.visible ? " seen" : "",
             shootable ? " shootable" : "", on ? " on" : "", Aim::off_target(eye, muzzle_dir, t.aim), weapon ? weapon->bulletsLeft : -1,
             weapon ? weapon->ammo : -1, engine().time().time_scale());
    }
    if (hold_fire(firing) && shot_frames_ <= 0) {
        Vec3 unused;
        (void)newest_mark(unused);  // the holes there are before this shot
        shot_eye_ = eye;
        shot_view_ = forward;
        shot_frames_ = kMarkFrames;
    }
    // Down the sights (through the scope) while a shot is near.
    set_zoom(hands, body, t.visible && (t.distance <= engage * 1.3f || (scoped && t.distance > kScopeBeyond)));
}

}  // namespace vt::app
