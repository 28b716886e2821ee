#pragma once
// Hands a squad to its captain: when created, the captain's member list becomes squadMembers.
#include <vector>

#include <boost/describe.hpp>

#include "ai/squad_captain.h"
#include "ai/squad_follower.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class SquadMemberSetter : public Behaviour {
public:
    Ref<SquadCaptain> captain;
    std::vector<Ref<SquadFollower>> squadMembers;

    void awake() override;

    BOOST_DESCRIBE_CLASS(SquadMemberSetter, (), (captain, squadMembers), (), ())
};

}  // namespace vt::game
