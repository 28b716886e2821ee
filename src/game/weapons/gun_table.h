#pragma once
// The game's seven guns as one table (content/data/guns.json): what the shop sells, which
// inventory slot each gun fills, and the numbers its prefab carries. The shop's ratings are
// derived from those numbers by one rule (see derived_rating), and the file's ratings must agree.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/reflect/problem.h"

namespace vt::game {

struct GunRating {
    float Fill = 0;  // the power bar's fill fraction, 0..1
    float Power = 0;
    float Range = 0;
    float Magazine = 0;
    float Reload = 0;
    bool operator==(const GunRating&) const = default;
};

struct GunRow {
    int shopIndex = 0;
    int weaponNumber = 0;  // inventory slot, shopIndex + 1
    std::string name;
    std::string kind;
    std::string gun_class;  // what the shop says the gun is, under its name ("sidearm")
    std::string prefab;    // path below the content folder
    std::int32_t price = 0;
    std::vector<std::string> fireModes;  // "semi-automatic", "burst", "automatic"; the first is the start
    int clip = 0;
    int reserve = 0;
    int bulletsToReload = 0;
    int damage = 0;
    int pellets = 1;
    float range = 0;
    float fireRate = 0;
    float reloadTime = 0;
    float spread = 0;
    float kickUp = 0;
    float kickSide = 0;
    int burstShots = 3;
    float zoomFOV = 0;
    bool scope = false;
    GunRating rating;

    // Seconds to fill an empty clip: reloadTime for a magazine, and for a single-load gun one
    // reloadTime per load after the first, which does not wait.
    float refill_time() const;
};

inline constexpr const char* kGunTableFile = "data/guns.json";

// Reads the table from the content folder. Problems (a missing or malformed file, a missing or
// mistyped column, shop indices not 0..n-1 in order, a slot that is not shopIndex + 1) are added
// to `problems` and give an empty table.
std::vector<GunRow> load_gun_table(const std::filesystem::path& content_dir, Problems& problems);

// The shop's ratings of every gun, from the numbers: each is 100 x the gun's figure over the
// largest among the guns, rounded to a whole percent (Power: damage x pellets, Range: range,
// Magazine: clip, Reload: 1 / refill_time), and Fill = Power / 100.
std::vector<GunRating> derived_ratings(const std::vector<GunRow>& guns);

}  // namespace vt::game
