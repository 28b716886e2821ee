/*
 * Drops empty functions on adding and runs the rest from a copy taken before the bound calls,
 * which may change the list.
 */
#include "engine/ui/click_list.h"

namespace vt {

void ClickList::add(Call call) {
    if (call) calls_.push_back(std::move(call));
}

void ClickList::invoke() {
    if (empty()) return;
    const std::vector<Call> snapshot = calls_;
    bound_.invoke();
    for (const Call& c : snapshot) c();
}

}  // namespace vt
