#pragma once
// Which other objects the scripted trigger and collision volumes react to when their filter is on:
// one carrying one of the tags (exact, case-sensitive) on a layer of the mask.
#include <string>
#include <vector>

#include "engine/reflect/field_types.h"

namespace vt {
class GameObject;
}

namespace vt::game::ZU {

// The mask's bit for the object's layer is read as a signed 32-bit number and must be above 0, so
// an object on layer 31 never passes.
bool passes_tag_and_layer(const GameObject& object, const std::vector<std::string>& tags, LayerMask layers);

}  // namespace vt::game::ZU
