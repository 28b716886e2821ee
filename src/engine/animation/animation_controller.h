#pragma once
// Runs an animation graph on an object: named parameters (trigger, boolean, float, integer), a
// playback speed, the current state of each layer with its normalised time, and the pose of the
// current states' clips. Stepped after every frame's updates by the animation system, with the
// frame time × speed; a disabled controller stands still where it is and keeps its parameters.
//
// Setting or reading a parameter the graph does not have (or of another type) is accepted and
// does nothing; so does everything while there is no graph.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/animation/animation_graph.h"
#include "engine/core/component.h"

namespace vt {

class AnimationSystem;

class AnimationController : public Behaviour {
public:
    std::shared_ptr<const AnimationGraph> graph;
    float speed = 1;

    // A graph is there and has been taken in (every layer starts in its default state).
    bool initialized() const { return bind(); }

    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    void set_bool(std::string_view name, bool value);
    void set_float(std::string_view name, float value);
    // Moves the parameter towards `value` by one smoothing step of `delta_time` seconds that would
    // reach it in about `damp_time` (critically damped, never overshooting).
    void set_float(std::string_view name, float value, float damp_time, float delta_time);
    void set_integer(std::string_view name, int value);
    bool get_bool(std::string_view name) const;  // also whether a trigger is set
    float get_float(std::string_view name) const;
    int get_integer(std::string_view name) const;

    int layer_count() const;
    // The current state of a layer. A layer the graph does not have gives a log line and 0 / "".
    float normalized_time(int layer = 0) const;
    std::string_view state_name(int layer = 0) const;
    float state_length(int layer = 0) const;
    bool is_in_state(std::string_view name, int layer = 0) const { return state_name(layer) == name; }
    // Jumps to a state by name at a normalised time (unknown state: a log line).
    void play(std::string_view state, int layer = 0, float normalized_time = 0);

    // One step of `delta_time` seconds (before speed). The animation system calls it.
    void step(float delta_time);

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(AnimationController, (), (graph, speed, set_trigger, reset_trigger), (), ())

private:
    friend class AnimationSystem;
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of damped floats
    };
    struct BoundCondition {
        int param;
        ConditionMode mode;
        float threshold;
    };
    struct BoundTransition {
        const AnimationTransition* def;
        int first_condition;
        int condition_count;
    };
    struct LayerRun {
        int state = -1;
        double time = 0;  // seconds in the state (scaled by speeds)
        bool fresh = true;
        std::vector<BoundTransition> transitions;  // from any state first, then the others
    };
    // The taken-in graph and the running state; a copy of the component starts afresh.
    struct Runtime {
        const AnimationGraph* bound = nullptr;
        std::shared_ptr<const AnimationGraph> keep;
        std::vector<Param> params;
        std::vector<BoundCondition> conditions;
        std::vector<LayerRun> layers;
        AnimationSystem* system = nullptr;
        int slot = -1;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };

    bool bind() const;
    std::string owner_name() const;
    Param* param(std::string_view name, ParameterType type);
    const Param* param(std::string_view name, ParameterType type) const;
    const LayerRun* layer_run(int layer) const;
    bool holds(const BoundTransition& t, const LayerRun& run) const;
    void enter(LayerRun& run, int state, double time) const;

    mutable Runtime rt_;
};

}  // namespace vt
