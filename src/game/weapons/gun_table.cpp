/*
 * Loads the gun table from JSON with strict checks and computes the ratings from the loaded
 * numbers. Reading goes on past a bad column or row, so one run reports as many problems as it
 * can, but a single problem discards the whole table. The ratings in the file are only read here;
 * comparing them with the derived ones is left to the caller.
 */
#include "game/weapons/gun_table.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/reflect/scene_loader.h"

namespace vt::game {

float GunRow::refill_time() const {
    // Covers a load that fills the clip in one go, and keeps a load size of 0 or less out of the
    // division below.
    if (bulletsToReload <= 0 || bulletsToReload >= clip) return reloadTime;
    // Rounds up, so a last partial load counts: a clip of 7 loaded by 2 takes (7 + 2 - 1) / 2 = 4
    // loads, and 3 reload times.
    const int loads = (clip + bulletsToReload - 1) / bulletsToReload;
    return reloadTime * static_cast<float>(loads - 1);
}

namespace {

// Copies columns of one JSON object into fields and remembers whether any failed. It holds the row
// and the problem list by reference, so both must outlive it.
class RowReader {
public:
    RowReader(const nlohmann::json& row, std::string file, std::string at, Problems& problems)
        : row_(row), file_(std::move(file)), at_(std::move(at)), problems_(problems) {}

    template <class T>
    void get(const char* key, T& out) {
        auto it = row_.find(key);
        if (it == row_.end()) return problem(key, "missing");
        try {
            // On a type mismatch get throws before the assignment, so the field keeps its default.
            out = it->get<T>();
        } catch (const nlohmann::json::exception&) {
            problem(key, fmt::format("has the wrong type ({})", it->type_name()));
        }
    }
    bool ok() const { return ok_; }

private:
    void problem(const char* key, const std::string& what) {
        problems_.push_back(Problem{file_, at_ + "/" + key, what});
        ok_ = false;
    }
    const nlohmann::json& row_;
    std::string file_, at_;
    Problems& problems_;
    bool ok_ = true;
};

// Rounds halves up: 45 of 120 is 37.5 and gives 38. A largest value of 0 gives 0 instead of a
// division by zero.
float percent(float value, float largest) {
    return largest > 0 ? std::floor(100.f * value / largest + 0.5f) : 0.f;
}

}  // namespace

std::vector<GunRow> load_gun_table(const std::filesystem::path& content_dir, Problems& problems) {
    const std::filesystem::path path = content_dir / kGunTableFile;
    const std::string file = path.string();
    nlohmann::json doc;
    if (!read_json_file(path, doc, problems)) return {};
    const auto guns = doc.find("guns");
    if (guns == doc.end() || !guns->is_array()) {
        problems.push_back(Problem{file, "", "expected {\"guns\": [...]}"});
        return {};
    }
    std::vector<GunRow> out;
    bool ok = true;
    for (std::size_t i = 0; i < guns->size(); ++i) {
        const nlohmann::json& j = (*guns)[i];
        const std::string at = fmt::format("/guns/{}", i);
        if (!j.is_object()) {
            problems.push_back(Problem{file, at, "expected an object"});
            ok = false;
            continue;
        }
        GunRow g;
        RowReader r(j, file, at, problems);
        r.get("shopIndex", g.shopIndex);
        r.get("weaponNumber", g.weaponNumber);
        r.get("name", g.name);
        r.get("kind", g.kind);
        r.get("class", g.gun_class);
        r.get("prefab", g.prefab);
        r.get("price", g.price);
        r.get("fireModes", g.fireModes);
        r.get("clip", g.clip);
        r.get("reserve", g.reserve);
        r.get("bulletsToReload", g.bulletsToReload);
        r.get("damage", g.damage);
        r.get("pellets", g.pellets);
        r.get("range", g.range);
        r.get("fireRate", g.fireRate);
        r.get("reloadTime", g.reloadTime);
        r.get("spread", g.spread);
        r.get("kickUp", g.kickUp);
        r.get("kickSide", g.kickSide);
        r.get("burstShots", g.burstShots);
        r.get("zoomFOV", g.zoomFOV);
        r.get("scope", g.scope);
        // The ratings have their own reader, so a bad rating does not hold back the row checks
        // below, which ask only r.
        if (auto rating = j.find("rating"); rating != j.end() && rating->is_object()) {
            RowReader rr(*rating, file, at + "/rating", problems);
            rr.get("Fill", g.rating.Fill);
            rr.get("Power", g.rating.Power);
            rr.get("Range", g.rating.Range);
            rr.get("Magazine", g.rating.Magazine);
            rr.get("Reload", g.rating.Reload);
            ok = ok && rr.ok();
        } else {
            problems.push_back(Problem{file, at + "/rating", "missing"});
            ok = false;
        }
        ok = ok && r.ok();
        // Checked only when every column was read; otherwise a missing index, left at 0, would be
        // reported a second time as a wrong one.
        if (r.ok() && g.shopIndex != static_cast<int>(i)) {
            problems.push_back(Problem{file, at + "/shopIndex", fmt::format("is {}, expected {}", g.shopIndex, i)});
            ok = false;
        }
        if (r.ok() && g.weaponNumber != g.shopIndex + 1) {
            problems.push_back(Problem{file, at + "/weaponNumber",
                                       fmt::format("is {}, expected the shop index + 1 ({})", g.weaponNumber, i + 1)});
            ok = false;
        }
        if (r.ok() && g.fireModes.empty()) {
            problems.push_back(Problem{file, at + "/fireModes", "is empty"});
            ok = false;
        }
        out.push_back(std::move(g));
    }
    if (!ok) return {};
    return out;
}

// The first pass finds the largest figures, the second rates each gun against them, in the order
// given. Reload compares speeds, so shorter is better: refill times of 2 s and 4 s give 0.5 and
// 0.25, rated 100 and 50. A gun with no refill time is left out of the largest speed and rated 0.
std::vector<GunRating> derived_ratings(const std::vector<GunRow>& guns) {
    float power = 0, range = 0, clip = 0, speed = 0;
    for (const GunRow& g : guns) {
        power = std::max(power, static_cast<float>(g.damage * g.pellets));
        range = std::max(range, g.range);
        clip = std::max(clip, static_cast<float>(g.clip));
        if (g.refill_time() > 0) speed = std::max(speed, 1.f / g.refill_time());
    }
    std::vector<GunRating> out;
    for (const GunRow& g : guns) {
        GunRating r;
        r.Power = percent(static_cast<float>(g.damage * g.pellets), power);
        r.Range = percent(g.range, range);
        r.Magazine = percent(static_cast<float>(g.clip), clip);
        r.Reload = g.refill_time() > 0 ? percent(1.f / g.refill_time(), speed) : 0.f;
        // Taken from the rounded Power, so it moves in steps of 0.01.
        r.Fill = r.Power / 100.f;
        out.push_back(r);
    }
    return out;
}

}  // namespace vt::game
