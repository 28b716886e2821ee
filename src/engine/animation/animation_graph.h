#pragma once
// What an animation controller runs, as plain data (scene files fill it): named parameters and
// one or more layers, each a set of states (a clip each) with transitions between them.
//
// A transition fires when all its conditions hold and, with an exit time, once the current
// state's normalised time (time in the state ÷ its clip's length; 1 is one full play) has reached
// it. Transitions from any state are looked at first, then those of the current state, each in
// the order given; the first that holds fires, at most one per layer and step. Triggers that a
// firing transition tests are used up. The new state starts at time 0, or, after an exit time,
// with the time by which the step went past it.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/animation/animation_clip.h"

namespace vt {

enum class ParameterType { trigger, boolean, floating, integer };
BOOST_DESCRIBE_ENUM(ParameterType, trigger, boolean, floating, integer)

struct AnimationParameter {
    std::string name;
    ParameterType type = ParameterType::trigger;
    float default_value = 0;  // booleans: non-zero is true
};
BOOST_DESCRIBE_STRUCT(AnimationParameter, (), (name, type, default_value))

enum class ConditionMode {
    is_set,     // trigger set, boolean true, number not 0
    is_clear,   // the opposite
    greater,    // number above the threshold
    less,       // number below the threshold
    equals,     // number equal to the threshold
    not_equal,
};
BOOST_DESCRIBE_ENUM(ConditionMode, is_set, is_clear, greater, less, equals, not_equal)

struct TransitionCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::is_set;
    float threshold = 0;
};
BOOST_DESCRIBE_STRUCT(TransitionCondition, (), (parameter, mode, threshold))

struct AnimationTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;  // state index in the layer, or kAnyState
    int to = 0;
    std::vector<TransitionCondition> conditions;
    bool has_exit_time = false;
    float exit_time = 1;  // normalised time of `from`
    bool can_restart = false;  // a transition from any state may lead into the current state
};
BOOST_DESCRIBE_STRUCT(AnimationTransition, (), (from, to, conditions, has_exit_time, exit_time, can_restart))

struct AnimationState {
    std::string name;
    AnimationClip clip;  // its length and loop are the state's
    float speed = 1;
};
BOOST_DESCRIBE_STRUCT(AnimationState, (), (name, clip, speed))

struct AnimationLayer {
    std::string name;
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;
    int default_state = 0;
};
BOOST_DESCRIBE_STRUCT(AnimationLayer, (), (name, states, transitions, default_state))

struct AnimationGraph {
    std::vector<AnimationParameter> parameters;
    std::vector<AnimationLayer> layers;

    // Index of a parameter or state by name, -1 when there is none.
    int parameter_index(std::string_view name) const;
    static int state_index(const AnimationLayer& layer, std::string_view name);
};
BOOST_DESCRIBE_STRUCT(AnimationGraph, (), (parameters, layers))

}  // namespace vt
