/*
 * Turns a Value's variant index into a readable name, so the table must follow the variant's
 * order.
 */
#include "engine/core/value.h"

namespace vt {

const char* value_type_name(const Value& v) {
    static constexpr const char* names[] = {"nothing", "bool", "int", "float", "string", "vector", "object", "component"};
    return names[v.index()];
}

}  // namespace vt
