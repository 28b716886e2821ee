/*
 * Builds a list of named scenes without content, in table order so that build indices still match.
 */
#include "game/progress/scene_list.h"

#include <string>

namespace vt::game::scenes {

std::vector<SceneDefinition> empty_build_list() {
    std::vector<SceneDefinition> list;
    for (std::string_view name : names) list.push_back(SceneDefinition{std::string(name), nullptr});
    return list;
}

}  // namespace vt::game::scenes
