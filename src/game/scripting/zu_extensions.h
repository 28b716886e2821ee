#pragma once
// Static helpers of the scripting kit for objects, layers, angles and collections.
//
// Arrays and lists are both std::vector; where the caller may pass "no collection at all" they
// are held through shared pointers, so that absence and identity (vCopy hands back the very list
// it was given when that list is empty) are expressible.
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/field_types.h"

namespace vt {
class GameObject;
class Transform;
class BoxCollider;
}  // namespace vt

namespace vt::game::ZU {

class ZU_Extensions {
public:
    template <class T>
    using Collection = std::shared_ptr<std::vector<T>>;

    ZU_Extensions() = delete;

    // The object's layer, then every descendant's, depth first (parent before children, children in
    // order). A layer outside 0..31 is refused with one log line and nothing changes.
    static void SetLayerRecursively(GameObject& object, int layer);
    // Whether the mask has bit `layer` set (layer 31 included); false for a layer outside 0..31.
    static bool ContainsLayer(LayerMask layermask, int layer);
    // The active flag of each direct child; the object itself and deeper descendants are untouched.
    static void SetActiveChildren(GameObject& object, bool value);
    // Whether the first transform in `me`'s subtree (me first, then depth first in child order)
    // named like `target` is `target` itself. False for an absent target.
    static bool isChild(Transform& me, const Transform* target);

    // Each component moved once towards -180..180: above 180 minus 360, else below -180 plus 360.
    static Vec3 NormalizeAngle(Vec3 eulerAngle);
    // otherVector - vector.
    static Vec3 Difference(Vec3 vector, Vec3 otherVector);
    // The angle brought into [-360, 360] by whole turns (a whole multiple of 360 beyond the
    // interval stops at its end), then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    // The box's size times its object's world scale, component by component.
    static Vec3 BoxSize(const BoxCollider& boxCollider);

    // A new array: arrayInitial's elements, then arrayToAppend's. Absent arguments throw
    // std::invalid_argument.
    template <class T>
    static Collection<T> Append(const Collection<T>& arrayInitial, const Collection<T>& arrayToAppend);
    // A new list with the same elements; an absent or empty list is handed back itself.
    template <class T>
    static Collection<T> vCopy(const Collection<T>& list);
    // A new array with the list's elements; the list must be present (std::invalid_argument).
    template <class T>
    static Collection<T> vToArray(const Collection<T>& list);
    // A new list with the array's elements; an absent array gives an empty list.
    template <class T>
    static Collection<T> vToList(const Collection<T>& array);

private:
    static Transform* FindChildByNameRecursive(Transform& me, std::string_view name);
};

template <class T>
ZU_Extensions::Collection<T> ZU_Extensions::Append(const Collection<T>& arrayInitial,
                                                   const Collection<T>& arrayToAppend) {
    if (!arrayToAppend) throw std::invalid_argument("The appended object cannot be null");
    if (!arrayInitial) throw std::invalid_argument("The initial array cannot be null");
    auto out = std::make_shared<std::vector<T>>();
    out->reserve(arrayInitial->size() + arrayToAppend->size());
    out->insert(out->end(), arrayInitial->begin(), arrayInitial->end());
    out->insert(out->end(), arrayToAppend->begin(), arrayToAppend->end());
    return out;
}

template <class T>
ZU_Extensions::Collection<T> ZU_Extensions::vCopy(const Collection<T>& list) {
    if (!list || list->empty()) return list;
    return std::make_shared<std::vector<T>>(*list);
}

template <class T>
ZU_Extensions::Collection<T> ZU_Extensions::vToArray(const Collection<T>& list) {
    if (!list) throw std::invalid_argument("The list cannot be null");
    return std::make_shared<std::vector<T>>(*list);
}

template <class T>
ZU_Extensions::Collection<T> ZU_Extensions::vToList(const Collection<T>& array) {
    if (!array) return std::make_shared<std::vector<T>>();
    return std::make_shared<std::vector<T>>(*array);
}

}  // namespace vt::game::ZU
