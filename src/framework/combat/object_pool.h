#pragma once
// The scene's pool of reusable objects: projectiles, shell casings, impact effects, bullet marks,
// tracers. Each registered entry (by its index in `objRegistry`) copies a prefab a few times when
// the pool is created and more on demand up to its cap; a spawn hands out a resting copy, placed
// and active. A copy comes back after the entry's lifetime, when its owner returns it, or, once
// the entry is at its cap, when the oldest copy in use is taken for a new spawn.
//
// Resting copies wait inside an inactive child of the pool, so they cost nothing. Copies are
// scene objects like any other: game code may re-parent, deactivate or destroy them. A copy that
// comes back brings back with it the copies in use parented to it (a mark on a shell, an arrow in
// a grenade), so that they never ride along into its next use. A destroyed
// copy is dropped from its entry and replaced by a fresh one at a later spawn; the pool never
// hands out a destroyed object.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class ObjectPool : public Behaviour {
public:
    // Copies one entry may make at most, far above any effect's need (a scene that asks more is
    // refused; a cap set from code is lowered to it, with one line). A scene's copies count
    // against its object limit as its own objects do: each entry's cap times its prefab's objects.
    static constexpr std::int32_t kMaxCopies = 4096;

    struct PoolEntry {
        Ref<GameObject> prefab;     // the template copied (a prefab, or an object of the scene);
                                    // none: a reserved place that spawns nothing
        std::int32_t preWarm = 4;   // copies made when the pool is created
        std::int32_t maxCount = 32; // copies at most; beyond it the oldest in use is reused
        float lifetime = 0;         // seconds out before a copy comes back by itself; 0: never
        bool physical = true;       // the copies must carry a collider and a rigid body
        BOOST_DESCRIBE_CLASS(PoolEntry, (), (prefab, preWarm, maxCount, lifetime, physical), (), ())
    };

    std::vector<PoolEntry> objRegistry;

    // The scene's pool (cached, searched again once its object is gone), or nullptr.
    static ObjectPool* Instance();

    ObjectPool() = default;
    // A copy is a new pool of the same entries: it makes its own copies when it is created.
    ObjectPool(const ObjectPool& o) : Behaviour(o), objRegistry(o.objRegistry) {}
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A copy of entry `objRegIndex`, active at the given world pose, velocities zeroed, as a root
    // object of the scene. An index without a usable entry: nullptr and one log line per index.
    GameObject* SpawnPooledObj(int objRegIndex, const Vec3& spawnPosition, const Quat& spawnRotation);
    // Puts a copy back to rest at once. An object that is not a copy of this pool: a log line.
    void ReturnToPool(GameObject& object);
    // Brings a copy in use back after this many seconds of game time from now (replacing its
    // entry's lifetime). Negative or not finite: a log line, the entry's lifetime stays.
    void ReturnAfter(GameObject& object, float seconds);

    // Counts of an entry for checks and tools: copies alive, and of those the ones in use.
    int count(int objRegIndex) const;
    int in_use(int objRegIndex) const;
    // Whether this object is one of the pool's copies in use.
    bool is_out(const GameObject& object) const;

    void awake() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(ObjectPool, (), (objRegistry, ReturnToPool), (), ())

private:
    struct Member {
        Ref<GameObject> object;
        double return_at = 0;  // game time; 0: stays out until returned or reused
        std::uint64_t serial = 0;  // spawn order, to find the oldest in use
        bool out = false;
    };
    struct Slot {
        std::vector<Member> members;
        Vec3 prefab_scale{1.f};
        bool usable = false;
        bool cap_reported = false;
    };

    bool check_entry(int index, PoolEntry& entry) const;
    Member* make_member(int index);
    void rest(Member& m);
    Member* find(const GameObject& object, int* index = nullptr);
    void report_bad_index(int index);

    std::vector<Slot> slots_;
    Ref<GameObject> storage_;
    std::vector<int> reported_;  // indices already reported as unusable
    std::uint64_t serial_ = 0;
};

// Puts a copy in use back into its pool (the scene's pool first, then any other); an object that
// is no pool's copy in use is deactivated.
void return_or_hide(GameObject& object);

}  // namespace vt
