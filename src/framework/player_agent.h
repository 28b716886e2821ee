#pragma once
// The player's body: hit points, invulnerability and the entry through which everything that hurts
// the player hands over its damage.
//
// The body itself only subtracts damage. A game that puts rules on taking damage (ending the
// mission, offering a refill instead of a death) attaches a damage rule: it is asked first, on
// every hit that reaches a body that is not invulnerable, and says whether the damage is
// subtracted. The rule may do anything else it needs, including changing the hit points. A rule
// set for every body holds for each body without one of its own, whenever the body was made
// (bodies spawned, activated or respawned late included).
#include <functional>

#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class PlayerAgent : public Behaviour {
public:
    // Returns true to subtract the damage as usual, false to let the hit do no damage.
    using DamageRule = std::function<bool(PlayerAgent& body, float damage)>;

    float hitPoints = 120.f;
    bool invulnerable = false;

    // Takes a hit: nothing while invulnerable; otherwise the damage rule decides (without one the
    // damage is subtracted). Hit points may go below zero; the body has no death of its own.
    void ApplyDamage(float damage);

    void set_damage_rule(DamageRule rule) { damage_rule_ = std::move(rule); }
    bool has_damage_rule() const { return static_cast<bool>(damage_rule_); }
    // The rule of every body that has none of its own; an empty rule removes it.
    static void set_rule_for_every_body(DamageRule rule) { every_body_rule() = std::move(rule); }

    BOOST_DESCRIBE_CLASS(PlayerAgent, (), (hitPoints, invulnerable, ApplyDamage), (), ())

private:
    static DamageRule& every_body_rule();

    DamageRule damage_rule_;
};

}  // namespace vt
