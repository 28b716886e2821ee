#pragma once
// Build indices of the game's scenes that code routes to by name. The mission maps (2 to 6) are
// chosen by the menu per mission.
namespace vt::game::scenes {

inline constexpr int Loading = 0;  // the splash, and the hand-over to the next mission
inline constexpr int Menu = 1;

}  // namespace vt::game::scenes
