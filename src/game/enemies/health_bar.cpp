/*
 * Mirrors the player's hit points into an image's fill, writing only when the value differs from
 * the last one drawn.
 */
#include "game/enemies/health_bar.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(HealthBar, "HealthBar");

void HealthBar::start() {
    healthBar = game_object().get_component<Image>();
    player = engine().find_object_of_type<PlayerAgent>();
    if (PlayerAgent* body = player.get()) body->hitPoints = kFullHealth;
    if (Image* bar = healthBar.get()) bar->set_fill_amount(kFullHealth / kFullHealth - kFillOffset);
}

void HealthBar::update() {
    const PlayerAgent* body = player.get();
    Image* bar = healthBar.get();
    if (!body || !bar || body->hitPoints == oldHealth) return;
    // Recorded only once both references resolve, so a change is not lost meanwhile; 60 points
    // give 60 / 120 - 0.08 = 0.42.
    oldHealth = body->hitPoints;
    bar->set_fill_amount(body->hitPoints / kFullHealth - kFillOffset);
}

}  // namespace vt::game
