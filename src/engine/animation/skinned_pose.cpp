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

struct SkinnedPose::Shared {
    ModelData data;
    std::vector<int> order;   // parents before children
        int skin = -1;
};

namespace {

// Models read once per process by name; a model that cannot be read is remembered as missing.
std::shared_ptr<const SkinnedPose::Shared> shared_model(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const SkinnedPose::Shared>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<SkinnedPose::Shared> out;
    std::filesystem::path file = find_content_dir() / "models" / name;
    if (file.extension() != ".glb" && file.extension() != ".gltf") file += ".glb";
    std::string error;
    if (auto data = load_model(file, error)) {
        out = std::make_shared<SkinnedPose::Shared>();
        out->data = std::move(*data);
        std::vector<int> stack(out->data.roots.rbegin(), out->data.roots.rend());
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            out->order.push_back(n);
            const auto& ch = out->data.nodes[static_cast<std::size_t>(n)].children;
            stack.insert(stack.end(), ch.rbegin(), ch.rend());
        }
        out->skin = out->data.skins.empty() ? -1 : 0;
    } else {
        logf("skinned model '{}' cannot be read: {}", name, error);
    }
    cache.emplace(name, out);
    return out;
}

Vec3 lerp3(const Vec4& a, const Vec4& b, float k) { return Vec3(glm::mix(a, b, k)); }

glm::mat4 local_matrix(const Transform& t) {
    return glm::translate(glm::mat4(1.f), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
           glm::scale(glm::mat4(1.f), t.local_scale());
}

Quat quat_of(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

}  // namespace

bool SkinnedPose::ready() {
    bind();
    return rt_.shared != nullptr;
}

int SkinnedPose::find_bone(std::string_view name) {
    return ready() ? rt_.shared->data.find_node(name) : -1;
}

const ModelData* SkinnedPose::model_data() const { return rt_.shared ? &rt_.shared->data : nullptr; }

glm::mat4 SkinnedPose::bone_to_model(int bone) const {
    if (bone < 0 || static_cast<std::size_t>(bone) >= rt_.model_of.size()) return glm::mat4(1.f);
    return rt_.model_of[static_cast<std::size_t>(bone)];
}

std::string_view SkinnedPose::current_clip() const {
    if (!rt_.shared) return {};
    const Play& p = rt_.moving ? rt_.walk_run : rt_.base;
    if (p.clip < 0) return {};
    return rt_.shared->data.animations[static_cast<std::size_t>(p.clip)].name;
}

int SkinnedPose::clip_index(std::string_view name) const {
    const auto& anims = rt_.shared->data.animations;
    for (std::size_t i = 0; i < anims.size(); ++i)
        if (anims[i].name == name) return static_cast<int>(i);
    return -1;
}

void SkinnedPose::bind() {
    if (rt_.tried) return;
    rt_.tried = true;
    rt_.controller = game_object().get_component<AnimationController>();
    if (model.empty()) return;
    rt_.shared = shared_model(model);
    if (!rt_.shared) return;
    const ModelData& d = rt_.shared->data;
    const std::size_t n = d.nodes.size();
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
    rt_.upper.assign(n, 0);
    if (const int ub = d.find_node(upperBone); ub >= 0)
        for (const int i : d.subtree(ub)) rt_.upper[static_cast<std::size_t>(i)] = 1;
    else
        logf("skinned model '{}' has no bone '{}'", model, upperBone);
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
        rt_.overlay_param[i] = tested ? 0 : 1;
    }
    // The rest pose, then every attachment's place in its bone's frame.
    compose();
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
        const glm::mat4 local = local_matrix(*t);
        rt_.attached.push_back({t, bone, glm::inverse(rt_.model_of[static_cast<std::size_t>(bone)]) * glm::inverse(body) * local});
    }
}

void SkinnedPose::sample(const Play& play, std::vector<Trs>& out) const {
    const ModelData& d = rt_.shared->data;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {d.nodes[i].translation, d.nodes[i].rotation, d.nodes[i].scale};
    if (play.clip < 0) return;
    const ModelAnimation& anim = d.animations[static_cast<std::size_t>(play.clip)];
    float t = static_cast<float>(play.time);
    if (anim.duration > 0) t = play.loop ? std::fmod(t, anim.duration) : std::min(t, anim.duration);
    for (const AnimationChannel& ch : anim.channels) {
        if (ch.node < 0 || static_cast<std::size_t>(ch.node) >= out.size() || ch.times.empty()) continue;
        const bool cubic = ch.interpolation == Interpolation::cubic_spline;
        const auto value = [&](std::size_t k) { return ch.values[cubic ? k * 3 + 1 : k]; };
        const auto hi = std::upper_bound(ch.times.begin(), ch.times.end(), t);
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

void SkinnedPose::choose(float dt) {
    AnimationController* c = rt_.controller;
    const bool running = c && c->initialized();
    const std::string_view state = running ? c->state_name(0) : std::string_view();
    const SkinStateClip* entry = nullptr;
    for (const SkinStateClip& s : states)
        if (s.state == state) entry = &s;
    const bool locomotion = !entry || entry->moving;
    const float speed = running ? std::max(c->get_float(speedParameter), 0.f) : 0.f;
    const bool walking = locomotion && speed > 0.15f;
    const int key = walking ? -2 : locomotion ? clip_index(idleClip) : clip_index(entry->clip);
    if (key != rt_.base_key) {
        rt_.from = rt_.pose;
        rt_.fade = fadeTime > 0 ? 1.f : 0.f;
        rt_.base_key = key;
        rt_.base = {walking ? -1 : key, 0.0, true};
        if (!locomotion && c->graph && !c->graph->layers.empty()) {
            const AnimationLayer& layer = c->graph->layers[0];
            const int si = AnimationGraph::state_index(layer, state);
            if (si >= 0) rt_.base.loop = layer.states[static_cast<std::size_t>(si)].clip.loop;
        }
    }
    rt_.moving = walking;
    if (walking) {
        const auto& anims = rt_.shared->data.animations;
        const int wi = clip_index(walkClip), ri = clip_index(runClip);
        const float lw = wi >= 0 ? std::max(anims[static_cast<std::size_t>(wi)].duration, 0.01f) : 1.f;
        const float lr = ri >= 0 ? std::max(anims[static_cast<std::size_t>(ri)].duration, 0.01f) : 1.f;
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
        rt_.base.time += dt;
        sample(rt_.base, rt_.pose);
    }
    if (rt_.fade > 0) {
        for (std::size_t i = 0; i < rt_.pose.size(); ++i) blend(rt_.pose[i], rt_.from[i], rt_.fade);
        rt_.fade = std::max(rt_.fade - dt / fadeTime, 0.f);
    }
    // Overlays, on the upper body of a moving or standing figure.
    if (running)
        for (std::size_t i = 0; i < overlays.size(); ++i)
            if (rt_.overlay_param[i] && c->get_bool(overlays[i].trigger)) {
                c->reset_trigger(overlays[i].trigger);
                rt_.overlay = static_cast<int>(i);
                rt_.overlay_time = 0;
            }
    if (rt_.overlay >= 0 && locomotion) {
        const SkinOverlay& o = overlays[static_cast<std::size_t>(rt_.overlay)];
        const int ci = clip_index(o.clip);
        const float length = ci >= 0 ? rt_.shared->data.animations[static_cast<std::size_t>(ci)].duration : 0.f;
        rt_.overlay_time += dt;
        const float t = static_cast<float>(rt_.overlay_time);
        const float out = t - length - std::max(o.hold, 0.f);
        const float weight = std::min(t / 0.08f, 1.f) * std::clamp(1.f - out / 0.2f, 0.f, 1.f);
        if (ci < 0 || weight <= 0) {
            rt_.overlay = -1;
        } else {
            sample({ci, rt_.overlay_time, false}, rt_.scratch);
            for (std::size_t i = 0; i < rt_.pose.size(); ++i)
                if (rt_.upper[i]) blend(rt_.pose[i], rt_.scratch[i], weight);
        }
    } else if (!locomotion) {
        rt_.overlay = -1;
    }
}

void SkinnedPose::compose() {
    const ModelData& d = rt_.shared->data;
    for (const int n : rt_.shared->order) {
        const auto i = static_cast<std::size_t>(n);
        const Trs& p = rt_.pose[i];
        glm::mat4 m = glm::translate(glm::mat4(1.f), p.t) * glm::mat4_cast(p.r) * glm::scale(glm::mat4(1.f), p.s);
        const int parent = d.nodes[i].parent;
        if (rt_.held && rt_.held_set[i]) rt_.model_of[i] = rt_.held_of[i];
        else rt_.model_of[i] = parent >= 0 ? rt_.model_of[static_cast<std::size_t>(parent)] * m : m;
    }
    if (rt_.shared->skin < 0) return;
    const ModelSkin& skin = d.skins[static_cast<std::size_t>(rt_.shared->skin)];
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int n = skin.joints[j];
        rt_.joints[j] = (n >= 0 && static_cast<std::size_t>(n) < rt_.model_of.size() ? rt_.model_of[static_cast<std::size_t>(n)]
                                                                                    : glm::mat4(1.f)) *
                        skin.inverse_bind[j];
    }
}

void SkinnedPose::blend(Trs& a, const Trs& b, float k) {
    a.t = glm::mix(a.t, b.t, k);
    a.r = glm::slerp(a.r, b.r, k);
    a.s = glm::mix(a.s, b.s, k);
}

void SkinnedPose::hold_bones() {
    if (!ready()) return;
    rt_.held = true;
    std::fill(rt_.held_set.begin(), rt_.held_set.end(), 0);
}

void SkinnedPose::set_bone(int bone, const glm::mat4& to_model) {
    if (!rt_.held || bone < 0 || static_cast<std::size_t>(bone) >= rt_.held_of.size()) return;
    rt_.held_of[static_cast<std::size_t>(bone)] = to_model;
    rt_.held_set[static_cast<std::size_t>(bone)] = 1;
}

void SkinnedPose::release_bones() { rt_.held = false; }

void SkinnedPose::step(float delta_time) {
    bind();
    if (!rt_.shared) return;
    if (rt_.held) {
        compose();
        place_attachments();
        return;
    }
    // A disabled controller stands still where it is: so does the body.
    if (rt_.controller && !rt_.controller->is_active_and_enabled()) return;
    const float speed = rt_.controller ? rt_.controller->speed : 1.f;
    choose(std::max(delta_time, 0.f) * speed);
    compose();
    place_attachments();
}

void SkinnedPose::place_attachments() {
    if (rt_.attached.empty()) return;
    const glm::mat4 body = transform().parent() ? local_matrix(transform()) : glm::mat4(1.f);
    for (const Attached& a : rt_.attached) {
        const glm::mat4 m = body * rt_.model_of[static_cast<std::size_t>(a.bone)] * a.offset;
        a.target->set_local_position(Vec3(m[3]));
        a.target->set_local_rotation(glm::normalize(glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])),
                                                                           glm::normalize(Vec3(m[1])),
                                                                           glm::normalize(Vec3(m[2]))))));
    }
}

void SkinnedPose::late_update() { step(time().delta_time()); }

}  // namespace vt
