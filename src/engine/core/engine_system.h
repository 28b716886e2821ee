#pragma once
// Modules that take part in the frame (input, physics, tweens, audio, navigation, drawing) plug in
// as systems. Each hook runs at its place in the frame; systems run in the order they were added.
namespace vt {

class Scene;
class GameObject;
class Component;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void frame_begin() {}      // read input
    virtual void fixed_step() {}       // after the per-physics-step callbacks: step, contact events
    virtual void after_update() {}     // after per-frame callbacks, before delayed calls
    virtual void post_update() {}      // after the post-frame callbacks (tweens)
    virtual void draw() {}             // window front-end only
    virtual void frame_end() {}        // after deferred destructions and scene loads
    virtual void scene_loaded(Scene&) {}
    virtual void scene_unloading(Scene&) {}
    // A component is about to be destroyed (its object's destruction or its own, or a scene unload).
    virtual void component_destroyed(Component&) {}
};

}  // namespace vt
