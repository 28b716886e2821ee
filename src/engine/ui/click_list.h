#pragma once
// The calls a button makes when it is clicked, in order. Code adds its own calls; scene data binds
// designer calls (a target, an operation, at most one argument) into the same list. The bound
// calls (bound(), an event list) run first, then the calls added from code. Calls that hold on to
// objects or components should capture a vt::Ref, so that a call outliving its target finds it
// absent instead of dangling.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/reflect/scene_event.h"

namespace vt {

class ClickList {
public:
    using Call = std::function<void()>;

    void add(Call call);
    // Both the calls from code and the bound calls.
    void clear() {
        calls_.clear();
        bound_.clear();
    }
    std::size_t size() const { return calls_.size() + bound_.size(); }
    bool empty() const { return size() == 0; }

    // The designer calls; copies of the list carry them (see SceneEvent).
    SceneEvent& bound() { return bound_; }
    const SceneEvent& bound() const { return bound_; }

    // Runs every call in order. The calls from code as they were at the start run to the end, even
    // when a call adds to the list or clears it (those changes count from the next invoke).
    void invoke();

private:
    std::vector<Call> calls_;
    SceneEvent bound_;
};

}  // namespace vt
