#pragma once
// A list of the components of one kind that are enabled on active objects (cameras, renderers,
// lights, particle systems), kept in the order they were enabled. Joining and leaving cost a
// constant: each member knows its slot, a member that leaves leaves a hole, and the holes are
// closed (in one pass, order kept) the next time the list is read, or before the list would grow
// its storage, so a list that nobody reads stays as large as its members.
#include <cstddef>
#include <vector>

namespace vt {

// A member's place in its list; -1 while it is not in one. A copied component is not in the
// list its original is in, so copies start outside.
struct RenderSlot {
    int index = -1;
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
};

template <class T>
class RenderList {
public:
    explicit RenderList(std::size_t reserve) { items_.reserve(reserve); }

    void add(T& item, RenderSlot& slot) {
        if (slot.index >= 0) return;
        if (holes_ && !visiting_ && items_.size() == items_.capacity()) close_holes();
        slot.index = static_cast<int>(items_.size());
        items_.push_back(&item);
    }
    void remove(RenderSlot& slot) {
        if (slot.index < 0) return;
        items_[static_cast<std::size_t>(slot.index)] = nullptr;
        slot.index = -1;
        holes_ = true;
    }

    // The members in the order they joined.
    const std::vector<T*>& items() const {
        if (holes_ && !visiting_) close_holes();
        return items_;
    }

    // Visits the members, including those that join during the visit; members that leave during
    // it are skipped.
    template <class F>
    void each(F&& f) const {
        visiting_ = true;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (T* t = items_[i]) f(*t);
        visiting_ = false;
    }

private:
    void close_holes() const {
        std::size_t w = 0;
        for (T* t : items_)
            if (t) {
                slot_of(*t).index = static_cast<int>(w);
                items_[w++] = t;
            }
        items_.resize(w);
        holes_ = false;
    }
    // Each member type keeps its slot in a member named render_slot_ (RenderSystem is its friend).
    static RenderSlot& slot_of(T& t) { return t.render_slot_; }

    mutable std::vector<T*> items_;
    mutable bool holes_ = false;
    mutable bool visiting_ = false;  // no closing of holes while each() walks the slots
};

}  // namespace vt
