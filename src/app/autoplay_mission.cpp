/*
 * Turns mission text into a checked family and number, and back into text, with one table
 * supplying the names and number ranges. parse_mission splits at the first colon, finds the
 * family's row and holds the number against that row's bounds. family_mode has its own switch
 * beside the table, so a new family needs an entry in both.
 */
#include "app/autoplay_mission.h"

#include <charconv>

namespace vt::app {
namespace {

struct FamilyRange {
    MissionFamily family;
    const char* name;
    int first, last;  // last < 0: no fixed end
};

constexpr FamilyRange kFamilies[] = {
    {MissionFamily::campaign, "campaign", 1, 6},
    {MissionFamily::challenge, "challenge", 0, 9},
    {MissionFamily::still, "still", 1, -1},
    {MissionFamily::zombie, "zombie", 1, 10},
};

}  // namespace

const char* family_name(MissionFamily f) {
    for (const FamilyRange& r : kFamilies)
        if (r.family == f) return r.name;
    return "?";
}

int family_mode(MissionFamily f) {
    switch (f) {
        case MissionFamily::campaign: return 0;
        case MissionFamily::challenge: return 1;
        case MissionFamily::still: return 2;
        case MissionFamily::zombie: return 3;
    }
    return 0;
}

std::string mission_name(const MissionId& m) { return std::string(family_name(m.family)) + ":" + std::to_string(m.number); }

bool parse_mission(std::string_view text, MissionId& out, std::string& error) {
    const std::size_t colon = text.find(':');
    const std::string shown(text);
    if (colon == std::string_view::npos) {
        error = "mission '" + shown + "' does not exist: name it family:number (campaign:1, challenge:0, still:1, zombie:1)";
        return false;
    }
    const std::string_view family = text.substr(0, colon);
    const std::string_view number = text.substr(colon + 1);
    for (const FamilyRange& r : kFamilies) {
        if (family != r.name) continue;
        int n = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        // from_chars stops at the first character it cannot use and still reports success, so the
        // end pointer is compared too: "3x" yields 3 but stops before the x and is refused.
        const bool whole = !number.empty() && ec == std::errc() && ptr == number.data() + number.size();
        // "challenge:10" fails because 10 is above 9, while a still mission, with last at -1,
        // passes with any int from 1 up.
        if (!whole || n < r.first || (r.last >= 0 && n > r.last)) {
            error = "mission '" + shown + "' does not exist: " + r.name + " missions are numbered " +
                    std::to_string(r.first) + (r.last >= 0 ? " to " + std::to_string(r.last) : " up");
            return false;
        }
        // The only write to out, so a refused text leaves the caller's mission as it was.
        out = MissionId{r.family, n};
        return true;
    }
    error = "mission '" + shown + "' does not exist: the families are campaign, challenge, still and zombie";
    return false;
}

}  // namespace vt::app
