/*
 * Keeps the enabled controllers and clip players in two lists and steps them once a frame,
 * controllers first. Each component stores its system and its slot, so removal needs no search.
 * Removal leaves a null in the list, and after_update() closes the gaps once stepping is over.
 */
#include "engine/animation/animation_system.h"

#include "engine/animation/animation_controller.h"
#include "engine/animation/clip_player.h"

namespace vt {

AnimationSystem::AnimationSystem(Engine* owner) : owner_(owner ? owner : &engine()) {
    controllers_.reserve(64);
    players_.reserve(16);
}

// Components can outlive the system, and clearing the pointer keeps their on_disable() from
// calling into it.
AnimationSystem::~AnimationSystem() {
    for (auto* c : controllers_)
        if (c) c->rt_.system = nullptr;
    for (auto* p : players_)
        if (p) p->rt_.system = nullptr;
}

AnimationSystem& AnimationSystem::ensure(Engine& e) {
    if (AnimationSystem* s = e.system<AnimationSystem>()) return *s;
    return e.add_system<AnimationSystem>(&e);
}

template <class T>
void AnimationSystem::add_to(std::vector<T*>& list, T& item) {
    if (item.rt_.system == this) return;
    if (item.rt_.system) item.rt_.system->remove(item);
    item.rt_.system = this;
    item.rt_.slot = static_cast<int>(list.size());
    list.push_back(&item);
}

// Leaves a hole, so that components can be switched off while the list is being stepped.
template <class T>
void AnimationSystem::remove_from(std::vector<T*>& list, T& item, bool& holes) {
    if (item.rt_.system != this) return;
    list[static_cast<size_t>(item.rt_.slot)] = nullptr;
    item.rt_.system = nullptr;
    item.rt_.slot = -1;
    holes = true;
}

// Keeps the order and rewrites the slots: of A, null, C, C moves from slot 2 to 1. It must not run
// during stepping, where the loop index would then skip components.
template <class T>
void AnimationSystem::compact(std::vector<T*>& list, bool& holes) {
    if (!holes) return;
    size_t w = 0;
    for (T* t : list)
        if (t) {
            t->rt_.slot = static_cast<int>(w);
            list[w++] = t;
        }
    list.resize(w);
    holes = false;
}

void AnimationSystem::add(AnimationController& c) { add_to(controllers_, c); }
void AnimationSystem::remove(AnimationController& c) { remove_from(controllers_, c, controller_holes_); }
void AnimationSystem::add(ClipPlayer& p) { add_to(players_, p); }
void AnimationSystem::remove(ClipPlayer& p) { remove_from(players_, p, player_holes_); }

std::size_t AnimationSystem::active_count() const {
    std::size_t n = 0;
    for (auto* c : controllers_) n += c != nullptr;
    for (auto* p : players_) n += p != nullptr;
    return n;
}

void AnimationSystem::after_update() {
    const float dt = owner_->time().delta_time();
    // The count is taken beforehand and the list is read by index, because a step may enable
    // components: push_back can move the storage, and newcomers wait for the next frame.
    for (size_t i = 0, n = controllers_.size(); i < n; ++i)
        if (AnimationController* c = controllers_[i]) c->step(dt);
    for (size_t i = 0, n = players_.size(); i < n; ++i)
        if (ClipPlayer* p = players_[i]) p->step(dt);
    compact(controllers_, controller_holes_);
    compact(players_, player_holes_);
}

}  // namespace vt
