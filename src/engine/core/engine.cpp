/*
 * Runs the life of objects and components, from creation through the frame's callbacks to
 * destruction and scene changes. component_added() wakes and enables a component and queues a
 * behaviour for its first frame; run_starts() starts it and enters it in the per-frame lists,
 * which step() walks. Destruction is normally only marked and queued, then carried out in
 * end_of_frame(), which also performs a requested scene load. The lists hold raw pointers and each
 * behaviour stores its own places in them, so the two must change together. Removal leaves a null
 * hole instead of shifting entries, and the holes are closed later.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/object_copy.h"

namespace vt {
namespace {

// The engine made last. Each engine remembers the one before it and puts it back when destroyed,
// so nested engines must go in the reverse order of their making.
Engine* g_current = nullptr;

enum ListId { list_update = 0, list_late = 1, list_fixed = 2 };

constexpr std::uint32_t list_bits[3] = {cb_update, cb_late_update, cb_fixed_update};

// One entry type serves objects and components; end_of_frame() asks the reference which of the two
// it holds. `due` is on the clock of time_exact().
struct TimedDestroy {
    RefBase target;
    double due;
};

}  // namespace

struct Engine::Impl {
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems;

    // Indexed by ListId. An entry is a started, enabled behaviour or null, and slot_[l] in the
    // behaviour is its index here, so removal needs no search.
    std::vector<Behaviour*> lists[3];
    bool list_holes[3] = {false, false, false};
    std::vector<Behaviour*> start_queue;

    // Each destroy queue has a scratch partner: end_of_frame() swaps the two, so requests made
    // during the destruction land in an empty queue.
    std::vector<Ref<GameObject>> destroy_objects, scratch_objects;
    std::vector<Ref<Component>> destroy_components, scratch_components;
    std::vector<GameObject*> tree;
    std::vector<TimedDestroy> timed_destroys;
    // Set when a destroyed object still has its entry in a scene's list, with a null scene_;
    // end_of_frame() then sweeps the lists.
    bool scene_holes = false;

    // -1 means no load is waiting. A later request in the same frame replaces an earlier one.
    int pending_load = -1;

    // Index loop: a hook may add a system (the first component of a module does).
    template <class F>
    void each_system(F&& f) {
        for (size_t i = 0; i < systems.size(); ++i) f(*systems[i].second);
    }

    void add_to_list(Behaviour& b, int l) {
        // A behaviour that does not override the callback never enters the list, and one already
        // in it is not entered twice.
        if (!(b.callbacks() & list_bits[l]) || b.slot_[l] >= 0) return;
        b.slot_[l] = static_cast<int>(lists[l].size());
        lists[l].push_back(&b);
    }
    void remove_from_list(Behaviour& b, int l) {
        if (b.slot_[l] < 0) return;
        VT_ASSERT(static_cast<size_t>(b.slot_[l]) < lists[l].size() && lists[l][static_cast<size_t>(b.slot_[l])] == &b,
                  "behaviour's slot out of step with its per-frame list");
        // Nulling keeps all other indices valid while step() may be walking this list. A behaviour
        // disabled and enabled again during a walk is appended at the end, beyond the count that
        // walk took at its start.
        lists[l][static_cast<size_t>(b.slot_[l])] = nullptr;
        b.slot_[l] = -1;
        list_holes[l] = true;
    }
    void add_to_lists(Behaviour& b) {
        for (int l = 0; l < 3; ++l) add_to_list(b, l);
    }
    void remove_from_lists(Behaviour& b) {
        for (int l = 0; l < 3; ++l) remove_from_list(b, l);
    }
    void compact_lists() {
        for (int l = 0; l < 3; ++l) {
            if (!list_holes[l]) continue;
            auto& v = lists[l];
            // Closes the gaps and keeps the order: [a, null, c] becomes [a, c] and c's slot
            // changes from 2 to 1.
            size_t w = 0;
            for (Behaviour* b : v)
                if (b) {
                    b->slot_[l] = static_cast<int>(w);
                    v[w++] = b;
                }
            v.resize(w);
            list_holes[l] = false;
        }
    }
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {
    previous_ = g_current;
    g_current = this;
    impl_->scratch_objects.reserve(16);
    impl_->scratch_components.reserve(16);
    refresh_stack_.reserve(256);
    active_ = std::make_unique<Scene>("Untitled", -1);
    persistent_ = std::make_unique<Scene>("Survivors", -1);
}

Engine::~Engine() {
    // Objects go first, through their usual callbacks and with the systems still there, then
    // routines and systems.
    impl_->each_system([&](EngineSystem& s) { s.scene_unloading(*active_); });
    // Systems hear about both scenes before any object of either is torn down.
    impl_->each_system([&](EngineSystem& s) { s.scene_unloading(*persistent_); });
    unload(*active_);
    unload(*persistent_);
    scheduler_.clear();
    active_.reset();
    persistent_.reset();
    impl_->systems.clear();
    // Until here this engine is still the current one, so on_disable and on_destroy callbacks that
    // call engine() reach it.
    g_current = previous_;
}

Engine* Engine::current() { return g_current; }

Engine& engine() {
    if (!g_current) {
        // Tools and tests that forget to make an engine still get one.
        static Engine fallback;
        // Its constructor makes it the current engine, so later calls take the return below.
        return fallback;
    }
    return *g_current;
}

void Engine::add_system_ptr(std::type_index type, std::unique_ptr<EngineSystem> s) {
    impl_->systems.emplace_back(type, std::move(s));
}

EngineSystem* Engine::system_ptr(std::type_index type) const {
    for (const auto& [t, s] : impl_->systems)
        if (t == type) return s.get();
    return nullptr;
}

void Engine::loaded_scenes(std::vector<Scene*>& out) const {
    out.push_back(active_.get());
    out.push_back(persistent_.get());
}

// ----- objects ------------------------------------------------------------------------------

GameObject& Engine::create_object(std::string name, Transform* parent) {
    // The parent's scene wins, then the scene being built, then the active one, so a child starts
    // out in its parent's scene.
    Scene* scene = building_scene_ ? building_scene_ : active_.get();
    if (parent && parent->game_object().scene()) scene = parent->game_object().scene();
    auto o = std::make_shared<GameObject>(std::move(name));
    GameObject& ref = *o;
    ++findable_version_;
    ref.scene_ = scene;
    scene->objects_.push_back(std::move(o));
    if (parent) (void)ref.transform_->set_parent(parent, false);  // a new object makes no loop
    return ref;
}

void Engine::component_added(GameObject& object, Component& c) {
    ++findable_version_;
    // Nothing is called while a scene or copy is being built, or on an inactive object; activate()
    // comes back to these components later.
    if (loading() || !object.active_in_hierarchy_) return;
    // This method runs again each time the object is activated or the behaviour enabled; the flag
    // keeps awake() to one call.
    if (!c.awakened_) {
        c.awakened_ = true;
        if (c.callbacks_ & cb_awake) c.awake();
    }
    if (c.is_behaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        // Looks at the state afresh, since awake() may have disabled the behaviour or deactivated
        // its object.
        if (b.enabled_ && !b.live_enabled_ && object.active_in_hierarchy_) {
            // Set before the callback, so that a change of the enabled flag inside on_enable() is
            // compared with the right state and on_enable() is not delivered twice.
            b.live_enabled_ = true;
            if (b.callbacks_ & cb_on_enable) b.on_enable();
            // on_enable() may have disabled the behaviour again, in which case it must not be
            // queued or listed.
            if (b.live_enabled_) {
                if (!b.started_) {
                    // A behaviour disabled and enabled again before its first frame still holds
                    // its place in the queue.
                    if (!b.start_queued_) {
                        b.start_queued_ = true;
                        b.start_slot_ = static_cast<int>(impl_->start_queue.size());
                        impl_->start_queue.push_back(&b);
                    }
                } else {
                    // Already started in an earlier active spell, so it goes straight back to the
                    // per-frame lists.
                    impl_->add_to_lists(b);
                }
            }
        }
    }
}

void Engine::activate(GameObject& object) {
    ++findable_version_;
    // Index loop: callbacks may add components to this object.
    for (size_t i = 0; i < object.components_.size() && object.active_in_hierarchy_; ++i) {
        // Holds the component through its own callbacks, even if these change the object's
        // component list.
        std::shared_ptr<Component> keep = object.components_[i];
        if (keep->destroy_pending_) continue;
        component_added(object, *keep);
    }
}

void Engine::deactivate(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        std::shared_ptr<Component> keep = object.components_[i];
        if (!keep->is_behaviour()) continue;
        auto& b = static_cast<Behaviour&>(*keep);
        // Routines stop on disabled behaviours too, and nothing here starts them again on
        // reactivation. Delayed calls get no cancel here, unlike in teardown().
        scheduler_.stop_all_routines(b);
        if (b.live_enabled_) {
            b.live_enabled_ = false;
            impl_->remove_from_lists(b);
            if (b.callbacks_ & cb_on_disable) b.on_disable();
        }
    }
}

// Brings the delivered state (live_enabled_) into line with the wanted one (enabled_), so setting
// the same value twice calls nothing. A behaviour not yet awake is left to the activation of its
// object. Unlike deactivate(), disabling here leaves the routines running.
void Engine::behaviour_enabled_changed(Behaviour& b) {
    GameObject& o = b.game_object();
    if (loading() || !o.active_in_hierarchy_ || !b.awakened_) return;
    if (b.enabled_ && !b.live_enabled_) {
        component_added(o, b);
    } else if (!b.enabled_ && b.live_enabled_) {
        b.live_enabled_ = false;
        impl_->remove_from_lists(b);
        if (b.callbacks_ & cb_on_disable) b.on_disable();
    }
}

void Engine::refresh_hierarchy(GameObject& object) {
    Transform* parent = object.transform_->parent();
    bool now = object.active_self_ && (!parent || parent->game_object().active_in_hierarchy_);
    // An unchanged answer ends the walk, because the children's state depends on this object only
    // through this flag.
    if (now == object.active_in_hierarchy_) return;
    // Changed before the callbacks, so they see the new state, and before the children, which read
    // it from their parent.
    object.active_in_hierarchy_ = now;
    if (!loading() && !object.destroy_pending_) {
        if (now)
            activate(object);
        else
            deactivate(object);
    }
    // The children as they are now (a callback may change the list); read by index, since the
    // walks of the children's children add to the same list.
    const auto& children = object.transform_->children();
    // All levels of the recursion share one stack, each using its own range. With three children
    // at the top, from is 0 and to is 3; the first child's call works from index 3 upwards and
    // cuts the stack back to 3 before returning.
    const std::size_t from = refresh_stack_.size();
    refresh_stack_.insert(refresh_stack_.end(), children.begin(), children.end());
    const std::size_t to = refresh_stack_.size();
    for (std::size_t i = from; i < to; ++i) refresh_hierarchy(refresh_stack_[i]->game_object());
    refresh_stack_.resize(from);
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

GameObject* Engine::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    std::vector<GameObject*> copies;
    ++building_;
    // Saved and put back because a copy may be made while a scene is being built.
    Scene* saved = building_scene_;
    building_scene_ = parent && parent->game_object().scene() ? parent->game_object().scene() : active_.get();
    copy_object_tree(*this, original, parent, copies);
    building_scene_ = saved;
    --building_;

    // copy_object_tree() must list the root first and parents before children: the root is taken
    // from the front, and each active flag below is worked out from the parent's finished one.
    GameObject* root = copies.front();
    root->transform_->set_position(position);
    root->transform_->set_rotation(rotation);
    for (GameObject* o : copies) {
        Transform* p = o->transform_->parent();
        o->active_in_hierarchy_ = o->active_self_ && (!p || p->game_object().active_in_hierarchy_);
    }
    // Callbacks wait until the whole tree exists and stands at its pose. Inside an outer build
    // they wait longer, for that build's own activation pass. The flag is read again for each
    // copy, as an earlier copy's callback may have switched it off.
    if (!loading())
        for (GameObject* o : copies)
            if (o->active_in_hierarchy_) activate(*o);
    return root;
}

void Engine::destroy(GameObject* object, float delay_seconds) {
    if (!object) return;
    // A delayed request does not mark the object yet, so it counts as alive until the time is
    // reached. A zero or negative delay queues it for the end of this frame.
    if (delay_seconds > 0) {
        TimedDestroy t{Ref<GameObject>(object), time_.time_exact() + delay_seconds};
        impl_->timed_destroys.push_back(std::move(t));
        return;
    }
    if (object->destroy_pending_) return;
    // Marking first means that a second request adds no second entry.
    object->destroy_pending_ = true;
    impl_->destroy_objects.emplace_back(object);
}

void Engine::destroy(Component* component, float delay_seconds) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        logf("'{}': a transform cannot be destroyed on its own; destroy the object", component->game_object().name());
        return;
    }
    if (delay_seconds > 0) {
        TimedDestroy t{Ref<Component>(component), time_.time_exact() + delay_seconds};
        impl_->timed_destroys.push_back(std::move(t));
        return;
    }
    if (component->destroy_pending_) return;
    component->destroy_pending_ = true;
    impl_->destroy_components.emplace_back(component);
}

void Engine::dont_destroy_on_load(GameObject& object) {
    // The move takes the tree from its root, so that no parent and child end up in different
    // scenes.
    GameObject& root = object.transform_->root().game_object();
    if (&root != &object) logf("'{}' survives scene loads with its whole tree from '{}'", object.name_, root.name_);
    Scene* from = root.scene_;
    if (!from || from == persistent_.get()) return;
    std::vector<GameObject*> tree;
    collect_tree(root, tree);
    for (GameObject* o : tree) {
        auto& objs = from->objects_;
        auto it = std::find_if(objs.begin(), objs.end(), [&](const auto& p) { return p.get() == o; });
        if (it == objs.end()) continue;
        // Appending matters: do_load() recognises survivors made during a build by their index
        // past the old count.
        persistent_->objects_.push_back(std::move(*it));
        objs.erase(it);
        o->scene_ = persistent_.get();
        o->survives_loads_ = true;
    }
}

GameObject* Engine::find(std::string_view name, bool include_inactive) const {
    // The active scene is searched first, so its objects win over survivors of the same name.
    for (Scene* s : {active_.get(), persistent_.get()})
        if (GameObject* o = s->find(name, include_inactive)) return o;
    return nullptr;
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& o : s->objects_)
            if (o->tag_ == tag && o->active_in_hierarchy_ && !o->destroy_pending_) return o.get();
    return nullptr;
}

void Engine::find_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& o : s->objects_)
            if (o->tag_ == tag && o->active_in_hierarchy_ && !o->destroy_pending_) out.push_back(o.get());
}

// ----- destruction ----------------------------------------------------------------------------

void Engine::teardown(Component& c) {
    scheduler_.cancel_invoke(c, {});
    if (c.is_behaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        scheduler_.stop_all_routines(b);
        impl_->remove_from_lists(b);
        auto& q = impl_->start_queue;
        if (b.start_queued_) {
            VT_ASSERT(b.start_slot_ >= 0 && static_cast<size_t>(b.start_slot_) < q.size() &&
                          q[static_cast<size_t>(b.start_slot_)] == &b,
                      "behaviour queued for its first frame without its place in the queue");
            // Nulled rather than erased, so the start_slot_ of the others stays right and
            // run_starts() may be in the middle of its walk.
            q[static_cast<size_t>(b.start_slot_)] = nullptr;
        }
        b.start_queued_ = false;
    }
    // Systems let go of the component before its on_destroy() runs. That callback goes only to
    // components that had their awake phase, so one on an object that was never active gets
    // neither.
    impl_->each_system([&](EngineSystem& s) { s.component_destroyed(c); });
    if (c.awakened_ && (c.callbacks_ & cb_on_destroy)) c.on_destroy();
}

void Engine::destroy_tree_now(GameObject& root) {
    // A null scene_ means the object has already gone with an ancestor, as when parent and child
    // are both queued in one frame.
    if (!root.scene_) return;
    std::vector<GameObject*> tree;
    collect_tree(root, tree);
    for (GameObject* o : tree) o->destroy_pending_ = true;
    // The passes run over the whole tree in turn: mark, disable, tear down. No on_destroy() from
    // this loop comes before every active object of the tree has been deactivated.
    for (GameObject* o : tree) {
        if (o->active_in_hierarchy_) {
            o->active_in_hierarchy_ = false;
            deactivate(*o);
        }
    }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            std::shared_ptr<Component> keep = o->components_[i];
            teardown(*keep);
        }
    // Only the root is detached, from a parent that may live on; links inside the tree stay as
    // they are.
    root.transform_->leave_parent();
    for (GameObject* o : tree) o->scene_ = nullptr;
    impl_->scene_holes = true;
}

void Engine::destroy_component_now(Component& c) {
    GameObject& o = *c.owner_;
    // The object was torn down with its tree, and this component with it, so a second teardown is
    // skipped.
    if (!o.scene_) return;
    if (c.is_behaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        if (b.live_enabled_) {
            b.live_enabled_ = false;
            impl_->remove_from_lists(b);
            if (b.callbacks_ & cb_on_disable) b.on_disable();
        }
    }
    teardown(c);
    auto& v = o.components_;
    // This may free `c`, so only its owner is used afterwards.
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; }), v.end());
    // Rebuilt from the remaining components, since another one may override the same callbacks and
    // clearing the removed one's bits would lose them.
    o.callbacks_ = 0;
    for (const auto& p : v) o.callbacks_ |= p->callbacks_;
}

void Engine::unload(Scene& scene) {
    std::vector<GameObject*> roots;
    scene.root_objects(roots);
    // Roots are enough, because each takes its descendants along.
    for (GameObject* r : roots) destroy_tree_now(*r);
    scene.objects_.clear();
}

// ----- scenes --------------------------------------------------------------------------------

bool Engine::in_build_list(int build_index) const {
    if (build_index >= 0 && build_index < static_cast<int>(build_list_.size())) return true;
    if (build_list_.empty())
        logf("scene {} cannot be loaded: the build list is empty", build_index);
    else
        logf("scene {} cannot be loaded: the build list has scenes 0..{}", build_index, static_cast<int>(build_list_.size()) - 1);
    return false;
}

bool Engine::load_scene(int build_index) {
    // A valid request is only noted here; end_of_frame() carries it out after the frame's
    // destructions.
    if (!in_build_list(build_index)) return false;
    impl_->pending_load = build_index;
    return true;
}

// Unloads the active scene before returning, so the caller must not go on using that scene's
// objects.
bool Engine::load_scene_now(int build_index) {
    if (!in_build_list(build_index)) return false;
    do_load(build_index);
    return true;
}

void Engine::do_load(int build_index) {
    impl_->each_system([&](EngineSystem& s) { s.scene_unloading(*active_); });
    unload(*active_);
    impl_->compact_lists();
    scheduler_.release_stopped_routines();
    const SceneDefinition& def = build_list_[static_cast<size_t>(build_index)];
    active_ = std::make_unique<Scene>(def.name, build_index);

    // Survivors at or past this index were moved over by the build below and still need their
    // activation; the earlier ones have had theirs.
    const size_t survivors_before = persistent_->objects_.size();
    ++building_;
    building_scene_ = active_.get();
    if (def.build) def.build(*active_, *this);
    building_scene_ = nullptr;
    --building_;
    // Objects the build marked to survive loads belong to this load too.
    std::vector<GameObject*> made_survivors;
    for (size_t i = survivors_before; i < persistent_->objects_.size(); ++i)
        made_survivors.push_back(persistent_->objects_[i].get());

    std::vector<GameObject*> roots;
    active_->root_objects(roots);
    for (GameObject* o : made_survivors)
        if (!o->transform_->parent()) roots.push_back(o);
    // The build ran without callbacks and without settled active flags, so these are worked out
    // now for every tree, before the first awake().
    for (GameObject* r : roots) {
        std::vector<GameObject*> tree;
        collect_tree(*r, tree);
        for (GameObject* o : tree) {
            Transform* p = o->transform_->parent();
            o->active_in_hierarchy_ = o->active_self_ && (!p || p->game_object().active_in_hierarchy_);
        }
    }
    time_.mark_level_load();
    logf("scene {} \"{}\" loaded", build_index, def.name);

    // Creation in scene order: each object's components created, then enabled, one by one.
    std::vector<GameObject*> order;
    // A copy of the list, because callbacks may create objects and so grow the scene's own. Such
    // newcomers are handled as their components are added.
    for (const auto& o : active_->objects_) order.push_back(o.get());
    order.insert(order.end(), made_survivors.begin(), made_survivors.end());
    for (GameObject* o : order)
        if (o->scene_ && o->active_in_hierarchy_ && !o->destroy_pending_) activate(*o);
    impl_->each_system([&](EngineSystem& s) { s.scene_loaded(*active_); });
}

// ----- frames --------------------------------------------------------------------------------

void Engine::run_starts() {
    auto& q = impl_->start_queue;
    // The size is read each turn, so behaviours queued by a start() get their own start() in the
    // same pass.
    for (size_t i = 0; i < q.size(); ++i) {
        Behaviour* b = q[i];
        if (!b) continue;
        b->start_queued_ = false;
        // One disabled before its first frame drops out here; with start_queued_ cleared, enabling
        // it later queues it again.
        if (!b->live_enabled_ || b->started_) continue;
        b->started_ = true;
        if (b->callbacks_ & cb_start) b->start();
        // start() may have disabled the behaviour, which then stays out of the lists until it is
        // enabled.
        if (b->live_enabled_) impl_->add_to_lists(*b);
    }
    q.clear();
}

void Engine::step(double real_dt) {
    time_.begin_frame(real_dt);
    impl_->each_system([&](EngineSystem& s) { s.frame_begin(); });

    // Behaviours queued since the last pass start before their first fixed step; the second pass
    // below does the same for those queued during fixed steps, ahead of update(). A frame may run
    // no fixed step or several.
    run_starts();
    while (time_.begin_fixed_step()) {
        auto& fl = impl_->lists[list_fixed];
        for (size_t i = 0, n = fl.size(); i < n; ++i)
            if (Behaviour* b = fl[i]) b->fixed_update();
        impl_->each_system([&](EngineSystem& s) { s.fixed_step(); });
        time_.end_fixed_step();
    }
    run_starts();

    auto& ul = impl_->lists[list_update];
    // The count is taken beforehand: if five are listed and one update() enables a sixth, that one
    // waits for the next frame. Access by index survives growth of the list, and null entries are
    // behaviours removed meanwhile.
    for (size_t i = 0, n = ul.size(); i < n; ++i)
        if (Behaviour* b = ul[i]) b->update();
    impl_->each_system([&](EngineSystem& s) { s.after_update(); });

    // Delayed calls and routines run between update and late update, so late_update() sees what
    // they changed.
    scheduler_.run_delayed_calls();
    scheduler_.run_routines();

    auto& ll = impl_->lists[list_late];
    for (size_t i = 0, n = ll.size(); i < n; ++i)
        if (Behaviour* b = ll[i]) b->late_update();
    impl_->each_system([&](EngineSystem& s) { s.post_update(); });
    impl_->each_system([&](EngineSystem& s) { s.draw(); });

    end_of_frame();
}

void Engine::end_of_frame() {
    auto& timed = impl_->timed_destroys;
    if (!timed.empty()) {
        double now = time_.time_exact();
        for (size_t i = 0; i < timed.size();) {
            if (timed[i].due <= now) {
                // Copied out before the erase, which destroys the entry. The index stays put, as
                // the next entry moves into its place. A target that no longer exists matches
                // neither branch and is just dropped.
                RefBase r = timed[i].target;
                timed.erase(timed.begin() + static_cast<std::ptrdiff_t>(i));
                if (GameObject* o = r.object_base())
                    destroy(o);
                else if (Component* c = r.component_base())
                    destroy(c);
            } else {
                ++i;
            }
        }
    }
    // on_disable() and on_destroy() may ask for more destructions; the loop repeats until none are
    // left, so these finish in the same frame. Objects go before components, which lets
    // destroy_component_now() skip parts of objects already gone.
    while (!impl_->destroy_objects.empty() || !impl_->destroy_components.empty()) {
        impl_->scratch_objects.swap(impl_->destroy_objects);
        impl_->scratch_components.swap(impl_->destroy_components);
        for (auto& r : impl_->scratch_objects)
            if (GameObject* o = r.get()) destroy_tree_now(*o);
        for (auto& r : impl_->scratch_components)
            if (Component* c = r.get()) destroy_component_now(*c);
        impl_->scratch_objects.clear();
        impl_->scratch_components.clear();
    }
    if (impl_->scene_holes) {
        for (Scene* s : {active_.get(), persistent_.get()}) {
            auto& v = s->objects_;
            // Drops destroyed objects, whose scene_ is null. The entries stayed until now so that
            // walks over the scene's list were not disturbed by the teardown.
            v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& o) { return o->scene_ != s; }), v.end());
        }
        impl_->scene_holes = false;
    }
    impl_->compact_lists();
    scheduler_.release_stopped_routines();
    if (impl_->pending_load >= 0) {
        int index = impl_->pending_load;
        // Cleared before loading, so a load requested by the new scene's callbacks is kept for the
        // end of the next frame.
        impl_->pending_load = -1;
        do_load(index);
    }
    impl_->each_system([&](EngineSystem& s) { s.frame_end(); });
}

}  // namespace vt
