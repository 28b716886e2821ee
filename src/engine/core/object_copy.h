#pragma once
// Copying an object tree, the work behind instantiation: each object of the tree with its name,
// tag, layer, active flag and local pose; each component by its type's registered copy, with its
// enabled flag; then every reference that a copied component holds into the original tree is
// pointed at the matching copy, while references out of the tree stay as they were.
#include <cstddef>
#include <vector>

namespace vt {

class Component;
class Engine;
class GameObject;
class Transform;

// Where each original of a copied tree went, keyed by the original object or component. The
// pairs are kept flat, in the order they were added, and sorted by original once, when the
// references are pointed: a load of many thousands of objects makes no node per pair and frees
// two vectors at the end.
class CopyMap {
public:
    void reserve(std::size_t objects, std::size_t components);
    void add(const GameObject& original, GameObject& copy) { objects_.push_back({&original, &copy}); }
    void add(const Component& original, Component& copy) { components_.push_back({&original, &copy}); }

    // Points every reference that `copies` hold to an original in the map at its copy; references
    // to anything else stay as they were.
    void repoint(const std::vector<Component*>& copies);

private:
    struct Pair {
        const void* original;
        void* copy;
    };
    static void* find(const std::vector<Pair>& pairs, const void* original);

    std::vector<Pair> objects_;
    std::vector<Pair> components_;
};

// Appends the copies of `original` and its descendants to `copies`, the copy of `original`
// ("<name>(Clone)") first, the others in tree order. The root copy hangs under `parent` (none: a
// root object of the scene being made). The engine must be building (`Engine::loading()`): the
// copies are neither placed nor created; the caller does both. Components whose type has no
// registered copy are left out with a log line.
void copy_object_tree(Engine& engine, const GameObject& original, Transform* parent, std::vector<GameObject*>& copies);

}  // namespace vt
