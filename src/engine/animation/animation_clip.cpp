/*
 * Poses a transform hierarchy from keyframe curves and sends the messages a clip holds. Posing
 * wraps or clamps the playback time into the clip, but events need the unwrapped times before and
 * after a step, so callers keep a running time.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vt {

// With length 2, a looping clip maps 5 to 1 and -0.5 to 1.5; a clip without positive length stays
// at 0.
float AnimationClip::local_time(double playback_time) const {
    if (!(length > 0)) return 0;
    if (loop) {
        const double t = std::fmod(playback_time, static_cast<double>(length));
        return static_cast<float>(t < 0 ? t + length : t);
    }
    return static_cast<float>(std::clamp(playback_time, 0.0, static_cast<double>(length)));
}

Vec3 AnimationClip::evaluate(const AnimationCurve& curve, float time) {
    const auto& k = curve.keys;
    if (k.empty()) return Vec3(0.0f);
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    // The checks above guarantee a key on either side. Between keys at 1 and 3, time 1.5 gives f =
    // 0.25.
    auto next = std::upper_bound(k.begin(), k.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    const float f = span > 0 ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

void AnimationClip::apply(Transform& root, double playback_time) const {
    if (curves.empty()) return;
    const float t = local_time(playback_time);
    for (const AnimationCurve& c : curves) {
        if (c.keys.empty()) continue;
        Transform* target = c.path.empty() ? &root : root.find(c.path);
        // A path that finds nothing skips its curve; the others still apply.
        if (!target) continue;
        const Vec3 v = evaluate(c, t);
        switch (c.property) {
            case AnimatedProperty::local_position: target->set_local_position(v); break;
            case AnimatedProperty::local_euler_angles: target->set_local_euler_angles(v); break;
            case AnimatedProperty::local_scale: target->set_local_scale(v); break;
        }
    }
}

void AnimationClip::fire_events(GameObject& target, double from, double to, bool include_from) const {
    if (events.empty() || to < from || !(length > 0)) return;
    const double len = length;
    for (const AnimationEvent& e : events) {
        if (!loop) {
            const double at = e.time;
            if ((at > from || (include_from && at == from)) && at <= to) target.send_message(e.operation, e.argument);
            continue;
        }
        // Every repeat of the event between the two playback times, at most a few per step.
        double k = std::ceil((from - e.time) / len);
        // Steps past a repeat exactly at from when that end is excluded, so adjoining steps do not
        // send it twice.
        if (e.time + k * len < from || (!include_from && e.time + k * len <= from)) k += 1;
        for (int n = 0; n < 4 && e.time + k * len <= to; ++n, k += 1) target.send_message(e.operation, e.argument);
    }
}

}  // namespace vt
