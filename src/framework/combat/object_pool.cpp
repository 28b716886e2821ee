/*
 * Lends out copies of registered prefabs by moving them between the scene root and an inactive
 * storage child. awake() corrects the registry and gives each entry a slot at the same index;
 * until then there are no slots and a spawn yields nothing. A spawn marks a member as out, poses
 * it and detaches it, while explicit returns, expiry in update() and reuse of the oldest copy all
 * go back through rest(). The member's out flag, not its place in the hierarchy, decides whether a
 * copy counts as in use.
 */
#include "framework/combat/object_pool.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(ObjectPool, "ObjectPool");

namespace {

// Counts the root as well as all its descendants: a root with two children, one of which has a
// child of its own, gives 4.
std::size_t objects_in(const GameObject& root) {
    std::size_t n = 1;
    for (const Transform* child : root.transform().children()) n += objects_in(child->game_object());
    return n;
}

}  // namespace

VT_STAGED_CHECK(ObjectPool, [](ObjectPool& pool, StagedCheck& check) {
    for (std::size_t i = 0; i < pool.objRegistry.size(); ++i) {
        const ObjectPool::PoolEntry& e = pool.objRegistry[i];
        // Both numbers are held to the same limit, so a preWarm above kMaxCopies is a problem even
        // where maxCount is fine.
        for (const auto& [name, value] : {std::pair{"maxCount", e.maxCount}, std::pair{"preWarm", e.preWarm}})
            if (value > ObjectPool::kMaxCopies)
                check.problem(fmt::format("objRegistry/{}/{}", i, name),
                              fmt::format("{} copies is more than the {} one entry may make", value,
                                          ObjectPool::kMaxCopies));
        // The announced number assumes the entry grows to its full cap, not just its pre-warmed
        // copies: a cap of 32 on a prefab of 3 objects announces 96. The clamp matches
        // check_entry(), so a cap of 0 still counts as one copy.
        if (const GameObject* prefab = e.prefab.get())
            check.will_make(fmt::format("objRegistry/{}/maxCount", i),
                            static_cast<std::size_t>(std::clamp(e.maxCount, 1, ObjectPool::kMaxCopies)) *
                                objects_in(*prefab));
    }
});

ObjectPool* ObjectPool::Instance() { return SceneSingleton<ObjectPool>::instance(); }

// Returns false only for an entry that cannot be spawned from; bad numbers are corrected and
// logged instead. The corrections are written into the registry entry itself, which awake() and
// later spawns then read.
bool ObjectPool::check_entry(int index, PoolEntry& e) const {
    GameObject* prefab = e.prefab.get();
    if (!prefab) return false;  // a reserved place: a spawn from it says so once
    // The body must sit on the root, because a spawn resets velocities only there; the collider
    // may be on a child.
    if (e.physical && (!prefab->get_component<RigidBody>() || !prefab->get_component_in_children<Collider>(true))) {
        logf("ObjectPool '{}': entry {} ('{}') needs a collider and a rigid body on its root; nothing is spawned "
             "from it",
             game_object().name(), index, prefab->name());
        return false;
    }
    // The cap is settled before preWarm, whose upper limit it is. With maxCount 0 and preWarm 4,
    // the cap becomes 1 and then preWarm becomes 1.
    if (e.maxCount < 1 || e.maxCount > kMaxCopies) {
        const std::int32_t used = std::clamp(e.maxCount, 1, kMaxCopies);
        logf("ObjectPool '{}': entry {} has a cap of {}; {} is used", game_object().name(), index, e.maxCount, used);
        e.maxCount = used;
    }
    if (e.preWarm < 0 || e.preWarm > e.maxCount) {
        logf("ObjectPool '{}': entry {} pre-warms {} copies; {} are made", game_object().name(), index, e.preWarm,
             std::clamp(e.preWarm, 0, e.maxCount));
        e.preWarm = std::clamp(e.preWarm, 0, e.maxCount);
    }
    // Written as a negated condition so that NaN, which fails every comparison, is caught together
    // with negative and infinite values.
    if (!(e.lifetime >= 0 && std::isfinite(e.lifetime))) {
        logf("ObjectPool '{}': entry {} has a lifetime of {}; its copies stay out until returned",
             game_object().name(), index, e.lifetime);
        e.lifetime = 0;
    }
    return true;
}

void ObjectPool::awake() {
    GameObject& store = engine().create_object(game_object().name() + " (resting)", &transform());
    // The store is made inactive before any copy goes into it, so pre-warmed copies are never
    // active in the hierarchy while they are being made.
    store.set_active(false);
    storage_ = &store;
    // Unusable entries keep their slot too, so an index means the same in slots_ and objRegistry.
    slots_.assign(objRegistry.size(), Slot{});
    for (std::size_t i = 0; i < objRegistry.size(); ++i) {
        Slot& s = slots_[i];
        PoolEntry& e = objRegistry[i];
        s.usable = check_entry(static_cast<int>(i), e);
        if (!s.usable) continue;
        s.prefab_scale = e.prefab->transform().local_scale();
        // Reserving the whole cap up front keeps Member pointers valid when later copies are
        // appended; make_member() asserts on it.
        s.members.reserve(static_cast<std::size_t>(e.maxCount));
        for (int n = 0; n < e.preWarm; ++n) make_member(static_cast<int>(i));
    }
}

// Appends one resting copy and returns its address, or nullptr when there is no prefab, no storage
// or no copy. The address holds only until the next clean-up in SpawnPooledObj(), which may shift
// the members, so it must not be kept between spawns.
ObjectPool::Member* ObjectPool::make_member(int index) {
    Slot& s = slots_[static_cast<std::size_t>(index)];
    GameObject* prefab = objRegistry[static_cast<std::size_t>(index)].prefab.get();
    if (!prefab || !storage_) return nullptr;
    // Members are held by address while a spawn runs: the list never grows past what it reserved.
    VT_ASSERT(s.members.size() < s.members.capacity(), "pool members would move");
    Transform& rest_at = storage_->transform();
    GameObject* copy = engine().instantiate(*prefab, rest_at.position(), kIdentity, &rest_at);
    if (!copy) return nullptr;
    copy->set_active(true);  // it stays inactive in the hierarchy while it rests
    s.members.push_back(Member{copy, 0, 0, false});
    return &s.members.back();
}

// Remembers each index it has logged, so a weapon firing from a bad entry every frame writes a
// single line.
void ObjectPool::report_bad_index(int index) {
    if (std::find(reported_.begin(), reported_.end(), index) != reported_.end()) return;
    reported_.push_back(index);
    logf("ObjectPool '{}': no usable entry {} ({} registered); nothing is spawned", game_object().name(), index,
         objRegistry.size());
}

GameObject* ObjectPool::SpawnPooledObj(int objRegIndex, const Vec3& spawnPosition, const Quat& spawnRotation) {
    // The range is tested against slots_, so an entry added to the registry after awake() counts
    // as unusable.
    if (objRegIndex < 0 || static_cast<std::size_t>(objRegIndex) >= slots_.size() ||
        !slots_[static_cast<std::size_t>(objRegIndex)].usable) {
        report_bad_index(objRegIndex);
        return nullptr;
    }
    Slot& s = slots_[static_cast<std::size_t>(objRegIndex)];
    const PoolEntry& e = objRegistry[static_cast<std::size_t>(objRegIndex)];

    // Copies destroyed by game code leave their entry here.
    std::erase_if(s.members, [](const Member& m) { return !m.object || m.object->destroy_pending(); });

    Member* pick = nullptr;
    for (Member& m : s.members)
        if (!m.out) {
            pick = &m;
            break;
        }
    if (!pick && static_cast<int>(s.members.size()) < e.maxCount) pick = make_member(objRegIndex);
    if (!pick) {
        if (!s.cap_reported) {
            s.cap_reported = true;
            logf("ObjectPool '{}': entry {} is at its cap of {}; the oldest copy in use is reused from now on",
                 game_object().name(), objRegIndex, e.maxCount);
        }
        VT_ASSERT(!s.members.empty(), "a full pool entry without members");
        // No member is resting at this point, so the smallest serial belongs to the copy that has
        // been out longest. With serials 7, 5 and 9 the copy numbered 5 is taken.
        pick = &*std::min_element(s.members.begin(), s.members.end(),
                                  [](const Member& a, const Member& b) { return a.serial < b.serial; });
        // Going through rest() first sends back any pooled copies parented to this one, which
        // would otherwise travel to the new spawn position.
        rest(*pick);
    }
    if (!pick) return nullptr;

    GameObject& o = *pick->object;
    pick->out = true;
    pick->serial = ++serial_;
    // Zero means no expiry, and update() skips it. With a lifetime of 5, a copy spawned at 12.0 s
    // is due at 17.0 s.
    pick->return_at = e.lifetime > 0 ? time().time_exact() + e.lifetime : 0;
    Transform& t = o.transform();
    // Scale, pose and velocities are all reset while the copy is still under the store, so what
    // its last use left behind is gone before it becomes active.
    t.set_local_scale(s.prefab_scale);
    t.set_position_and_rotation(spawnPosition, spawnRotation);
    if (auto* body = o.get_component<RigidBody>()) {
        body->set_velocity(Vec3(0.f));
        body->set_angular_velocity(Vec3(0.f));
    }
    if (!o.active_self()) o.set_active(true);
    t.set_parent(nullptr, true);  // leaves the resting place: active from here on
    return &o;
}

// Takes a member back whatever the reason, and recurses into copies in use that are its direct
// children. The flag is cleared first, so the copy counts as resting even if its object is already
// gone.
void ObjectPool::rest(Member& m) {
    m.out = false;
    m.return_at = 0;
    GameObject* o = m.object.get();
    if (!o || !storage_) return;
    Transform& t = o->transform();
    // Runs from the last child to the first because resting a rider re-parents it and so removes
    // it from this list; counting upwards would skip its neighbour.
    for (int i = t.child_count() - 1; i >= 0; --i)
        if (Member* rider = find(t.children()[static_cast<std::size_t>(i)]->game_object()); rider && rider->out)
            rest(*rider);
    o->transform().set_parent(&storage_->transform(), true);
    // A copy that game code switched off is switched on again here; the inactive store still keeps
    // it out of the scene.
    if (!o->active_self()) o->set_active(true);
}

// Matches by object address over every slot, resting members included, so callers that need a copy
// in use must also test its out flag.
ObjectPool::Member* ObjectPool::find(const GameObject& object, int* index) {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        for (Member& m : slots_[i].members)
            if (m.object.get() == &object) {
                if (index) *index = static_cast<int>(i);
                return &m;
            }
    return nullptr;
}

void ObjectPool::ReturnToPool(GameObject& object) {
    Member* m = find(object);
    if (!m) {
        logf("ObjectPool '{}': '{}' is not one of its copies and stays where it is", game_object().name(),
             object.name());
        return;
    }
    // Returning a copy that already rests does nothing, so a second return is harmless to its
    // state.
    if (m->out) rest(*m);
}

// Only a copy in use can be given a time, and a later call replaces an earlier one. With 0 seconds
// the copy is due at the next update().
void ObjectPool::ReturnAfter(GameObject& object, float seconds) {
    if (!(seconds >= 0 && std::isfinite(seconds))) {
        logf("ObjectPool '{}': '{}' cannot come back after {} seconds", game_object().name(), object.name(), seconds);
        return;
    }
    Member* m = find(object);
    if (!m || !m->out) {
        logf("ObjectPool '{}': '{}' is not one of its copies in use", game_object().name(), object.name());
        return;
    }
    m->return_at = time().time_exact() + seconds;
}

void ObjectPool::update() {
    const double now = time().time_exact();
    // rest() changes flags and parents but never adds or removes members, so these loops stay
    // valid. A rider sent back with its carrier has its flag cleared and is skipped when its turn
    // comes.
    for (Slot& s : slots_)
        for (Member& m : s.members)
            if (m.out && m.return_at > 0 && now >= m.return_at) rest(m);
}

// Destroyed copies stay listed until the next spawn from their entry, so they are filtered out
// here. An index out of range gives 0.
int ObjectPool::count(int objRegIndex) const {
    if (objRegIndex < 0 || static_cast<std::size_t>(objRegIndex) >= slots_.size()) return 0;
    const auto& ms = slots_[static_cast<std::size_t>(objRegIndex)].members;
    return static_cast<int>(std::count_if(ms.begin(), ms.end(), [](const Member& m) {
        return m.object && !m.object->destroy_pending();
    }));
}

int ObjectPool::in_use(int objRegIndex) const {
    if (objRegIndex < 0 || static_cast<std::size_t>(objRegIndex) >= slots_.size()) return 0;
    const auto& ms = slots_[static_cast<std::size_t>(objRegIndex)].members;
    return static_cast<int>(std::count_if(ms.begin(), ms.end(), [](const Member& m) {
        return m.out && m.object && !m.object->destroy_pending();
    }));
}

bool ObjectPool::is_out(const GameObject& object) const {
    for (const Slot& s : slots_)
        for (const Member& m : s.members)
            if (m.object.get() == &object) return m.out;
    return false;
}

// The is_out() test comes before ReturnToPool(), so an object no pool knows is hidden without a
// log line. A copy that already rests is also treated as not in use and is deactivated; rest() or
// the next spawn switches it on again.
void return_or_hide(GameObject& object) {
    ObjectPool* pool = ObjectPool::Instance();
    if (pool && pool->is_out(object)) {
        pool->ReturnToPool(object);
        return;
    }
    // A scene with more than one pool: the others are searched (rare, and only then).
    std::vector<ObjectPool*> pools;
    engine().find_objects_of_type(pools);
    for (ObjectPool* p : pools)
        if (p->is_out(object)) {
            p->ReturnToPool(object);
            return;
        }
    object.set_active(false);
}

}  // namespace vt
