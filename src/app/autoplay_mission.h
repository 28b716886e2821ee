#pragma once
// A mission as the bot names it: "campaign:3", "challenge:0", "still:5", "zombie:10".
//
// Campaign levels are 1..6, challenges 0..9 and zombie missions 1..10, as the menu offers them;
// still missions are numbered from 1 and their last number is what the menu's list holds (the
// menu driver checks it there).
#include <string>
#include <string_view>

namespace vt::app {

enum class MissionFamily { campaign, challenge, still, zombie };

struct MissionId {
    MissionFamily family = MissionFamily::campaign;
    int number = 1;

    bool operator==(const MissionId&) const = default;
};

// Reads "family:N". False with a one-line reason for an unknown family, a number that is not a
// whole number or one the family does not have.
[[nodiscard]] bool parse_mission(std::string_view text, MissionId& out, std::string& error);

std::string mission_name(const MissionId& m);
const char* family_name(MissionFamily f);
// The value the game stores under "Mode" for the family.
int family_mode(MissionFamily f);

}  // namespace vt::app
