#pragma once
// The leader of a squad: its members (`SquadFollower`s) keep formation around it while the squad
// is idle, and the squad is alerted as one: an alerted captain or member alerts them all. On its
// first frame the captain becomes the captain of every member that has none (the member list may
// be replaced by a scene component when it is created, before that).
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class SquadFollower;

class SquadCaptain : public Behaviour {
public:
    std::vector<Ref<SquadFollower>> squadMembers;

    // Alerts the captain's enemy and every member's.
    void AlertSquad();

    void start() override;

    BOOST_DESCRIBE_CLASS(SquadCaptain, (), (squadMembers, AlertSquad), (), ())
};

}  // namespace vt
