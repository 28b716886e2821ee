/*
 * Finds parameters and states by name with a linear search; of two entries with the same name the
 * first is found.
 */
#include "engine/animation/animation_graph.h"

namespace vt {

int AnimationGraph::parameter_index(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimationGraph::state_index(const AnimationLayer& layer, std::string_view name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace vt
