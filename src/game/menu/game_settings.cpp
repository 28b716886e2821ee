/*
 * Reads and writes the two choices straight through the store, with no copy held in the component.
 * The static readers turn bad stored values into usable ones, and each change starts from such a
 * reading, is stored, and then redraws both labels.
 */
#include "game/menu/game_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(GameSettings, "GameSettings");

float GameSettings::sensitivity() {
    const float stored = store().get_float(keys::LookSensitivity, kDefaultSensitivity);
    // Tested before the clamp, whose comparisons are false for NaN and would let it through.
    if (std::isnan(stored)) return kDefaultSensitivity;
    return std::clamp(stored, kMinSensitivity, kMaxSensitivity);
}

bool GameSettings::auto_fire() { return store().get_string(keys::AutoFire, keys::On) != keys::Off; }

void GameSettings::start() { refresh(); }

void GameSettings::step_sensitivity(int steps) {
    // Kept on the tenths, so that repeated steps do not drift.
    const float tenths = std::round(sensitivity() / kSensitivityStep) + static_cast<float>(steps);
    // A raise at 1 makes 10 + 1 = 11 tenths, so 1.1; a raise at 3 makes 3.1, which is held at 3.
    const float next = std::clamp(tenths * kSensitivityStep, kMinSensitivity, kMaxSensitivity);
    store().set_float(keys::LookSensitivity, std::round(next * 10.f) / 10.f);
    refresh();
}

void GameSettings::RaiseSensitivity() { step_sensitivity(1); }
void GameSettings::LowerSensitivity() { step_sensitivity(-1); }

void GameSettings::ToggleAutoFire() {
    store().set_string(keys::AutoFire, auto_fire() ? keys::Off : keys::On);
    refresh();
}

void GameSettings::refresh() {
    if (Text* t = SensitivityText.get()) t->set_text(number_text(sensitivity()));
    if (Text* t = AutoFireLabel.get()) t->set_text(auto_fire() ? "ON" : "OFF");
}

}  // namespace vt::game
