/*
 * Keeps the type and bounds of the progress keys in one constant table that serves both directions
 * of storage. check_progress_value, which guard_progress_reads installs in a store, judges values
 * being read, and the clamp_to_range overloads bring numbers inside the same bounds. All of them
 * look the key up through key_range, and a null result there means no limit beyond the number
 * type's own.
 */
#include "game/progress/progress_ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game/progress/progress_keys.h"

namespace vt::game {
namespace {

// A double holds every 32-bit integer exactly, so one pair of double bounds serves int and float
// keys without rounding.
constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();

constexpr KeyRange kRanges[] = {
    {keys::Coins, Store::Type::Int, 0, kIntMax},
    {keys::CurrentXP, Store::Type::Float, 0, kMaxXp},
    {keys::CurrentLevel, Store::Type::Int, 0, kMaxMissionValue},
    {keys::CurrentChallenge, Store::Type::Int, 0, kMaxMissionValue},
    {keys::CurrentStillLevel, Store::Type::Int, 0, kMaxMissionValue},
    {keys::CurrentZombieLevel, Store::Type::Int, 0, kMaxMissionValue},
    {keys::CurrentSelectedGun, Store::Type::Int, 0, kMaxGunIndex},
    {keys::Mode, Store::Type::Int, kIntMin, kIntMax},
    {keys::CurrentWeather, Store::Type::Int, kIntMin, kIntMax},
    {keys::Quality, Store::Type::Int, kIntMin, kIntMax},
    {keys::Audio, Store::Type::String, 0, 0},
    {keys::MusicVolume, Store::Type::Float, 0, 1},
    {keys::EffectsVolume, Store::Type::Float, 0, 1},
};

}  // namespace

const KeyRange* key_range(std::string_view key) {
    for (const KeyRange& r : kRanges)
        if (r.key == key) return &r;
    return nullptr;
}

std::string check_progress_value(std::string_view key, const Store::Value& value) {
    const KeyRange* r = key_range(key);
    if (!r) return {};
    // The variant's index is cast straight to Store::Type, so the enumerators must stay in the
    // order of the variant's alternatives.
    const auto type = static_cast<Store::Type>(value.index());
    if (type != r->type) return fmt::format("holds a {} where the game reads a {}", type_name(type), type_name(r->type));
    if (const auto* i = std::get_if<std::int32_t>(&value); i && (*i < r->min || *i > r->max))
        return fmt::format("holds {}, outside {}..{}", *i, r->min, r->max);
    // Written as "not inside" because NaN compares false with both bounds and would slip through
    // the "below or above" form used for ints.
    if (const auto* f = std::get_if<float>(&value); f && !(std::isfinite(*f) && *f >= r->min && *f <= r->max))
        return fmt::format("holds {}, outside {}..{}", *f, r->min, r->max);
    return {};
}

void guard_progress_reads(Store& store) { store.set_read_check(&check_progress_value); }

std::int32_t clamp_to_range(std::string_view key, std::int64_t value) {
    const KeyRange* r = key_range(key);
    const double lo = r ? r->min : kIntMin;
    const double hi = r ? r->max : kIntMax;
    // Clamping comes before narrowing: 2147483648 under "Coins" becomes 2147483647 instead of
    // wrapping to a negative balance.
    return static_cast<std::int32_t>(std::clamp(static_cast<double>(value), lo, hi));
}

float clamp_to_range(std::string_view key, float value) {
    const KeyRange* r = key_range(key);
    const auto lo = static_cast<float>(r ? r->min : -std::numeric_limits<float>::max());
    const auto hi = static_cast<float>(r ? r->max : std::numeric_limits<float>::max());
    // std::clamp would hand NaN back unchanged, so it is caught first; infinities need no such
    // case.
    if (std::isnan(value)) return lo;
    return std::clamp(value, lo, hi);
}

}  // namespace vt::game
