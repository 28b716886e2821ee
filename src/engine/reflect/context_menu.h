#pragma once
// Entries of the editor's context menu of a component type: a label and the public operation,
// taking nothing, that it calls on the component. A component lists them in a static table
// `kContextMenu` next to its declaration and makes the table known in its .cpp with
// VT_CONTEXT_MENU(T); the inspector offers a type's entries, then those of its base types. They
// are designer tools and change nothing at run time by themselves.
//
//   class Door : public vt::Behaviour {
//   public:
//       static constexpr vt::ContextMenuEntry kContextMenu[] = {{"Open Door", "OpenDoor"}};
//       ...
//   };
//   VT_COMPONENT(Door, "Door");
//   VT_CONTEXT_MENU(Door);
#include <span>
#include <string_view>

#include "engine/core/type_registry.h"

namespace vt {

class Component;

struct ContextMenuEntry {
    std::string_view label;
    std::string_view operation;
};

// Records the table of a component type; a later table replaces an earlier one.
void register_context_menu(const TypeInfo& type, std::span<const ContextMenuEntry> entries);
// The type's own entries (empty when it declares none); base types' entries are not included.
std::span<const ContextMenuEntry> context_menu_of(const TypeInfo& type);
// Calls an entry's operation on a component of the type (or a derived one). False, with one log
// line, when the operation is not registered or takes an argument.
bool run_context_menu_entry(Component& c, const ContextMenuEntry& entry);

template <class T>
struct ContextMenuRegistration {
    ContextMenuRegistration() { register_context_menu(TypeRegistry::instance().ensure<T>(), T::kContextMenu); }
};

}  // namespace vt

#define VT_DETAIL_MENU_CAT2(a, b) a##b
#define VT_DETAIL_MENU_CAT(a, b) VT_DETAIL_MENU_CAT2(a, b)
// Makes T's static kContextMenu table known to the inspector; once, in T's .cpp, at namespace scope.
#define VT_CONTEXT_MENU(T) \
    static const ::vt::ContextMenuRegistration<T> VT_DETAIL_MENU_CAT(vt_context_menu_, __COUNTER__) {}
