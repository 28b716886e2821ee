#pragma once
// The game's scenes: the build indices that code routes to by name, and the names of the whole
// build list in order, as content/build_list.json gives them. The mission maps (2 to 6) are chosen
// by the menu per mission.
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace vt::game::scenes {

inline constexpr int Loading = 0;  // the splash, and the hand-over to the next mission
inline constexpr int Menu = 1;

inline constexpr std::string_view names[] = {"Loading", "Menu", "Map 2", "Map 3", "Map 4", "Still 5", "Still 6"};
inline constexpr int count = static_cast<int>(std::size(names));

// The build list with every scene empty: for runs without a content folder, and for tests that
// route between scenes without their content.
std::vector<SceneDefinition> empty_build_list();

}  // namespace vt::game::scenes
