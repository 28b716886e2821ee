/*
 * Each frame this reads the walker's flags and drives one looping source for steps and a second
 * source for one-shots. start looks the components up once and update works from those pointers,
 * so a source assigned later is not picked up. The downward ray leaves a tag in run_, surface_row
 * turns it into a row, and the landing and the loop both choose their clips from that row.
 */
#include "framework/player_footsteps.h"

#include "engine/audio/clip_field.h"
#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/reflect/component_registration.h"
#include "framework/player_walker.h"

namespace vt {

VT_COMPONENT(PlayerFootsteps, "PlayerFootsteps");

void PlayerFootsteps::start() {
    run_.walker = get_component<PlayerWalker>();
    run_.source = source ? source.get() : get_component<SoundSource>();
    run_.jumps = jumpSource.get();
    if (run_.source) {
        run_.source->loop = true;
        run_.source->play_on_awake = false;
    }
}

void PlayerFootsteps::probe_surface() {
    QueryFilter filter;
    filter.layers = groundLayers.bits;
    filter.triggers = QueryTriggers::hit;  // water is a trigger volume with its tag
    filter.max_distance = 2.5f;
    RaycastHit hit;
    // The ray starts half a unit above the object's origin, so with a length of 2.5 it reaches 2
    // units below it.
    const Vec3 from = transform().position() + kVecUp * 0.5f;
    // Cleared before the cast, so a miss leaves an empty tag and surface_row then gives no row.
    run_.tag.clear();
    if (physics_queries().raycast(from, -kVecUp, hit, filter) && hit.collider)
        run_.tag = hit.collider->game_object().tag();
}

const PlayerFootsteps::Surface* PlayerFootsteps::surface_row() const {
    if (run_.tag.empty()) return nullptr;
    for (const Surface& row : surfaces)
        if (row.tag == run_.tag) return &row;
    return nullptr;
}

void PlayerFootsteps::update() {
    SoundSource* s = run_.source;
    const PlayerWalker* w = run_.walker;
    if (!s || !w || !s->is_active_and_enabled()) return;
    const float now = engine().time().time();
    if (now >= run_.next_probe) {
        probe_surface();
        run_.next_probe = now + kSurfaceInterval;
    }
    // Jump and landing.
    if (SoundSource* j = run_.jumps; j && j->is_active_and_enabled()) {
        if (w->jumping && !run_.was_jumping && jumpClip) {
            j->play_one_shot(jumpClip, volume);
            run_.last_one_shot = jumpClip.get();
        }
        if (w->grounded && !run_.was_grounded && w->fallingDistance >= PlayerWalker::kFallingThreshold) {
            // The stored tag can date from before the fall, so the ground is probed again before
            // the landing clip is chosen.
            probe_surface();
            run_.next_probe = now + kSurfaceInterval;
            const Surface* row = surface_row();
            const std::shared_ptr<const SoundClip>& clip = row && row->land ? row->land : landClip;
            if (clip) {
                j->play_one_shot(clip, volume);
                run_.last_one_shot = clip.get();
            }
        }
    }
    // Stored before the early return below, so that standing still or being airborne still updates
    // the edges tested above.
    run_.was_jumping = w->jumping;
    run_.was_grounded = w->grounded;

    if (!w->grounded || !w->moving) {
        if (s->is_playing()) s->pause();
        return;
    }
    std::shared_ptr<const SoundClip> walk_clip = walk, run_clip = run;
    // A matching row replaces both clips, even with empty ones: sprinting on a row without a run
    // clip plays that row's walk, not the default run.
    if (const Surface* row = surface_row()) {
        walk_clip = row->walk;
        run_clip = row->run;
    }
    const std::shared_ptr<const SoundClip>& want = w->sprintActive && run_clip ? run_clip : walk_clip;
    s->volume = volume * (w->crouched ? crouchVolume : 1.0f);
    if (!want) return;
    if (s->clip != want) {
        s->clip = want;
        s->play();
    } else if (!s->is_playing()) {
        // A paused loop goes on where it stopped; if the source still does not play after that, it
        // is started.
        s->unpause();
        if (!s->is_playing()) s->play();
    }
}

}  // namespace vt
