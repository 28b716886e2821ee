/*
 * Clones a game object tree in two passes. The first walks the sources parent before child,
 * creates each copy under its parent's copy and records original-to-copy pairs in a CopyMap. The
 * second, CopyMap::repoint, sorts those pairs and looks up each live reference of the copied
 * components by binary search. Pairs must all be added before that, since the lookup relies on the
 * sorted order.
 */
#include "engine/core/object_copy.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace vt {

void CopyMap::reserve(std::size_t objects, std::size_t components) {
    objects_.reserve(objects);
    components_.reserve(components);
}

// Needs `pairs` sorted by original, as repoint leaves them; null means the target has no copy.
void* CopyMap::find(const std::vector<Pair>& pairs, const void* original) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                               [](const Pair& p, const void* o) { return std::less<const void*>{}(p.original, o); });
    return it != pairs.end() && it->original == original ? it->copy : nullptr;
}

void CopyMap::repoint(const std::vector<Component*>& copies) {
    auto by_original = [](const Pair& a, const Pair& b) { return std::less<const void*>{}(a.original, b.original); };
    std::sort(objects_.begin(), objects_.end(), by_original);
    std::sort(components_.begin(), components_.end(), by_original);
    // Empty or dead references give null from both accessors and are left alone. The casts from
    // void* hold because add stored the addresses as GameObject and Component pointers.
    RefVisitor remap = [&](RefBase& r) {
        if (GameObject* go = r.object_base()) {
            if (void* copy = find(objects_, go)) r.rebind(static_cast<GameObject*>(copy));
        } else if (Component* c = r.component_base()) {
            if (void* copy = find(components_, c)) r.rebind(static_cast<Component*>(copy));
        }
    };
    for (Component* c : copies)
        if (c->type_info().visit_refs) c->type_info().visit_refs(*c, remap);
}

void copy_object_tree(Engine& engine, const GameObject& original, Transform* parent, std::vector<GameObject*>& copies) {
    VT_ASSERT(engine.loading(), "object trees are copied while the engine builds");
    // The sources are listed first: a copy hung inside the original tree is not copied again.
    std::vector<GameObject*> sources;
    collect_tree(const_cast<GameObject&>(original), sources);

    CopyMap map;
    map.reserve(sources.size(), sources.size() * 2);
    std::vector<Component*> copied_components;
    // The sources are depth first, so the copy of each one's parent is on this path from the root.
    std::vector<std::pair<const Transform*, Transform*>> path;
    for (GameObject* src : sources) {
        // With children B and D under root A, and C under B, the path is A, B, C when D comes up:
        // C and B are popped and D's copy goes under A's.
        const bool is_root = src == &original;
        while (!is_root && path.back().first != src->transform().parent()) path.pop_back();
        Transform* copy_parent = is_root ? parent : path.back().second;
        GameObject& o = engine.create_object(is_root ? src->name() + "(Clone)" : src->name(), copy_parent);
        o.set_tag(src->tag());
        o.set_layer(src->layer());
        o.set_active(src->active_self());
        o.transform().copy_local_pose(src->transform());
        map.add(*src, o);
        map.add(src->transform(), o.transform());
        path.emplace_back(&src->transform(), &o.transform());
        for (size_t i = 1; i < src->components().size(); ++i) {
            const Component& c = *src->components()[i];
            // No pair is recorded for a skipped component, so copied references to it keep
            // pointing at the original.
            if (c.destroy_pending()) continue;
            Component* copy = o.add_copy_of(c);
            if (!copy) {
                logf("instantiate '{}': a {} cannot be copied and is left out", original.name(), c.type_info().name);
                continue;
            }
            map.add(c, *copy);
            copied_components.push_back(copy);
        }
        copies.push_back(&o);
    }
    // Waits for the whole loop, as a component may refer to an object later in the tree that had
    // no copy yet.
    map.repoint(copied_components);
}

}  // namespace vt
