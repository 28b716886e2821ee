/*
 * Answers queries by scanning the scene's objects in creation order, so the earliest match wins.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace vt {

// Appends to `out` without clearing it first.
void Scene::root_objects(std::vector<GameObject*>& out) const {
    for (const auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
}

GameObject* Scene::find(std::string_view name, bool include_inactive) const {
    for (const auto& o : objects_)
        if (o->name() == name && !o->destroy_pending() && (include_inactive || o->active_in_hierarchy()))
            return o.get();
    return nullptr;
}

}  // namespace vt
