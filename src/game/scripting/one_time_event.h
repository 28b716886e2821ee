#pragma once
// Shows an object only the first time in a run of the game that a component of its category is
// enabled: the first enabling of a category shows its object, every later enabling of any
// component of that category, in any scene, hides its own. The flags live for the process and are
// never stored.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace vt::game::ZU {

class OneTimeEvent : public Behaviour {
public:
    enum class Type : std::int32_t { Zombie = 0, Millitary = 1, Highway = 2, NewGunGames = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(Type, Zombie, Millitary, Highway, NewGunGames)

    Type Typename = Type::Zombie;
    Ref<GameObject> Obj;

    // One flag per category, 0 until the first enabling of that category in this run, then 1.
    static inline std::int32_t zombievalue = 0;
    static inline std::int32_t millitaryvalue = 0;
    static inline std::int32_t highwayvalue = 0;
    static inline std::int32_t newgungamesvalue = 0;

    void on_enable() override;

    BOOST_DESCRIBE_CLASS(OneTimeEvent, (), (Typename, Obj), (), ())
};

}  // namespace vt::game::ZU
