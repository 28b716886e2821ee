/*
 * Keeps one table of menu entries per component type, filled during static initialisation, and
 * runs an entry by looking its operation name up in the component's registered operations at call
 * time.
 */
#include "engine/reflect/context_menu.h"

#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/value.h"

namespace vt {

namespace {
std::unordered_map<const TypeInfo*, std::span<const ContextMenuEntry>>& tables() {
    // Built on first call, so registrations in other source files' static initialisers find it
    // constructed whatever their order. The spans don't own their entries, which must outlive the
    // map.
    static std::unordered_map<const TypeInfo*, std::span<const ContextMenuEntry>> t;
    return t;
}
}  // namespace

void register_context_menu(const TypeInfo& type, std::span<const ContextMenuEntry> entries) { tables()[&type] = entries; }

std::span<const ContextMenuEntry> context_menu_of(const TypeInfo& type) {
    const auto it = tables().find(&type);
    return it == tables().end() ? std::span<const ContextMenuEntry>() : it->second;
}

bool run_context_menu_entry(Component& c, const ContextMenuEntry& entry) {
    const TypeInfo& info = c.type_info();
    const Operation* op = info.find_operation(entry.operation);
    if (!op || op->arity != 0) {
        logf("'{}': {} has no operation '{}' taking nothing for its menu entry \"{}\"", c.game_object().name(),
             info.name, entry.operation, entry.label);
        return false;
    }
    // The arity is 0 here, so the empty Value is just a placeholder.
    op->fn(c, Value{});
    return true;
}

}  // namespace vt
