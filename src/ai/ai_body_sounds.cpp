/*
 * Plays an enemy's body sounds on two outside sources. Clip events enter through the three message
 * handlers, while late_update watches a fallen ragdoll's velocities from frame to frame. Both
 * routes to a landing end in thud, which moves the source to the body before playing. BodyDown
 * gives way once the ragdoll has fallen, so one death does not thud by both routes.
 */
#include "ai/ai_body_sounds.h"

#include "ai/ai_ragdoll.h"
#include "engine/audio/clip_field.h"
#include "engine/animation/skinned_pose.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_pool.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(AiBodySounds, "AiBodySounds");

namespace {

bool ready(SoundSource* s, const std::shared_ptr<const SoundClip>& clip) {
    return clip && s && s->is_active_and_enabled();
}

}  // namespace

void AiBodySounds::BodyDown() {
    // A ragdoll's fall makes its own thud where it lands; a clip still stepping under it says nothing.
    if (const AiRagdoll* body = get_component<AiRagdoll>(); body && body->fallen()) return;
    thud();
}

void AiBodySounds::Flinch() {
    SoundSource* s = source.get();
    if (!ready(s, flinchClip)) return;
    const float now = time().time();
    if (now < run_.next_flinch || s->is_playing()) return;
    run_.next_flinch = now + flinchGap;
    s->play_one_shot(flinchClip);
}

void AiBodySounds::Leap() {
    if (SoundSource* v = voice.get(); ready(v, leapClip)) v->play_one_shot(leapClip);
}

void AiBodySounds::thud() {
    SoundSource* s = source.get();
    if (!ready(s, fallClip)) return;
    // At the hips, wherever the body came down.
    Vec3 at = transform().position();
    if (const AiRagdoll* body = get_component<AiRagdoll>(); body && body->fallen()) {
        at = physics_world().ragdolls().position(body->ragdoll(), RagdollPart::pelvis);
    } else if (SkinnedPose* pose = game_object().get_component_in_children<SkinnedPose>()) {
        // Without a "Hips" bone the root's position stands.
        if (const int hips = pose->find_bone("Hips"); hips >= 0)
            at = Vec3((pose->transform().local_to_world() * pose->bone_to_model(hips))[3]);
    }
    s->transform().set_position(at);
    s->play_one_shot(fallClip);
    ++run_.thuds;
}

void AiBodySounds::late_update() {
    if (run_.landed) return;
    const AiRagdoll* body = get_component<AiRagdoll>();
    if (!body || !body->fallen()) return;
    const RagdollPool& pool = physics_world().ragdolls();
    const RagdollPart parts[2] = {RagdollPart::pelvis, RagdollPart::chest};
    for (int i = 0; i < 2; ++i) {
        const Vec3 v = pool.velocity(body->ragdoll(), parts[i]);
        if (v == run_.last_velocity[i]) continue;  // no physics step since the last frame
        run_.last_velocity[i] = v;
        const float down = -v.y;
        const float before = run_.fall_speed[i];
        run_.fall_speed[i] = down;
        // With landSpeed 1.2, a part falling at 3.0 and then at 0.8 has landed, as 0.8 is below
        // 1.0; slowing only to 1.5 does not count.
        if (before >= landSpeed && down < before / 3.0f) {
            // Set before thud, so a landing that finds its source off is spent too.
            run_.landed = true;
            thud();
            return;
        }
    }
}

}  // namespace vt
