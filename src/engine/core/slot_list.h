#pragma once
// Unordered lists of pointers whose elements remember their own place ("slot") in the list, so
// that removal is constant time: the last element moves into the freed place and its slot is
// corrected. `slot_of(element)` gives a reference to the element's slot field.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/assert.h"

namespace vt {

template <class T>
void swap_remove_at(std::vector<T>& list, std::size_t slot) {
    VT_ASSERT(slot < list.size(), "slot past the end of its list");
    if (slot + 1 != list.size()) list[slot] = std::move(list.back());
    list.pop_back();
}

// Takes `element` out of `list` and returns the slot it had. The element's own slot is left as it
// was; the caller marks it absent if it has such a mark.
template <class T, class SlotOf>
std::size_t swap_remove(std::vector<T*>& list, T& element, SlotOf&& slot_of) {
    using Slot = std::remove_reference_t<decltype(slot_of(element))>;
    const auto slot = static_cast<std::size_t>(slot_of(element));
    VT_ASSERT(slot < list.size() && list[slot] == &element, "element's slot out of step with its list");
    T* moved = list.back();
    list[slot] = moved;
    slot_of(*moved) = static_cast<Slot>(slot);
    list.pop_back();
    return slot;
}

}  // namespace vt
