#pragma once
// The calls a button makes when it is clicked, in order. Code adds its own calls; scene data binds
// designer calls (a target, an operation, at most one argument) into the same list. Calls that
// hold on to objects or components should capture a vt::Ref, so that a call outliving its target
// finds it absent instead of dangling.
#include <cstddef>
#include <functional>
#include <vector>

namespace vt {

class ClickList {
public:
    using Call = std::function<void()>;

    void add(Call call);
    void clear() { calls_.clear(); }
    std::size_t size() const { return calls_.size(); }
    bool empty() const { return calls_.empty(); }

    // Runs every call in order. The list as it was at the start runs to the end, even when a call
    // adds to it or clears it (those changes count from the next invoke).
    void invoke() const;

private:
    std::vector<Call> calls_;
};

}  // namespace vt
