#pragma once
// The one argument of a message, a delayed call or a bound call.
#include <cstdint>
#include <string>
#include <variant>

#include <glm/vec3.hpp>

namespace vt {

class GameObject;
class Component;

using Value = std::variant<std::monostate, bool, std::int32_t, float, std::string, glm::vec3, GameObject*,
                           Component*>;

inline bool has_value(const Value& v) { return !std::holds_alternative<std::monostate>(v); }

// A readable name of the alternative held, for diagnostics.
const char* value_type_name(const Value& v);

}  // namespace vt
