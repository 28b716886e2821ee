/*
 * Keeps the mission's read-outs in step with the game by polling: each late_update() compares the
 * player, weapon, kill counter and statistics with what was last shown and writes only the
 * differences. start() settles what stays fixed for the mission, such as its mode, number and
 * labels. find_counter() refreshes the cached counter, weapon and statistics when the set of
 * findable objects changes, and the show methods then read those caches, so it has to run first.
 * Target marks are built when the counter changes and only placed or hidden after that. Missing
 * labels, icons or layers are skipped one by one, so a scene may carry just part of the HUD.
 */
#include "game/gameplay/mission_hud.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_health.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "engine/ui/number_text.h"
#include "framework/markers/marker_placement.h"
#include "game/gameplay/enemy_count_manager.h"
#include "game/gameplay/stats_controller.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(MissionHud, "MissionHud");

namespace {

// Room reserved in the labels and in the shared buffer_. The longest line built here, a head shot
// together with a long shot, takes about 25 characters.
constexpr std::size_t kTextRoom = 48;

void show_object(GameObject* o, bool shown) {
    if (o && o->active_self() != shown) o->set_active(shown);
}

void set_label(Text* label, std::string_view text) {
    if (label && label->text() != text) label->set_text(text);
}

// A prompt stands on a backplate (its parent) that shows only while the prompt says something.
void set_prompt(Text* prompt, std::string_view text) {
    if (!prompt) return;
    set_label(prompt, text);
    // The backplate follows the text, so an empty string is how a caller hides the whole prompt.
    if (Transform* plate = prompt->transform().parent()) show_object(&plate->game_object(), !text.empty());
}

// The measure a challenge's display counts, as its label says it.
std::string_view challenge_measure(std::int32_t challenge) {
    switch (challenge) {
        case 0: case 2: case 6: return "HEAD SHOTS";
        case 1: return "LONG KILLS";
        case 4: return "KILLS";
        case 7: case 9: return "HEALTH LOST";
        case 8: return "AMMO USED";
        // Challenges without a measure, such as 3 and 5, give an empty text, which start() takes
        // as the order to keep the challenge group hidden.
        default: return "";
    }
}

}  // namespace

AmmoPrompt ammo_prompt(const WeaponAmmo& a) {
    // A reload in progress silences the prompt, even with an empty clip.
    if (!a.firearm || a.reloading) return AmmoPrompt::none;
    // A weapon without a magazine has nothing to reload, so only its reserve is judged.
    if (!a.magazine) return a.reserve <= 0 ? AmmoPrompt::no_ammo : AmmoPrompt::none;
    if (a.clip <= 0 && a.reserve <= 0) return AmmoPrompt::no_ammo;
    // A quarter of the clip, rounded down but at least 1: a clip of 30 prompts from 7 rounds down,
    // a clip of 3 from 1.
    const std::int32_t low = std::max<std::int32_t>(1, a.clip_size / 4);
    // The test against clip_size keeps a full one-round weapon from asking for a reload, as its
    // low mark of 1 equals its full clip. With no reserve left the last rounds bring no prompt
    // until the clip is empty.
    return a.clip <= low && a.clip < a.clip_size && a.reserve > 0 ? AmmoPrompt::reload : AmmoPrompt::none;
}

std::string_view prompt_text(AmmoPrompt prompt) {
    switch (prompt) {
        case AmmoPrompt::reload: return "RELOAD";
        case AmmoPrompt::no_ammo: return "NO AMMO";
        default: return "";
    }
}

// Writes screen only when it returns true; a point off the screen or not in front of the camera
// leaves the caller's value as it was.
bool target_mark_place(const Camera& camera, const Vec3& point, Vec2& screen) {
    const MarkerPlacement p = place_marker(camera, point, 0.f);
    if (!p.on_screen || p.depth <= 0.f) return false;
    screen = p.position;
    return true;
}

void MissionHud::start() {
    if (!player) player = engine().find_object_of_type<PlayerAgent>();
    if (!GunIcon)
        if (const PlayerAgent* body = player.get(); body && body->hudCanvas) {
            const Transform* found = body->hudCanvas->transform().find(GunIconPath);
            GunIcon = found ? found->game_object().get_component<Image>() : nullptr;
            if (!GunIcon) logf("MissionHud: no gun icon image at '{}' on the player's HUD", GunIconPath);
        }
    mode_ = store().get_int(keys::Mode, 0);
    // The stored zombie level counts from 0 and is shown from 1, so a stored 0 reads "WAVE 1". The
    // challenge number is kept as stored, because challenge_measure() switches on it.
    mission_ = mode_ == static_cast<int>(Mode::Zombie) ? store().get_int(keys::CurrentZombieLevel, 0) + 1
               : mode_ == static_cast<int>(Mode::Challenge) ? store().get_int(keys::CurrentChallenge, 0)
                                                             : 0;
    for (Text* t : {HealthText.get(), CounterText.get(), CounterLabel.get(), WaveText.get(), Feed.get(), AmmoPromptText.get()})
        if (t) t->reserve(kTextRoom);
    buffer_.reserve(kTextRoom);
    set_label(CounterLabel.get(), mode_ == static_cast<int>(Mode::Still)    ? "TARGETS LEFT"
                                  : mode_ == static_cast<int>(Mode::Zombie) ? "ZOMBIES LEFT"
                                                                            : "ENEMIES LEFT");
    const std::string_view measure = mode_ == static_cast<int>(Mode::Challenge) ? challenge_measure(mission_) : "";
    set_label(ChallengeLabel.get(), measure);
    // Only an empty display gets the starting zero, so a value already written there survives.
    if (Text* display = ChallengeDisplay.get(); display && !measure.empty() && display->text().empty())
        display->set_text("0");
    challenge_shown_ = !measure.empty();
    if (Text* wave = WaveText.get()) {
        if (mode_ == static_cast<int>(Mode::Zombie)) {
            buffer_ = "WAVE ";
            append_number_text(buffer_, mission_);
            wave->set_text(buffer_);
        }
        show_object(&wave->game_object(), mode_ == static_cast<int>(Mode::Zombie));
    }
    show_object(Feed ? &Feed->game_object() : nullptr, true);
    // The feed's object stays active and is hidden by its alpha alone, which show_feed() raises
    // and fades.
    if (Text* feed = Feed.get()) feed->color.a = 0.f;
}

void MissionHud::late_update() {
    if (Engine::findable_version() != found_at_) find_counter();
    show_health();
    show_gun();
    show_counter();
    show_marks();
    show_feed();
    show_prompts();
    show_object(ChallengeGroup.get(), challenge_shown_);
    if (Text* line = ObjectiveLine.get())
        show_object(ObjectiveBack.get(), line->game_object().active_self() && !line->text().empty());
}

// The kill counter of what is being played: the active one with targets listed, a counter of the
// mission's own content (a zombie mission's wave, a still mission's targets) before the level's
// list beside the statistics. Also the weapon in hand, which changes only as objects are shown.
void MissionHud::find_counter() {
    // The version is noted before the search, so a change made while searching leads to another
    // search next frame.
    found_at_ = Engine::findable_version();
    if (!stats_) stats_ = StatsController::Instance();
    const WeaponAccess& access = weapon_access();
    weapon_ = access.find ? access.find() : nullptr;
    found_.clear();
    engine().find_objects_of_type(found_);
    EnemyCountManager* best = nullptr;
    for (EnemyCountManager* m : found_) {
        // A disabled counter, or one with nothing to kill, is never chosen.
        if (!m->enabled() || m->TotalEnemyToKill <= 0) continue;
        const bool own = m->get_component<StatsController>() == nullptr;
        // The first candidate stands until a counter without statistics beside it displaces one
        // that has them; between two of the same kind the first found stays.
        if (!best || (own && best->get_component<StatsController>())) best = m;
    }
    // The same counter keeps its marks and shown numbers, so an unrelated object appearing
    // rebuilds nothing.
    if (best == counter_.get()) return;
    counter_ = best;
    // Remaining is never below 0, so -1 matches no real count and forces show_counter() to write
    // the new counter's numbers.
    shown_remaining_ = shown_total_ = -1;
    build_marks();
}

WeaponAmmo MissionHud::weapon_ammo() {
    const Behaviour* weapon = weapon_.get();
    // A weapon put away since the last search is looked up again here, so the ammunition read does
    // not come from a hidden gun.
    if (weapon && !weapon->game_object().active_in_hierarchy()) {
        const WeaponAccess& access = weapon_access();
        weapon_ = access.find ? access.find() : nullptr;
        weapon = weapon_.get();
    }
    const WeaponAccess& access = weapon_access();
    return weapon && access.ammo ? access.ammo(*weapon) : WeaponAmmo{};
}

void MissionHud::show_health() {
    const PlayerAgent* body = player.get();
    Text* label = HealthText.get();
    if (!body || !label) return;
    // Rounded up, so 0.2 points left still read as 1 and the label reaches 0 only when no health
    // remains.
    const int health = static_cast<int>(std::ceil(std::max(body->hitPoints, 0.f)));
    if (health == shown_health_) return;
    shown_health_ = health;
    buffer_.clear();
    append_number_text(buffer_, health);
    label->set_text(buffer_);
}

void MissionHud::show_gun() {
    Image* icon = GunIcon.get();
    if (!icon) return;
    const WeaponAmmo ammo = weapon_ammo();
    const int slot = ammo.firearm ? ammo.slot : 0;
    if (slot == shown_slot_) return;
    // Remembered before the icon is checked, so a slot without an icon is logged once per change
    // of weapon and not every frame.
    shown_slot_ = slot;
    // Slots count from 1 and the icons from 0: slot 1 uses GunIcons[0]. The range tests come first
    // because they guard the index.
    const bool known = slot >= 1 && slot <= static_cast<int>(GunIcons.size()) && GunIcons[slot - 1];
    if (slot != 0 && !known) logf("MissionHud: no gun icon for weapon slot {}; the icon is hidden", slot);
    if (known) icon->sprite = GunIcons[slot - 1];
    show_object(&icon->game_object(), known);
}

void MissionHud::show_counter() {
    // The still missions' and zombie missions' counters belong to their content: the HUD shows the
    // read-out while one plays, and writes it for a counter that has no read-out of its own (a
    // zombie wave).
    if (mode_ != static_cast<int>(Mode::Zombie) && mode_ != static_cast<int>(Mode::Still)) return;
    const EnemyCountManager* m = counter_.get();
    show_object(EnemyCounter.get(), m != nullptr);
    Text* label = CounterText.get();
    // A counter with its own DebugText is left to that read-out, and the HUD writes nothing for
    // it.
    if (!m || !label || m->DebugText) return;
    const int remaining = std::max(m->TotalEnemyToKill - m->CurrentlyKilled, 0);
    // The total is compared as well, since it can change while the remainder stays equal. With 3
    // of 10 killed the label reads "7/10".
    if (remaining == shown_remaining_ && m->TotalEnemyToKill == shown_total_) return;
    shown_remaining_ = remaining;
    shown_total_ = m->TotalEnemyToKill;
    buffer_.clear();
    append_number_text(buffer_, remaining);
    buffer_.push_back('/');
    append_number_text(buffer_, shown_total_);
    label->set_text(buffer_);
}

// One marker per listed target of a still mission, made once for the counter found.
void MissionHud::build_marks() {
    for (Ref<Image>& mark : marks_)
        if (Image* image = mark.get()) show_object(&image->game_object(), false);
    const EnemyCountManager* m = counter_.get();
    RectLayout* layer = MarkLayer.get();
    if (mode_ != static_cast<int>(Mode::Still) || !m || !layer) return;
    // Marks are reused and their number only grows: after a counter with 5 targets, one with 3
    // leaves two spare marks, which show_marks() keeps hidden.
    while (marks_.size() < m->AllEnemy.size()) {
        GameObject& o = engine().create_object("Target Mark");
        o.transform().set_parent(&layer->transform(), false);
        RectLayout& r = ensure_rect_layout(o);
        r.size_delta = MarkSize;
        Image* image = o.add_component<Image>();
        image->sprite = MarkIcon;
        image->raycast_target = false;
        image->color = Color(0.95f, 0.66f, 0.11f, 0.95f);
        // Hidden until show_marks() has a screen position for it.
        o.set_active(false);
        marks_.emplace_back(image);
    }
}

void MissionHud::show_marks() {
    const EnemyCountManager* m = counter_.get();
    if (mode_ != static_cast<int>(Mode::Still) || !m) return;
    const Camera* camera = Camera::main();
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        Image* mark = marks_[i].get();
        if (!mark) continue;
        const GameObject* target = i < m->AllEnemy.size() ? m->AllEnemy[i].get() : nullptr;
        const AiHealth* health = target ? target->get_component<AiHealth>() : nullptr;
        Vec2 at{0.f};
        // A target without AiHealth counts as alive. The placement comes last, so it is worked out
        // only for targets that may be marked.
        const bool shown = camera && target && target->active_in_hierarchy() && !(health && health->dead()) &&
                           target_mark_place(*camera, target->transform().position() + Vec3(0.f, kMarkHeight, 0.f), at);
        show_object(&mark->game_object(), shown);
        if (shown) mark->transform().set_position(Vec3(at.x, at.y, 0.f));
    }
}

void MissionHud::show_feed() {
    Text* feed = Feed.get();
    const StatsController* stats = stats_.get();
    if (!feed || !stats) return;
    // New events are found by comparing running totals with those seen last frame. Several kills
    // within one frame therefore give a single line, with the distance of the last.
    const bool head = stats->TotalHeadShots > seen_head_shots_;
    const bool measured = stats->measured_kills() > seen_kills_;
    seen_head_shots_ = stats->TotalHeadShots;
    seen_kills_ = stats->measured_kills();
    // The last distance counts only together with a newly measured kill; otherwise an old long
    // shot would be announced again every frame.
    const bool long_shot = measured && stats->last_kill_distance() >= StatsController::kLongRangeDistance;
    // Unscaled time keeps the line up equally long during slow motion.
    const float now = engine().time().unscaled_time();
    if (head || long_shot) {
        buffer_.clear();
        if (head) buffer_ += "HEADSHOT";
        if (head && long_shot) buffer_ += "  ";
        if (long_shot) {
            buffer_ += "LONG SHOT ";
            append_number_text(buffer_, static_cast<int>(std::lround(stats->last_kill_distance())));
            buffer_ += " M";
        }
        feed->set_text(buffer_);
        feed_at_ = now;
    }
    const float age = now - feed_at_;
    // Full for kFeedShown seconds, then a straight fade: halfway through kFeedFade the alpha is
    // 0.5. The clamp holds it at 0 afterwards.
    feed->color.a = age < kFeedShown ? 1.f : std::clamp(1.f - (age - kFeedShown) / kFeedFade, 0.f, 1.f);
    if (Transform* parent = feed->transform().parent())
        if (Image* plate = parent->game_object().get_component<Image>()) plate->color.a = kFeedPlateAlpha * feed->color.a;
}

void MissionHud::show_prompts() {
    if (Text* prompt = AmmoPromptText.get()) {
        const AmmoPrompt now = ammo_prompt(weapon_ammo());
        set_prompt(prompt, prompt_text(now));
    }
    if (Text* low = HealthPromptText.get()) {
        const PlayerAgent* body = player.get();
        // At 0 health the warning goes away, so it shows only while the player is still alive.
        const bool shown = body && body->hitPoints > 0.f && body->hitPoints < PlayerAgent::kFullHealth * kLowHealthFraction;
        set_prompt(low, shown ? "LOW HEALTH" : "");
    }
}

}  // namespace vt::game
