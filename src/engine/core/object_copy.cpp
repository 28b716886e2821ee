/*
 * Copies a tree in two passes. The first creates the objects and components and records each
 * original with its copy in a CopyMap; the second visits the references held by the copied
 * components and swaps those found in the map. The swap waits for the full map because a component
 * may refer to an object copied after it.
 */
#include "engine/core/object_copy.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace vt {

void CopyMap::repoint(const std::vector<Component*>& copies) const {
    RefVisitor remap = [&](RefBase& r) {
        // A dead reference reads as null from both accessors and is left alone.
        if (GameObject* go = r.object_base()) {
            if (auto it = objects.find(go); it != objects.end()) r.rebind(it->second);
        } else if (Component* c = r.component_base()) {
            if (auto it = components.find(c); it != components.end()) r.rebind(it->second);
        }
    };
    for (Component* c : copies)
        if (c->type_info().visit_refs) c->type_info().visit_refs(*c, remap);
}

void copy_object_tree(Engine& engine, const GameObject& original, Transform* parent, std::vector<GameObject*>& copies) {
    VT_ASSERT(engine.loading(), "object trees are copied while the engine builds");
    std::vector<GameObject*> sources;
    collect_tree(const_cast<GameObject&>(original), sources);

    CopyMap map;
    std::vector<Component*> copied_components;
    for (GameObject* src : sources) {
        const bool is_root = src == &original;
        // The parent must already be in the map, so sources has to list parents before their
        // children; at() throws otherwise.
        Transform* copy_parent = is_root ? parent : &map.objects.at(&src->transform().parent()->game_object())->transform();
        GameObject& o = engine.create_object(is_root ? src->name() + "(Clone)" : src->name(), copy_parent);
        o.set_tag(src->tag());
        o.set_layer(src->layer());
        o.set_active(src->active_self());
        o.transform().copy_local_pose(src->transform());
        map.objects[src] = &o;
        map.components[&src->transform()] = &o.transform();
        // Starts at 1 because the transform came with the new object and is mapped above.
        for (size_t i = 1; i < src->components().size(); ++i) {
            const Component& c = *src->components()[i];
            // A component left out here or below gets no map entry, so copied references to it
            // keep pointing at the original.
            if (c.destroy_pending()) continue;
            Component* copy = o.add_copy_of(c);
            if (!copy) {
                logf("instantiate '{}': a {} cannot be copied and is left out", original.name(), c.type_info().name);
                continue;
            }
            map.components[&c] = copy;
            copied_components.push_back(copy);
        }
        copies.push_back(&o);
    }
    map.repoint(copied_components);
}

}  // namespace vt
