/*
 * Runs one object's animation graph. bind() turns the names and indices of the graph into a
 * checked runtime form, and step() then takes each layer in turn: it advances the time, fires
 * events, looks for a transition and poses the object. The setters, the getters and step() go
 * through bind(), so a newly assigned graph is taken in on first use, even by a const getter,
 * since rt_ is mutable. Parameters are shared by all layers, while each layer has its own state
 * and time. Enabling and disabling only joins or leaves the animation system, so the running state
 * survives.
 */
#include "engine/animation/animation_controller.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(AnimationController, "AnimationController");

// Returns at once while the same graph is assigned. Sameness is judged by address: rt_.keep holds
// the bound graph, so a new graph cannot turn up at its address, and the transition pointers taken
// below stay valid. Another graph discards all parameter values and layer states; a null graph
// leaves them empty and gives false.
bool AnimationController::bind() const {
    if (rt_.bound == graph.get()) return rt_.bound != nullptr;
    rt_.bound = graph.get();
    rt_.keep = graph;
    rt_.params.clear();
    rt_.conditions.clear();
    rt_.layers.clear();
    if (!graph) return false;
    const AnimationGraph& g = *graph;
    const std::string owner = owner_name();

    for (const AnimationParameter& p : g.parameters) {
        // All three forms are filled whatever the type: a default of 2.7 gives f 2.7, i 2 and b
        // true. A trigger starts clear even with a non-zero default. The order is that of
        // g.parameters, so one index serves both lists.
        Param v;
        v.f = p.default_value;
        v.i = static_cast<int>(p.default_value);
        v.b = p.type != ParameterType::trigger && p.default_value != 0;
        rt_.params.push_back(v);
    }
    rt_.layers.resize(g.layers.size());
    for (size_t l = 0; l < g.layers.size(); ++l) {
        const AnimationLayer& layer = g.layers[l];
        LayerRun& run = rt_.layers[l];
        const int n = static_cast<int>(layer.states.size());
        // run.state stays -1 here, by which step() and layer_run() know a layer with nothing to
        // play.
        if (n == 0) {
            logf("'{}': animation layer '{}' has no states; it stands still", owner, layer.name);
            continue;
        }
        for (const AnimationState& s : layer.states)
            if (!(s.clip.length > 0))
                logf("'{}': animation state '{}' has length {}; its normalised time stays 0", owner, s.name,
                     s.clip.length);
        int start = layer.default_state;
        if (start < 0 || start >= n) {
            logf("'{}': animation layer '{}' starts in state {}, which it does not have; it starts in state 0", owner,
                 layer.name, start);
            start = 0;
        }
        enter(run, start, 0);
        // Transitions from any state first, each group in the order given.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t t = 0; t < layer.transitions.size(); ++t) {
                const AnimationTransition& tr = layer.transitions[t];
                if ((tr.from == AnimationTransition::kAnyState) != (pass == 0)) continue;
                // step() uses the target as an index without checking it again, so a transition
                // with a state out of range must not get into run.transitions.
                if ((tr.from != AnimationTransition::kAnyState && (tr.from < 0 || tr.from >= n)) || tr.to < 0 ||
                    tr.to >= n) {
                    logf("'{}': animation transition {} of layer '{}' links states {} and {}, which the layer "
                         "does not have; it is left out",
                         owner, t, layer.name, tr.from, tr.to);
                    continue;
                }
                // The conditions of all layers lie in one list; a transition keeps its start and
                // count. With 5 stored, the next transition starts at 5. If its second condition
                // names an unknown parameter, the list is cut back to 5 and the whole transition
                // dropped, as it would otherwise fire on fewer conditions than it was given.
                BoundTransition b{&tr, static_cast<int>(rt_.conditions.size()), 0};
                bool ok = true;
                for (const TransitionCondition& c : tr.conditions) {
                    const int p = g.parameter_index(c.parameter);
                    if (p < 0) {
                        logf("'{}': animation transition {} of layer '{}' tests '{}', which is not a parameter; "
                             "it is left out",
                             owner, t, layer.name, c.parameter);
                        ok = false;
                        break;
                    }
                    rt_.conditions.push_back(BoundCondition{p, c.mode, c.threshold});
                    ++b.condition_count;
                }
                if (ok)
                    run.transitions.push_back(b);
                else
                    rt_.conditions.resize(static_cast<size_t>(b.first_condition));
            }
    }
    return true;
}

// A setter can bind the graph before the component is awakened, so log lines need a name that does
// not ask for the game object.
std::string AnimationController::owner_name() const { return awakened() ? game_object().name() : std::string("?"); }

// Sets `fresh` so that the next step() also fires events lying exactly at `time`, which would
// otherwise count as already passed. The transition list covers the whole layer and stays as it
// is.
void AnimationController::enter(LayerRun& run, int state, double time) const {
    run.state = state;
    run.time = time;
    run.fresh = true;
}

// bind() comes first because it may rebuild rt_.params, and an index found in the graph fits that
// list only afterwards. The pointer lasts until another graph is bound. A wrong type gives null
// just as an unknown name does.
AnimationController::Param* AnimationController::param(std::string_view name, ParameterType type) {
    if (!bind()) return nullptr;
    const int i = graph->parameter_index(name);
    if (i < 0 || graph->parameters[static_cast<size_t>(i)].type != type) return nullptr;
    return &rt_.params[static_cast<size_t>(i)];
}

const AnimationController::Param* AnimationController::param(std::string_view name, ParameterType type) const {
    return const_cast<AnimationController*>(this)->param(name, type);
}

// A trigger stays set from step to step until a firing transition that tests it, reset_trigger()
// or another graph clears it.
void AnimationController::set_trigger(std::string_view name) {
    if (Param* p = param(name, ParameterType::trigger)) p->b = true;
}

void AnimationController::reset_trigger(std::string_view name) {
    if (Param* p = param(name, ParameterType::trigger)) p->b = false;
}

void AnimationController::set_bool(std::string_view name, bool value) {
    if (Param* p = param(name, ParameterType::boolean)) p->b = value;
}

void AnimationController::set_float(std::string_view name, float value) {
    if (Param* p = param(name, ParameterType::floating)) {
        p->f = value;
        // Forgets the damping speed, so that a later damped call starts from rest.
        p->velocity = 0;
    }
}

void AnimationController::set_float(std::string_view name, float value, float damp_time, float delta_time) {
    Param* p = param(name, ParameterType::floating);
    if (!p) return;
    // Written as a negation so that NaN lands here too and the value jumps straight to its target.
    if (!(damp_time > 0)) {
        p->f = value;
        p->velocity = 0;
        return;
    }
    // smooth_damp updates the velocity kept with the parameter, which joins repeated calls into
    // one continuous motion.
    p->f = smooth_damp(p->f, value, p->velocity, damp_time, delta_time);
}

void AnimationController::set_integer(std::string_view name, int value) {
    if (Param* p = param(name, ParameterType::integer)) p->i = value;
}

bool AnimationController::get_bool(std::string_view name) const {
    if (const Param* p = param(name, ParameterType::boolean)) return p->b;
    if (const Param* p = param(name, ParameterType::trigger)) return p->b;
    return false;
}

float AnimationController::get_float(std::string_view name) const {
    const Param* p = param(name, ParameterType::floating);
    return p ? p->f : 0.0f;
}

int AnimationController::get_integer(std::string_view name) const {
    const Param* p = param(name, ParameterType::integer);
    return p ? p->i : 0;
}

int AnimationController::layer_count() const { return bind() ? static_cast<int>(rt_.layers.size()) : 0; }

// Null means no graph, an index out of range (logged) or a layer without states. A non-null result
// has a valid state, which the callers use as an index unchecked.
const AnimationController::LayerRun* AnimationController::layer_run(int layer) const {
    if (!bind()) return nullptr;
    if (layer < 0 || layer >= static_cast<int>(rt_.layers.size())) {
        logf("'{}': the animation graph has no layer {}", owner_name(), layer);
        return nullptr;
    }
    const LayerRun& r = rt_.layers[static_cast<size_t>(layer)];
    return r.state >= 0 ? &r : nullptr;
}

// Not wrapped for loops: 3 s in a state whose clip lasts 2 s give 1.5.
float AnimationController::normalized_time(int layer) const {
    const LayerRun* r = layer_run(layer);
    if (!r) return 0;
    const float len = graph->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(r->state)].clip.length;
    return len > 0 ? static_cast<float>(r->time / len) : 0.0f;
}

// The view points into the graph's own string, so it must not outlive the graph.
std::string_view AnimationController::state_name(int layer) const {
    const LayerRun* r = layer_run(layer);
    if (!r) return {};
    return graph->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(r->state)].name;
}

float AnimationController::state_length(int layer) const {
    const LayerRun* r = layer_run(layer);
    if (!r) return 0;
    return graph->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(r->state)].clip.length;
}

// layer_run() has to come first, as it binds the graph and checks the index used below. Naming the
// current state restarts it. A normalised time of 0.5 in a 4 s clip starts at 2 s.
void AnimationController::play(std::string_view state, int layer, float normalized_time) {
    if (!layer_run(layer)) return;
    const AnimationLayer& l = graph->layers[static_cast<size_t>(layer)];
    const int s = AnimationGraph::state_index(l, state);
    if (s < 0) {
        logf("'{}': animation layer '{}' has no state '{}'", owner_name(), l.name, state);
        return;
    }
    const float len = l.states[static_cast<size_t>(s)].clip.length;
    enter(rt_.layers[static_cast<size_t>(layer)], s, len > 0 ? static_cast<double>(normalized_time) * len : 0.0);
}

// Every value is compared as a float, so a true boolean is 1 and passes `greater` with a threshold
// of 0.5. A transition without conditions depends on the state checks at the end alone.
bool AnimationController::holds(const BoundTransition& t, const LayerRun& run) const {
    for (int c = 0; c < t.condition_count; ++c) {
        const BoundCondition& bc = rt_.conditions[static_cast<size_t>(t.first_condition + c)];
        const Param& p = rt_.params[static_cast<size_t>(bc.param)];
        const ParameterType type = graph->parameters[static_cast<size_t>(bc.param)].type;
        const bool flag = type == ParameterType::trigger || type == ParameterType::boolean;
        const float v = flag ? (p.b ? 1.0f : 0.0f) : type == ParameterType::integer ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (bc.mode) {
            case ConditionMode::is_set: ok = v != 0; break;
            case ConditionMode::is_clear: ok = v == 0; break;
            case ConditionMode::greater: ok = v > bc.threshold; break;
            case ConditionMode::less: ok = v < bc.threshold; break;
            case ConditionMode::equals: ok = v == bc.threshold; break;
            case ConditionMode::not_equal: ok = v != bc.threshold; break;
        }
        if (!ok) return false;
    }
    const AnimationTransition& d = *t.def;
    // Without this, a transition from any state whose boolean stays true could enter its target
    // again at each step and keep it at its start.
    if (d.from == AnimationTransition::kAnyState && d.to == run.state && !d.can_restart) return false;
    if (d.from != AnimationTransition::kAnyState && d.from != run.state) return false;
    return true;
}

void AnimationController::step(float delta_time) {
    if (!bind()) return;
    const float rate = std::isfinite(speed) ? speed : 0.0f;
    GameObject& obj = game_object();
    for (size_t l = 0; l < rt_.layers.size(); ++l) {
        LayerRun& run = rt_.layers[l];
        if (run.state < 0) continue;
        const AnimationLayer& layer = graph->layers[l];
        const AnimationState* st = &layer.states[static_cast<size_t>(run.state)];
        const double before = run.time;
        // With a frame of 0.1 s, a controller speed of 2 and a state speed of 1.5, the time grows
        // by 0.3 s. Negative speeds run backwards and stop at 0.
        run.time = std::max(0.0, run.time + static_cast<double>(delta_time) * rate * st->speed);
        st->clip.fire_events(obj, before, run.time, run.fresh);
        run.fresh = false;
        if (rt_.bound != graph.get()) return;  // an event gave this controller another graph

        const float len = st->clip.length;
        const double norm = len > 0 ? run.time / len : 0.0;
        for (const BoundTransition& t : run.transitions) {
            const AnimationTransition& d = *t.def;
            // norm is not wrapped, so an exit time of 0.9 stays reached in later rounds of a loop.
            if (d.has_exit_time && norm < d.exit_time) continue;
            if (!holds(t, run)) continue;
            // Clearing happens before the next layer is stepped, so when two layers test the same
            // trigger, the earlier one uses it up.
            for (int c = 0; c < t.condition_count; ++c) {
                const BoundCondition& bc = rt_.conditions[static_cast<size_t>(t.first_condition + c)];
                if (graph->parameters[static_cast<size_t>(bc.param)].type == ParameterType::trigger)
                    rt_.params[static_cast<size_t>(bc.param)].b = false;
            }
            // With an exit time of 0.9 and a 2 s clip, a step that ends at 1.9 s has norm 0.95,
            // and the new state starts at 0.1 s.
            enter(run, d.to, d.has_exit_time ? (norm - d.exit_time) * len : 0.0);
            // Makes the pose below come from the state just entered; its events wait for the next
            // step.
            st = &layer.states[static_cast<size_t>(run.state)];
            break;
        }
        // Layers are applied in order, so where two of them animate the same property the later
        // one wins.
        st->clip.apply(transform(), run.time);
    }
}

void AnimationController::on_enable() { AnimationSystem::ensure().add(*this); }

void AnimationController::on_disable() {
    // The pointer is null when the animation system was destroyed before this component.
    if (rt_.system) rt_.system->remove(*this);
}

}  // namespace vt
