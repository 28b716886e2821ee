/*
 * Loads an atlas index in two passes. The first checks the whole JSON and gathers the areas in a
 * local list; the second fetches the texture and points each named sprite at it. The registry is
 * not touched until the last check has passed, which is what makes a refusal leave no sprite half
 * changed.
 */
#include "engine/render/sprite_atlas.h"

#include <fstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/assets.h"

namespace vt {

bool apply_sprite_atlas(const std::filesystem::path& index_file, Assets& assets, std::string& error) {
    std::ifstream in(index_file);
    if (!in) {
        error = index_file.string() + ": cannot be read";
        return false;
    }
    // The false turns parse exceptions off, so malformed text comes back as a discarded value for
    // the check below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    auto refuse = [&](const std::string& why) {
        error = index_file.string() + ": " + why;
        return false;
    };
    if (j.is_discarded() || !j.is_object()) return refuse("not a JSON object");
    if (!j.contains("texture") || !j["texture"].is_string() || j["texture"].get<std::string>().empty())
        return refuse("\"texture\" is not a name");
    // A missing key yields null, which fails the array test.
    const auto& size = j.value("size", nlohmann::json());
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
        size[0].get<double>() <= 0 || size[1].get<double>() <= 0)
        return refuse("\"size\" is not two positive numbers");
    const double width = size[0].get<double>(), height = size[1].get<double>();
    // An empty object passes and changes no sprite; a missing key is refused.
    const auto& sprites = j.value("sprites", nlohmann::json());
    if (!sprites.is_object()) return refuse("\"sprites\" is not an object");
    std::vector<std::pair<std::string, Rect>> areas;
    for (const auto& [name, a] : sprites.items()) {
        if (!a.is_array() || a.size() != 4) return refuse("\"" + name + "\" is not [x, y, width, height]");
        for (const auto& v : a)
            if (!v.is_number()) return refuse("\"" + name + "\" is not [x, y, width, height]");
        const double x = a[0].get<double>(), y = a[1].get<double>(), w = a[2].get<double>(), h = a[3].get<double>();
        // Touching the edge is allowed: in a 1024 by 512 atlas, [960, 448, 64, 64] fits exactly,
        // while x = 961 reaches 1025 and is refused.
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)
            return refuse("\"" + name + "\" lies outside the texture");
        areas.emplace_back(name, Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                      static_cast<float>(h)});
    }
    const auto texture = assets.texture(j["texture"].get<std::string>());
    for (const auto& [name, area] : areas) {
        // The sprite's pivot and pixels_per_unit keep their values.
        const auto sprite = assets.sprite(name);
        sprite->texture = texture;
        sprite->area = area;
    }
    return true;
}

}  // namespace vt
