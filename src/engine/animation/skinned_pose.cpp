/*
 * Turns a glTF model's clips into bone transforms, skin matrices and clip events. The first use
 * binds: the model comes from a process-wide cache, the buffers are sized and the rest pose is
 * composed once to measure the attachments. After that a step runs in a fixed order: `choose`
 * fills the local pose from base clip, fade, aim clip and overlay; `compose` turns it into
 * model-frame matrices; the aim turn reads those matrices and edits the local pose, which needs a
 * second `compose`; attachments are placed last. While an outside driver holds the bones, only
 * composing and placing run. `rt_` carries everything between steps.
 */
#include "engine/animation/skinned_pose.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/model_data.h"

namespace vt {

VT_COMPONENT(SkinnedPose, "SkinnedPose");

// Const once loaded and shared by the components that name the same model, so nothing belonging to
// one figure may be kept here.
struct SkinnedPose::Shared {
    ModelData data;
    std::vector<int> order;   // parents before children
        int skin = -1;
};

namespace {

// Models read once per process by name; a model that cannot be read is remembered as missing.
std::shared_ptr<const SkinnedPose::Shared> shared_model(const std::string& name) {
    // Keyed by the name as given, so "guard" and "guard.glb" are two entries even though they read
    // the same file.
    static std::map<std::string, std::shared_ptr<const SkinnedPose::Shared>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<SkinnedPose::Shared> out;
    std::filesystem::path file = find_content_dir() / "models" / name;
    // Appended rather than replaced, so a name with another dot in it survives: "guard.v2" becomes
    // "guard.v2.glb".
    if (file.extension() != ".glb" && file.extension() != ".gltf") file += ".glb";
    std::string error;
    if (auto data = load_model(file, error)) {
        out = std::make_shared<SkinnedPose::Shared>();
        out->data = std::move(*data);
        // Depth first with an explicit stack; pushing in reverse keeps siblings in file order.
        // With root 0, children 1 and 2, and 3 under 1, the order comes out as 0, 1, 3, 2.
        // `compose` depends on each parent coming before its children.
        std::vector<int> stack(out->data.roots.rbegin(), out->data.roots.rend());
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            out->order.push_back(n);
            const auto& ch = out->data.nodes[static_cast<std::size_t>(n)].children;
            stack.insert(stack.end(), ch.rbegin(), ch.rend());
        }
        // Only the model's first skin is drawn; -1 leaves the joint list empty and the bones still
        // work.
        out->skin = out->data.skins.empty() ? -1 : 0;
    } else {
        logf("skinned model '{}' cannot be read: {}", name, error);
    }
    // A failed read is stored too, as null, so the disk is not tried again and the log line
    // appears once per name.
    cache.emplace(name, out);
    return out;
}

// Channel values are stored as four floats; translation and scale use the first three.
Vec3 lerp3(const Vec4& a, const Vec4& b, float k) { return Vec3(glm::mix(a, b, k)); }

glm::mat4 local_matrix(const Transform& t) {
    return glm::translate(glm::mat4(1.f), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
           glm::scale(glm::mat4(1.f), t.local_scale());
}

// The channel holds x, y, z, w, while the constructor takes w first.
Quat quat_of(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

}  // namespace

// Not const, because the first call does the whole binding, including reading the model.
bool SkinnedPose::ready() {
    bind();
    return rt_.shared != nullptr;
}

int SkinnedPose::find_bone(std::string_view name) {
    return ready() ? rt_.shared->data.find_node(name) : -1;
}

const ModelData* SkinnedPose::model_data() const { return rt_.shared ? &rt_.shared->data : nullptr; }

// Before binding `model_of` is empty, so any index gives the identity, as does the -1 of a bone
// that was not found.
glm::mat4 SkinnedPose::bone_to_model(int bone) const {
    if (bone < 0 || static_cast<std::size_t>(bone) >= rt_.model_of.size()) return glm::mat4(1.f);
    return rt_.model_of[static_cast<std::size_t>(bone)];
}

std::string_view SkinnedPose::current_clip() const {
    if (!rt_.shared) return {};
    // While walking, `walk_run` names whichever of the two clips has the greater weight; `base`
    // holds no clip then.
    const Play& p = rt_.moving ? rt_.walk_run : rt_.base;
    if (p.clip < 0) return {};
    return rt_.shared->data.animations[static_cast<std::size_t>(p.clip)].name;
}

std::string_view SkinnedPose::current_overlay() const {
    if (!rt_.shared || rt_.overlay < 0) return {};
    return overlays[static_cast<std::size_t>(rt_.overlay)].clip;
}

// Needs a loaded model. The first clip of that name wins, and the -1 for an unknown name may be
// passed on: `sample` then gives the rest pose and `raise_events` does nothing.
int SkinnedPose::clip_index(std::string_view name) const {
    const auto& anims = rt_.shared->data.animations;
    for (std::size_t i = 0; i < anims.size(); ++i)
        if (anims[i].name == name) return static_cast<int>(i);
    return -1;
}

void SkinnedPose::bind() {
    if (rt_.tried) return;
    // Set before anything can fail, so a model that cannot be read is not asked for on every step.
    rt_.tried = true;
    // Looked up once and kept as a plain pointer; a controller added to the object after binding
    // is not noticed.
    rt_.controller = game_object().get_component<AnimationController>();
    if (model.empty()) return;
    rt_.shared = shared_model(model);
    if (!rt_.shared) return;
    const ModelData& d = rt_.shared->data;
    const std::size_t n = d.nodes.size();
    // `pose`, `from`, `scratch` and the per-node arrays all get one entry per node here, and later
    // loops index them side by side without checks.
    rt_.pose.resize(n);
    for (std::size_t i = 0; i < n; ++i) rt_.pose[i] = {d.nodes[i].translation, d.nodes[i].rotation, d.nodes[i].scale};
    rt_.from = rt_.pose;
    rt_.scratch = rt_.pose;
    rt_.model_of.assign(n, glm::mat4(1.f));
    rt_.held_of.assign(n, glm::mat4(1.f));
    rt_.held_set.assign(n, 0);
    rt_.joints.assign(rt_.shared->skin >= 0 ? d.skins[static_cast<std::size_t>(rt_.shared->skin)].joints.size() : 0,
                      glm::mat4(1.f));
    for (const std::string& clip : {idleClip, walkClip, runClip})
        if (clip_index(clip) < 0) logf("skinned model '{}' has no clip '{}'", model, clip);
    for (const SkinStateClip& s : states)
        if (!s.moving && clip_index(s.clip) < 0) logf("skinned model '{}' has no clip '{}'", model, s.clip);
    // Marks the upper bone and all below it. If that bone is not found the marks stay 0, and
    // overlays and the aim clip move nothing.
    rt_.upper.assign(n, 0);
    if (const int ub = d.find_node(upperBone); ub >= 0)
        for (const int i : d.subtree(ub)) rt_.upper[static_cast<std::size_t>(i)] = 1;
    else
        logf("skinned model '{}' has no bone '{}'", model, upperBone);
    bind_aim();
    std::size_t most = 0;
    for (const ModelAnimation& a : d.animations) most = std::max(most, a.events.size());
    // The capacity is also a limit: `raise_events` stops adding when it is reached, so the list
    // never reallocates during a step. With 3 events in the busiest clip there is room for at
    // least 10.
    rt_.raised.reserve(most * 2 + 4);
    // Triggers that no transition of the graph tests are consumed here.
    rt_.overlay_param.assign(overlays.size(), 0);
    const AnimationGraph* graph = rt_.controller && rt_.controller->graph ? rt_.controller->graph.get() : nullptr;
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        if (clip_index(overlays[i].clip) < 0) logf("skinned model '{}' has no clip '{}'", model, overlays[i].clip);
        bool tested = false;
        if (graph)
            for (const AnimationLayer& l : graph->layers)
                for (const AnimationTransition& t : l.transitions)
                    for (const TransitionCondition& c : t.conditions) tested |= c.parameter == overlays[i].trigger;
        // 1 means `choose` takes the trigger and starts the overlay; 0 leaves the trigger to the
        // graph. The array is sized once, so `overlays` must not grow after binding.
        rt_.overlay_param[i] = tested ? 0 : 1;
    }
    // The rest pose, then every attachment's place in its bone's frame.
    compose();
    // Paths start at the parent, or at this object when it has none. `body` is this object's place
    // in that root's frame, hence the identity in the second case.
    Transform* root = transform().parent() ? transform().parent() : &transform();
    const glm::mat4 body = root == &transform() ? glm::mat4(1.f) : local_matrix(transform());
    for (const SkinAttachment& a : attachments) {
        Transform* t = root->find(a.path);
        const int bone = d.find_node(a.bone);
        if (!t || bone < 0) {
            logf("'{}': skinned attachment '{}' on bone '{}' skipped: {}", game_object().name(), a.path, a.bone,
                 t ? "the model has no such bone" : "no such object");
            continue;
        }
        // Taken as the place in the root's frame, which holds for an object directly under the
        // root.
        const glm::mat4 local = local_matrix(*t);
        // Solves body × bone × offset = local for the offset at rest, so `place_attachments` puts
        // the object back exactly where it stood while the bone is at rest.
        rt_.attached.push_back({t, bone, glm::inverse(rt_.model_of[static_cast<std::size_t>(bone)]) * glm::inverse(body) * local});
    }
}

// Starts from the rest pose because a clip need not have a channel for every node; without that,
// nodes it leaves out would keep values from the clip sampled before.
void SkinnedPose::sample(const Play& play, std::vector<Trs>& out, const std::vector<char>* only) const {
    const ModelData& d = rt_.shared->data;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!only || (*only)[i]) out[i] = {d.nodes[i].translation, d.nodes[i].rotation, d.nodes[i].scale};
    if (play.clip < 0) return;
    const ModelAnimation& anim = d.animations[static_cast<std::size_t>(play.clip)];
    float t = static_cast<float>(play.time);
    // A looping clip wraps and any other stays on its last frame, which is what shows an overlay's
    // hold. Callers can let the time run past the end.
    if (anim.duration > 0) t = play.loop ? std::fmod(t, anim.duration) : std::min(t, anim.duration);
    for (const AnimationChannel& ch : anim.channels) {
        if (ch.node < 0 || static_cast<std::size_t>(ch.node) >= out.size() || ch.times.empty()) continue;
        if (only && !(*only)[static_cast<std::size_t>(ch.node)]) continue;
        const bool cubic = ch.interpolation == Interpolation::cubic_spline;
        // A cubic key is stored as in-tangent, value, out-tangent. Only the middle one is read,
        // and cubic channels are then blended linearly like the rest.
        const auto value = [&](std::size_t k) { return ch.values[cubic ? k * 3 + 1 : k]; };
        const auto hi = std::upper_bound(ch.times.begin(), ch.times.end(), t);
        // Finds the keys on either side of t. With keys at 0, 0.5 and 1 and t = 0.75, k1 is 2, k0
        // is 1 and k is 0.5. Before the first key or from the last one on, both indices meet and k
        // stays 0, so the end value holds.
        std::size_t k1 = static_cast<std::size_t>(hi - ch.times.begin());
        std::size_t k0 = k1 == 0 ? 0 : k1 - 1;
        k1 = std::min(k1, ch.times.size() - 1);
        float k = 0;
        if (k1 != k0 && ch.interpolation != Interpolation::step)
            k = (t - ch.times[k0]) / std::max(ch.times[k1] - ch.times[k0], 1e-6f);
        Trs& o = out[static_cast<std::size_t>(ch.node)];
        switch (ch.path) {
            case AnimationPath::translation: o.t = lerp3(value(k0), value(k1), k); break;
            case AnimationPath::scale: o.s = lerp3(value(k0), value(k1), k); break;
            case AnimationPath::rotation: o.r = glm::slerp(quat_of(value(k0)), quat_of(value(k1)), k); break;
        }
    }
}

// Builds the local pose in layers, each over the one before: base clip or walk/run mix,
// cross-fade, aim clip, overlay. The fade comes before the upper body layers, so a change of base
// clip does not weaken them.
void SkinnedPose::choose(float dt) {
    AnimationController* c = rt_.controller;
    const bool running = c && c->initialized();
    const std::string_view state = running ? c->state_name(0) : std::string_view();
    const SkinStateClip* entry = nullptr;
    // No early exit: if a state is listed twice, the later entry counts.
    for (const SkinStateClip& s : states)
        if (s.state == state) entry = &s;
    const bool locomotion = !entry || entry->moving;
    const float speed = running ? std::max(c->get_float(speedParameter), 0.f) : 0.f;
    const bool walking = locomotion && speed > 0.15f;
    // Identifies what the base plays. Walk and run share -2, so a change of speed between them
    // starts no fade, and two states with the same clip neither fade nor restart. The initial -100
    // matches no key, so the first step always sets the base up.
    const int key = walking ? -2 : locomotion ? clip_index(idleClip) : clip_index(entry->clip);
    if (key != rt_.base_key) {
        // The fade starts from the pose the last step left, even if that was itself halfway
        // through a fade, so an interrupted change does not jump.
        rt_.from = rt_.pose;
        rt_.fade = fadeTime > 0 ? 1.f : 0.f;
        rt_.base_key = key;
        rt_.base = {walking ? -1 : key, 0.0, true};
        if (!locomotion && c->graph && !c->graph->layers.empty()) {
            const AnimationLayer& layer = c->graph->layers[0];
            const int si = AnimationGraph::state_index(layer, state);
            // Whether a listed clip loops is decided by the graph's state, not by the model;
            // without such a state it loops.
            if (si >= 0) rt_.base.loop = layer.states[static_cast<std::size_t>(si)].clip.loop;
        }
    }
    rt_.moving = walking;
    if (walking) {
        const auto& anims = rt_.shared->data.animations;
        const int wi = clip_index(walkClip), ri = clip_index(runClip);
        const float lw = wi >= 0 ? std::max(anims[static_cast<std::size_t>(wi)].duration, 0.01f) : 1.f;
        const float lr = ri >= 0 ? std::max(anims[static_cast<std::size_t>(ri)].duration, 0.01f) : 1.f;
        // With the default speeds of 1.5 and 3.5, a speed of 2.5 gives w = 0.5; at or below 1.5 it
        // is pure walk, at or above 3.5 pure run.
        const float w = ri < 0 ? 0.f : std::clamp((speed - walkSpeed) / std::max(runSpeed - walkSpeed, 0.01f), 0.f, 1.f);
        // Both cycles keep one phase; each plays at the pace its stride was made for.
        const double rate = (1.f - w) * speed / std::max(walkSpeed, 0.01f) / lw + w * speed / std::max(runSpeed, 0.01f) / lr;
        rt_.phase = std::fmod(rt_.phase + rate * dt, 1.0);
        sample({wi, rt_.phase * lw, true}, rt_.pose);
        if (w > 0) {
            sample({ri, rt_.phase * lr, true}, rt_.scratch);
            for (std::size_t i = 0; i < rt_.pose.size(); ++i) blend(rt_.pose[i], rt_.scratch[i], w);
        }
        rt_.walk_run = {w > 0.5f ? ri : wi, rt_.phase * (w > 0.5f ? lr : lw), true};
    } else {
        const double was = rt_.base.time;
        rt_.base.time += dt;
        // An event at time 0 would fall outside the open start of the interval, so the clip's
        // first step includes it.
        raise_events(rt_.base.clip, was, rt_.base.time, was == 0.0, rt_.base.loop);
        sample(rt_.base, rt_.pose);
    }
    if (rt_.fade > 0) {
        // Here the weight belongs to the old pose. With a fade time of 0.2 s and steps of 0.05 s
        // it goes 1, 0.75, 0.5, 0.25, so the step of the switch still shows the old pose.
        for (std::size_t i = 0; i < rt_.pose.size(); ++i) blend(rt_.pose[i], rt_.from[i], rt_.fade);
        rt_.fade = std::max(rt_.fade - dt / fadeTime, 0.f);
    }
    play_aim_clip(dt, locomotion);
    // Overlays, on the upper body of a moving or standing figure.
    if (running)
        for (std::size_t i = 0; i < overlays.size(); ++i)
            if (rt_.overlay_param[i] && c->get_bool(overlays[i].trigger)) {
                // Reset here because no transition will consume it; left set, it would restart the
                // overlay on every step.
                c->reset_trigger(overlays[i].trigger);
                start_overlay(i);
            }
    if (rt_.overlay >= 0 && locomotion) {
        const SkinOverlay& o = overlays[static_cast<std::size_t>(rt_.overlay)];
        const int ci = clip_index(o.clip);
        // The step of its trigger shows its first frame.
        const bool fresh = rt_.overlay_fresh;
        rt_.overlay_fresh = false;
        const double was = rt_.overlay_time;
        if (!fresh) {
            rt_.overlay_age += dt;
            rt_.overlay_time += dt * rt_.overlay_rate;
        }
        // In over 0.08 s (its trigger's step a frame's worth), out over 0.2 s after its hold.
        const float t = static_cast<float>(rt_.overlay_age) + dt;
        // Seconds past the end of the hold, negative until then. With the clip ending at age 1 and
        // a hold of 0.5, the weight falls from age 1.5 and the overlay is dropped at 1.7.
        const float out = static_cast<float>(rt_.overlay_age - rt_.overlay_end) - std::max(o.hold, 0.f);
        const float weight =
            std::min(rt_.overlay_carry + t / 0.08f, 1.f) * std::clamp(1.f - out / 0.2f, 0.f, 1.f);
        rt_.overlay_weight = weight;
        if (ci < 0 || out >= 0.2f) {
            rt_.overlay = -1;
            rt_.overlay_weight = 0;
        } else {
            raise_events(ci, was, rt_.overlay_time, fresh, false);
            sample({ci, rt_.overlay_time, false}, rt_.scratch, &rt_.upper);
            for (std::size_t i = 0; i < rt_.pose.size(); ++i)
                if (rt_.upper[i]) blend(rt_.pose[i], rt_.scratch[i], weight);
        }
    } else if (!locomotion) {
        // A state that is neither standing nor moving owns the whole body, so a running overlay is
        // cut at once and does not resume afterwards.
        rt_.overlay = -1;
        rt_.overlay_weight = 0;
    }
}

void SkinnedPose::play_aim_clip(float dt, bool locomotion) {
    // Exponential easing covers the same share of the way in a given time whatever the step
    // length: after `aimTime` seconds about 63% is done. An `aimTime` of 0 jumps straight to the
    // goal.
    const float k = aimTime > 0 ? 1.f - std::exp(-dt / aimTime) : 1.f;
    const bool on = rt_.aim_on && locomotion && !rt_.aim_nodes.empty();
    rt_.aim_weight += ((on ? 1.f : 0.f) - rt_.aim_weight) * k;
    // Easing never quite reaches 0, so a tiny weight is cut off; this also rewinds the clip for
    // the next time the figure aims.
    if (rt_.aim_weight < 1e-3f) {
        rt_.aim_weight = 0;
        rt_.aim_time = 0;
        return;
    }
    const int ci = clip_index(aimClip);
    if (ci < 0) return;
    rt_.aim_time += dt;
    sample({ci, rt_.aim_time, true}, rt_.scratch, &rt_.upper);
    for (std::size_t i = 0; i < rt_.pose.size(); ++i)
        if (rt_.upper[i]) blend(rt_.pose[i], rt_.scratch[i], rt_.aim_weight);
}

// Called only with an initialized controller, whose parameters are read once here; changing them
// later does not affect an overlay already playing.
void SkinnedPose::start_overlay(std::size_t index) {
    const SkinOverlay& o = overlays[index];
    const int ci = clip_index(o.clip);
    const ModelAnimation* anim = ci >= 0 ? &rt_.shared->data.animations[static_cast<std::size_t>(ci)] : nullptr;
    const float length = anim ? anim->duration : 0.f;
    AnimationController* c = rt_.controller;
    // A blow over a blow, or the next shot over the last one's hold, goes on from the weight shown.
    rt_.overlay_carry = rt_.overlay >= 0 ? rt_.overlay_weight : 0.f;
    rt_.overlay = static_cast<int>(index);
    rt_.overlay_age = 0;
    rt_.overlay_time = 0;
    rt_.overlay_fresh = true;
    rt_.overlay_rate = 1;
    const float wanted = o.lengthParameter.empty() ? 0.f : c->get_float(o.lengthParameter);
    if (wanted > 0 && std::isfinite(wanted) && length > 0) {
        // A 2 s clip wanted in 1 s plays at rate 2. A usable length takes precedence over the
        // event alignment below.
        rt_.overlay_rate = length / wanted;
    } else if (!o.alignEvent.empty() && anim) {
        const float at = anim->event_time(o.alignEvent);
        const float after = o.alignParameter.empty() ? 0.f : c->get_float(o.alignParameter);
        if (at < 0) {
            // Said once at bind; played from its start.
        } else if (after > at && std::isfinite(after)) {
            // Event at 0.2 s, wanted after 0.5 s: the rate is 0.4, and it slows the whole clip,
            // not just the part before the event.
            rt_.overlay_rate = at / after;  // slowed so that the event comes when it should
        } else {
            // Event at 0.2 s, wanted after 0.05 s: playback begins at 0.15 s at normal pace, and
            // events before that point are not raised.
            rt_.overlay_time = at - std::max(after, 0.f);  // started that much before it
        }
    }
    // Converts the clip time still to play into seconds of age: a 1 s clip at rate 0.4 ends at age
    // 2.5, and one begun at 0.15 ends at 0.85.
    rt_.overlay_end = (length - rt_.overlay_time) / rt_.overlay_rate;
}

// Raises the events in the interval after `from` up to and including `to`, so one lying on the
// border of two steps is raised once. Times keep growing over the loops and are not wrapped.
void SkinnedPose::raise_events(int clip, double from, double to, bool include_from, bool loop) {
    if (clip < 0) return;
    const ModelAnimation& anim = rt_.shared->data.animations[static_cast<std::size_t>(clip)];
    if (anim.events.empty() || to < from) return;
    const double length = anim.duration;
    loop = loop && length > 0;
    for (const ModelClipEvent& e : anim.events) {
        // A looping clip raises its event on every pass (at most a few a step).
        double at = e.time;
        // Jumps to the first pass not before `from`. For an event at 0.25 in a 1 s clip and a step
        // from 3.0 to 3.5, ceil(2.75) = 3 puts it at 3.25, inside the step.
        if (loop) at += std::max(0.0, std::ceil((from - e.time) / length)) * length;
        for (int n = 0; n < 4 && at <= to; ++n, at += length) {
            if ((at > from || (include_from && at == from)) && rt_.raised.size() < rt_.raised.capacity()) {
                // The pointer leads into the shared model, which `rt_.shared` keeps alive, so it
                // stays valid until the list is cleared.
                rt_.raised.push_back(&e);
                game_object().send_message(e.name);
                if (Transform* p = transform().parent()) p->game_object().send_message(e.name);
            }
            if (!loop) break;
        }
    }
}

bool SkinnedPose::raised(std::string_view event) const {
    for (const ModelClipEvent* e : rt_.raised)
        if (e->name == event) return true;
    return false;
}

// Walks parents first, so the parent's matrix is already this step's when a child reads it. A held
// bone takes the driver's matrix instead, and its free children follow from there through the same
// product.
void SkinnedPose::compose() {
    const ModelData& d = rt_.shared->data;
    for (const int n : rt_.shared->order) {
        const auto i = static_cast<std::size_t>(n);
        const Trs& p = rt_.pose[i];
        // Translate × rotate × scale, built at once.
        glm::mat4 m = glm::mat4_cast(p.r);
        // Scaling the rotation's columns equals multiplying by a scale matrix on the right,
        // without two full matrix products.
        m[0] *= p.s.x;
        m[1] *= p.s.y;
        m[2] *= p.s.z;
        m[3] = Vec4(p.t, 1.f);
        const int parent = d.nodes[i].parent;
        if (rt_.held && rt_.held_set[i]) rt_.model_of[i] = rt_.held_of[i];
        else rt_.model_of[i] = parent >= 0 ? rt_.model_of[static_cast<std::size_t>(parent)] * m : m;
    }
    if (rt_.shared->skin < 0) return;
    const ModelSkin& skin = d.skins[static_cast<std::size_t>(rt_.shared->skin)];
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int n = skin.joints[j];
        // The inverse bind matrix takes a vertex from the model's rest placement into the joint's
        // frame, and the bone's matrix takes it back out as posed. A joint index outside the nodes
        // counts as an identity bone.
        rt_.joints[j] = (n >= 0 && static_cast<std::size_t>(n) < rt_.model_of.size() ? rt_.model_of[static_cast<std::size_t>(n)]
                                                                                    : glm::mat4(1.f)) *
                        skin.inverse_bind[j];
    }
}

// Moves `a` towards `b` in place: k = 0 leaves it alone, k = 1 makes it `b`.
void SkinnedPose::blend(Trs& a, const Trs& b, float k) {
    a.t = glm::mix(a.t, b.t, k);
    a.r = glm::slerp(a.r, b.r, k);
    a.s = glm::mix(a.s, b.s, k);
}

// Binds first, since `held_set` has no entries before that and the rest pose must be composed
// unheld. Every call clears the marks, so a driver that calls it again has to give its bones
// again.
void SkinnedPose::hold_bones() {
    if (!ready()) return;
    rt_.held = true;
    std::fill(rt_.held_set.begin(), rt_.held_set.end(), 0);
}

// Ignored unless the bones are held. The matrix is only stored; the bone moves at the next `step`.
void SkinnedPose::set_bone(int bone, const glm::mat4& to_model) {
    if (!rt_.held || bone < 0 || static_cast<std::size_t>(bone) >= rt_.held_of.size()) return;
    rt_.held_of[static_cast<std::size_t>(bone)] = to_model;
    rt_.held_set[static_cast<std::size_t>(bone)] = 1;
}

// Clip times and the local pose were not touched while held, so the next step carries on from
// them.
void SkinnedPose::release_bones() { rt_.held = false; }

// On an early return `aim_nodes` stays empty, which switches off both the turn and the aim clip.
void SkinnedPose::bind_aim() {
    if (aimBone.empty()) return;
    const ModelData& d = rt_.shared->data;
    rt_.aim_node = d.find_node(aimBone);
    if (rt_.aim_node < 0) {
        logf("skinned model '{}' has no bone '{}'", model, aimBone);
        return;
    }
    int last = -1;
    for (const SkinAimBone& b : aimBones) {
        const int n = d.find_node(b.bone);
        // Each bone of the chain below the one before it, the aim bone below them all.
        const auto below = [&](int node, int above) {
            for (int p = node; p >= 0; p = d.nodes[static_cast<std::size_t>(p)].parent)
                if (p == above) return true;
            return false;
        };
        // An accepted bone must exist, lie at or below the last accepted one, and have the aim
        // bone at or below it. `aim_goal` and `turn_upper_body` add up turns along the list and
        // rely on that order.
        if (n < 0 || (last >= 0 && !below(n, last)) || !below(rt_.aim_node, n)) {
            logf("skinned model '{}': aim bone '{}' skipped: {}", model, b.bone,
                 n < 0 ? "no such bone" : "not on the chain to the aim bone");
            continue;
        }
        rt_.aim_nodes.push_back(n);
        rt_.aim_weights.push_back(std::max(b.weight, 0.f));
        last = n;
    }
    // The shares make the whole turn.
    float sum = 0;
    for (const float w : rt_.aim_weights) sum += w;
    // The default 0.4 and 0.6 stay as they are; if only the 0.4 bone is accepted, it gets 1 and
    // makes the whole turn. If all weights are 0 the turn is shared equally.
    for (float& w : rt_.aim_weights) w = sum > 0 ? w / sum : 1.f / static_cast<float>(rt_.aim_weights.size());
    // The aim bone points forward in the rest pose: that is its aim, in its own frame.
    const glm::mat3 rest = glm::mat3(d.node_to_model(rt_.aim_node));
    // Takes the model's +Z into the aim bone's frame. Normalized because a scale in the rest
    // matrix would change its length.
    rt_.aim_axis = glm::normalize(glm::inverse(rest) * Vec3(0.f, 0.f, 1.f));
}

void SkinnedPose::aim_at(const Vec3& world_point) {
    rt_.aim_on = true;
    rt_.aim_target = world_point;
}

void SkinnedPose::stop_aiming() { rt_.aim_on = false; }

Vec3 SkinnedPose::aim_origin() const {
    // Without an aim bone the object's own position stands in, and its forward in `aim_direction`,
    // so callers need no special case.
    if (rt_.aim_node < 0) return transform().position();
    return Vec3(transform().local_to_world() * rt_.model_of[static_cast<std::size_t>(rt_.aim_node)][3]);
}

Vec3 SkinnedPose::aim_direction() const {
    if (rt_.aim_node < 0) return transform().forward();
    const glm::mat4 m = transform().local_to_world() * rt_.model_of[static_cast<std::size_t>(rt_.aim_node)];
    return glm::normalize(glm::mat3(m) * rt_.aim_axis);
}

namespace {

// A yaw (about up, to the right) after a pitch (about the right axis, up), in the model's frame.
Quat aim_turn_of(float yaw, float pitch) {
    // A positive angle about +X would tip +Z downwards, so the pitch is negated to make positive
    // mean up.
    return glm::angleAxis(yaw, Vec3(0.f, 1.f, 0.f)) * glm::angleAxis(-pitch, Vec3(1.f, 0.f, 0.f));
}

Quat rotation_of(const glm::mat4& m) {
    // Each axis is normalized first, because a quaternion can only be read from a matrix without
    // scale.
    return glm::normalize(glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])),
                                                   glm::normalize(Vec3(m[2])))));
}

// Zero along +Z and growing towards +X, matching `aim_turn_of`.
float yaw_of(const Vec3& v) { return std::atan2(v.x, v.z); }
float pitch_of(const Vec3& v) { return std::atan2(v.y, std::hypot(v.x, v.z)); }

}  // namespace

// The turn (radians) that brings the aim bone, as the clips posed it, onto the target: the chain's
// turns are rigid moves about each bone's head, so the muzzle's place and way after a trial turn
// are worked out without posing, and a few corrections settle it (the muzzle sits off the spine).
void SkinnedPose::aim_goal(const glm::mat4& world_to_model, float& yaw, float& pitch) const {
    const Vec3 target = Vec3(world_to_model * Vec4(rt_.aim_target, 1.f));
    const glm::mat4& m = rt_.model_of[static_cast<std::size_t>(rt_.aim_node)];
    const Vec3 p0 = Vec3(m[3]);
    const Vec3 f0 = glm::normalize(glm::mat3(m) * rt_.aim_axis);
    yaw = pitch = 0;
    for (int iteration = 0; iteration < 4; ++iteration) {
        // q and t describe the move made by the chain so far: a point x goes to q × x + t.
        Quat q(1.f, 0.f, 0.f, 0.f);
        Vec3 t(0.f);
        for (std::size_t i = 0; i < rt_.aim_nodes.size(); ++i) {
            // The bone's head has itself been carried along by the turns below it in the chain, so
            // the pivot is its moved place, not the one in `model_of`.
            const Vec3 pivot = q * Vec3(rt_.model_of[static_cast<std::size_t>(rt_.aim_nodes[i])][3]) + t;
            const Quat d = aim_turn_of(yaw * rt_.aim_weights[i], pitch * rt_.aim_weights[i]);
            q = d * q;
            t = pivot + d * (t - pivot);
        }
        const Vec3 p = q * p0 + t, f = q * f0;
        const Vec3 to = target - p;
        // Within half a unit of the aim bone the direction swings wildly, so the angles found so
        // far are kept; on the first pass those are 0.
        if (glm::dot(to, to) < 0.25f) return;  // too near to aim at
        float dy = yaw_of(to) - yaw_of(f);
        // Takes the short way round: a difference of 6.0 radians becomes about -0.28.
        dy = std::remainder(dy, 2.f * kPi);
        yaw += dy;
        pitch += pitch_of(to) - pitch_of(f);
    }
}

// Needs `model_of` as just composed from the clips. Returns whether it changed the pose, so that
// the caller composes again only when needed.
bool SkinnedPose::turn_upper_body(float dt) {
    if (rt_.aim_nodes.empty()) return false;
    float goal_yaw = 0, goal_pitch = 0;
    if (rt_.aim_on) {
        aim_goal(glm::inverse(transform().local_to_world()), goal_yaw, goal_pitch);
        goal_yaw = std::clamp(goal_yaw, -aimYawLimit * kDeg2Rad, aimYawLimit * kDeg2Rad);
        goal_pitch = std::clamp(goal_pitch, -aimPitchLimit * kDeg2Rad, aimPitchLimit * kDeg2Rad);
    }
    const float k = aimTime > 0 ? 1.f - std::exp(-dt / aimTime) : 1.f;
    // When not aiming the goal is 0, so the same easing brings the body back.
    rt_.yaw += (goal_yaw - rt_.yaw) * k;
    rt_.pitch += (goal_pitch - rt_.pitch) * k;
    if (!rt_.aim_on && std::abs(rt_.yaw) < 1e-4f && std::abs(rt_.pitch) < 1e-4f) {
        rt_.yaw = rt_.pitch = 0;
        return false;
    }
    // Each bone's share as a turn in the model's frame, taken into its local rotation under the
    // parent as the bones before it already turned it.
    const ModelData& d = rt_.shared->data;
    Quat q(1.f, 0.f, 0.f, 0.f);
    for (std::size_t i = 0; i < rt_.aim_nodes.size(); ++i) {
        const auto n = static_cast<std::size_t>(rt_.aim_nodes[i]);
        const int parent = d.nodes[n].parent;
        const Quat up = parent >= 0 ? rotation_of(rt_.model_of[static_cast<std::size_t>(parent)]) : Quat(1.f, 0.f, 0.f, 0.f);
        const Quat turn = aim_turn_of(rt_.yaw * rt_.aim_weights[i], rt_.pitch * rt_.aim_weights[i]);
        // The parent's turned rotation is q × up, and the bone should end at turn × q × up × r in
        // the model's frame; dividing the first out of the second gives this local rotation. `up`
        // must come from the matrices before the turn, since q already holds what the earlier
        // bones added.
        rt_.pose[n].r = glm::normalize(glm::inverse(up) * glm::inverse(q) * turn * q * up * rt_.pose[n].r);
        q = turn * q;
    }
    return true;
}

void SkinnedPose::step(float delta_time) {
    bind();
    if (!rt_.shared) return;
    // Cleared before the early returns below, so an event is seen for one step only, even if the
    // figure is then held or disabled.
    rt_.raised.clear();
    if (rt_.held) {
        compose();
        place_attachments();
        return;
    }
    // A disabled controller stands still where it is: so does the body.
    if (rt_.controller && !rt_.controller->is_active_and_enabled()) return;
    // The controller's speed also scales the clips, fades and aiming here, so the body keeps pace
    // with its graph.
    const float speed = rt_.controller ? rt_.controller->speed : 1.f;
    const float dt = std::max(delta_time, 0.f) * speed;
    choose(dt);
    compose();
    // The matrices still show the pose before the turn; without this the skin and attachments
    // would not follow the aim.
    if (turn_upper_body(dt)) compose();
    place_attachments();
}

void SkinnedPose::place_attachments() {
    if (rt_.attached.empty()) return;
    // The same choice of frame as in `bind`, on which the offsets depend, but read anew because
    // this object may have moved under its parent.
    const glm::mat4 body = transform().parent() ? local_matrix(transform()) : glm::mat4(1.f);
    for (const Attached& a : rt_.attached) {
        const glm::mat4 m = body * rt_.model_of[static_cast<std::size_t>(a.bone)] * a.offset;
        // Only position and rotation are written; the object keeps its own scale, and any scale in
        // the bone is normalized away below.
        a.target->set_local_position(Vec3(m[3]));
        a.target->set_local_rotation(glm::normalize(glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])),
                                                                           glm::normalize(Vec3(m[1])),
                                                                           glm::normalize(Vec3(m[2]))))));
    }
}

void SkinnedPose::late_update() { step(time().delta_time()); }

}  // namespace vt
