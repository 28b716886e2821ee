/*
 * Tests the tag first and the layer second; an empty tag list lets nothing through.
 */
#include "game/scripting/contact_filter.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"

namespace vt::game::ZU {

bool passes_tag_and_layer(const GameObject& object, const std::vector<std::string>& tags, LayerMask layers) {
    if (std::find(tags.begin(), tags.end(), object.tag()) == tags.end()) return false;
    const std::uint32_t bit = layers.bits & (1u << object.layer());
    // Layer 3 gives 8 and passes; layer 31 gives -2147483648 and fails.
    return static_cast<std::int32_t>(bit) > 0;
}

}  // namespace vt::game::ZU
