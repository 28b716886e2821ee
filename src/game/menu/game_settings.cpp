#include "game/menu/game_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(GameSettings, "GameSettings");

float GameSettings::sensitivity() {
    const float stored = store().get_float(keys::LookSensitivity, kDefaultSensitivity);
    if (std::isnan(stored)) return kDefaultSensitivity;
    return std::clamp(stored, kMinSensitivity, kMaxSensitivity);
}

bool GameSettings::auto_fire() { return store().get_string(keys::AutoFire, keys::On) != keys::Off; }

float GameSettings::render_scale() {
    const float stored = store().get_float(keys::RenderScale, QualitySettings::kDefaultRenderScale);
    float best = QualitySettings::kDefaultRenderScale;
    if (std::isnan(stored)) return best;
    for (float s : kRenderScales)
        if (std::abs(s - stored) < std::abs(best - stored)) best = s;
    return best;
}

void GameSettings::CycleRenderScale() {
    const float now = render_scale();
    float next = kRenderScales.front();
    for (float s : kRenderScales)
        if (s > now) {
            next = s;
            break;
        }
    store().set_float(keys::RenderScale, next);
    refresh();
}

void GameSettings::start() { refresh(); }

void GameSettings::step_sensitivity(int steps) {
    // Kept on the tenths, so that repeated steps do not drift.
    const float tenths = std::round(sensitivity() / kSensitivityStep) + static_cast<float>(steps);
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
    const float scale = render_scale();
    (void)render_system().quality().set_render_scale(scale);  // every choice is in range
    if (Text* t = RenderScaleLabel.get()) t->set_text(number_text(scale) + "x");
}

}  // namespace vt::game
