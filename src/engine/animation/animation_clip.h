#pragma once
// A clip: a length, whether it loops, key-framed curves that move, turn or scale the animated
// object or one of its descendants, and events that call an operation on the animated object
// when playback passes their time. A clip may have no curves at all and only give a state its
// length.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/math.h"
#include "engine/core/value.h"

namespace vt {

class GameObject;
class Transform;

enum class AnimatedProperty { local_position, local_euler_angles, local_scale };
BOOST_DESCRIBE_ENUM(AnimatedProperty, local_position, local_euler_angles, local_scale)

struct Keyframe {
    float time = 0;  // seconds
    Vec3 value{0.0f};
};
BOOST_DESCRIBE_STRUCT(Keyframe, (), (time, value))

struct AnimationCurve {
    std::string path;  // child path from the animated object ("a/b"); empty: the object itself
    AnimatedProperty property = AnimatedProperty::local_position;
    std::vector<Keyframe> keys;  // in time order; values in between are interpolated linearly
};
BOOST_DESCRIBE_STRUCT(AnimationCurve, (), (path, property, keys))

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string operation;
    Value argument;
};
BOOST_DESCRIBE_STRUCT(AnimationEvent, (), (time, operation, argument))

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds, above 0
    bool loop = true;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    // Time into the clip of a playback time: wrapped for a loop, held at the ends otherwise.
    float local_time(double playback_time) const;
    // The curve's value at a time into the clip.
    static Vec3 evaluate(const AnimationCurve& curve, float time);
    // Sets every curve's property on `root` (or its descendant) at the given playback time.
    // Missing descendants are skipped.
    void apply(Transform& root, double playback_time) const;
    // Sends every event whose time playback passes going from `from` to `to` (playback times,
    // not wrapped; `from` itself counts when `include_from`) to `target` as a message.
    void fire_events(GameObject& target, double from, double to, bool include_from) const;
};
BOOST_DESCRIBE_STRUCT(AnimationClip, (), (name, length, loop, curves, events))

}  // namespace vt
