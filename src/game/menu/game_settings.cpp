/*
 * Turns presses on the settings page into stored values and shows the result. A handler takes the
 * current choice from a getter, stores the following one and calls refresh, which reads the store
 * again, so the labels show what was stored rather than what was pressed. The store is the only
 * state the handlers share. Refresh also hands the render scale to the render system, so opening
 * the page applies it as well.
 */
#include "game/menu/game_settings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "framework/controls_look.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(GameSettings, "GameSettings");

float GameSettings::sensitivity() {
    const float stored = store().get_float(keys::LookSensitivity, kDefaultSensitivity);
    // Checked before the clamp, because every comparison with NaN is false and std::clamp would
    // hand the NaN back.
    if (std::isnan(stored)) return kDefaultSensitivity;
    return std::clamp(stored, kMinSensitivity, kMaxSensitivity);
}

bool GameSettings::auto_fire() { return store().get_string(keys::AutoFire, keys::On) != keys::Off; }

float GameSettings::render_scale() {
    const float stored = store().get_float(keys::RenderScale, QualitySettings::kDefaultRenderScale);
    float best = QualitySettings::kDefaultRenderScale;
    if (std::isnan(stored)) return best;
    // Only a strictly nearer choice replaces the best so far, and the search begins at the
    // default: a stored 1.75 lies as far from 1.5 as from 2 and reads as 1.5.
    for (float s : kRenderScales)
        if (std::abs(s - stored) < std::abs(best - stored)) best = s;
    return best;
}

namespace {

// The choice after the one nearest to `now` (after the largest, the smallest).
template <std::size_t N>
float next_choice(const std::array<float, N>& choices, float now) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < N; ++i)
        if (std::abs(choices[i] - now) < std::abs(choices[nearest] - now)) nearest = i;
    // The remainder wraps the last index to the first: size 1.3 is index 4 of 5, (4 + 1) % 5 is 0,
    // so 0.8 follows.
    return choices[(nearest + 1) % N];
}

std::string percent_text(std::string_view what, float fraction) {
    std::string out(what);
    out += ' ';
    append_number_text(out, static_cast<int>(std::lround(fraction * 100.f)));
    out += '%';
    return out;
}

}  // namespace

void GameSettings::CycleRenderScale() {
    store().set_float(keys::RenderScale, next_choice(kRenderScales, render_scale()));
    refresh();
}

void GameSettings::CycleControlsSize() {
    store().set_float(kControlsSizeKey, next_choice(kControlsSizes, ControlsLook::stored_size()));
    refresh();
}

void GameSettings::CycleControlsOpacity() {
    store().set_float(kControlsOpacityKey, next_choice(kControlsOpacities, ControlsLook::stored_opacity()));
    refresh();
}

void GameSettings::start() { refresh(); }

void GameSettings::step_sensitivity(int steps) {
    // Kept on the tenths, so that repeated steps do not drift.
    const float tenths = std::round(sensitivity() / kSensitivityStep) + static_cast<float>(steps);
    // A stored 1.04 rounds to 10 tenths, and one step up gives 11, so 1.1. At the top, 31 tenths
    // are clamped back to 3, so a further press changes nothing.
    const float next = std::clamp(tenths * kSensitivityStep, kMinSensitivity, kMaxSensitivity);
    store().set_float(keys::LookSensitivity, std::round(next * 10.f) / 10.f);
    refresh();
}

void GameSettings::RaiseSensitivity() { step_sensitivity(1); }
void GameSettings::LowerSensitivity() { step_sensitivity(-1); }

void GameSettings::ToggleAutoFire() {
    // Any stored text other than Off counts as on, so the first press on an unknown value stores
    // Off.
    store().set_string(keys::AutoFire, auto_fire() ? keys::Off : keys::On);
    refresh();
}

void GameSettings::refresh() {
    if (Text* t = SensitivityText.get()) t->set_text(number_text(sensitivity()));
    if (Text* t = AutoFireLabel.get()) t->set_text(auto_fire() ? "ON" : "OFF");
    const float scale = render_scale();
    (void)render_system().quality().set_render_scale(scale);  // every choice is in range
    if (Text* t = RenderScaleLabel.get()) t->set_text(number_text(scale) + "x");
    if (Text* t = ControlsSizeLabel.get()) t->set_text(percent_text("SIZE", ControlsLook::stored_size()));
    if (Text* t = ControlsOpacityLabel.get()) t->set_text(percent_text("OPACITY", ControlsLook::stored_opacity()));
}

}  // namespace vt::game
