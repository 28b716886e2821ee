#pragma once
// Steps the enabled animation controllers and clip players of an engine after every frame's
// updates, with the frame time (scaled: a time scale of 0 freezes them).
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"

namespace vt {

class AnimationController;
class ClipPlayer;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Engine* owner = nullptr);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // The engine's animation system, added when it has none.
    static AnimationSystem& ensure(Engine& e = engine());

    void after_update() override;

    void add(AnimationController& c);
    void remove(AnimationController& c);
    void add(ClipPlayer& p);
    void remove(ClipPlayer& p);
    std::size_t active_count() const;

private:
    template <class T>
    void add_to(std::vector<T*>& list, T& item);
    template <class T>
    void remove_from(std::vector<T*>& list, T& item, bool& holes);
    template <class T>
    static void compact(std::vector<T*>& list, bool& holes);

    Engine* owner_;
    std::vector<AnimationController*> controllers_;
    std::vector<ClipPlayer*> players_;
    bool controller_holes_ = false;
    bool player_holes_ = false;
};

}  // namespace vt
