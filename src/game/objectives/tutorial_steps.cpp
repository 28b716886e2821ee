/*
 * Shows single steps of a tutorial out of parallel lists and puts the step objects back to rest.
 * Step lookups share one bounds check that turns a bad index into a null pointer, so a step with a
 * short list still shows the parts it has. An unset object is passed over silently, while an index
 * outside a list is logged.
 */
#include "game/objectives/tutorial_steps.h"

#include <limits>

#include "engine/animation/animation_controller.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace vt::game {

namespace {

// With 3 entries, index 2 gives the last and -1 or 3 gives nullptr. The pointer aims into the
// vector, so it holds only while the list is unchanged.
template <class T>
const T* at(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)] : nullptr;
}

void set_active(GameObject* o, bool on) {
    if (o) o->set_active(on);
}

}  // namespace

void set_tutorial_active(const Ref<GameObject>& object, bool shown) { set_active(object.get(), shown); }

// Saturates, because adding 1 to the largest int would be signed overflow.
int next_tutorial_step(int index) { return index < std::numeric_limits<int>::max() ? index + 1 : index; }

GameObject* tutorial_object(const std::vector<Ref<GameObject>>& objects, int index) {
    const Ref<GameObject>* o = at(objects, index);
    return o ? o->get() : nullptr;
}

void reset_tutorial_object(GameObject* object, bool always_scale) {
    if (!object) return;
    AnimationController* pulse = object->get_component<AnimationController>();
    if (pulse) pulse->set_enabled(false);
    if (pulse || always_scale) object->transform().set_local_scale(Vec3(1.f));
}

void reset_tutorial_objects(const std::vector<Ref<GameObject>>& objects) {
    for (const Ref<GameObject>& o : objects) reset_tutorial_object(o.get(), false);
}

void show_tutorial_objects(const std::vector<Ref<GameObject>>& objects, bool shown) {
    for (const Ref<GameObject>& o : objects) set_active(o.get(), shown);
}

void show_tutorial_step(const std::vector<Ref<GameObject>>& objects, const std::vector<Ref<GameObject>>& arrows,
                        const std::vector<std::string>& messages, Text* display, int index, std::string_view owner) {
    const std::string* message = at(messages, index);
    const Ref<GameObject>* object = at(objects, index);
    const Ref<GameObject>* arrow = at(arrows, index);
    // Only the first missing part is named; the three sizes reveal the others. There is no return
    // here, so whatever was found is still shown below.
    if (!message || !object || !arrow)
        logf("'{}': tutorial step {} is missing its {} ({} messages, {} objects, {} arrows)", owner, index,
             !message ? "message" : !object ? "object" : "arrow", messages.size(), objects.size(), arrows.size());
    if (message && display) display->set_text(*message);
    // The pointer is null for an index outside the list, the Ref is empty for an entry left unset.
    if (object && *object) {
        (*object)->set_active(true);
        if (auto* pulse = (*object)->get_component<AnimationController>()) pulse->set_enabled(true);
    }
    // Hiding must come first: run afterwards, this loop would also hide the current step's arrow.
    for (const Ref<GameObject>& a : arrows) set_active(a.get(), false);
    if (arrow) set_active(arrow->get(), true);
}

}  // namespace vt::game
