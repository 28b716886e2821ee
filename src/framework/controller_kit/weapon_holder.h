#pragma once
// Holds the weapons of the stand-alone walker: one of its `weapons` objects is shown at a time
// (`current`), and none while `hideWeapons` is set (the walker sets it while climbing a ladder).
// An index out of range shows nothing and logs one line.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class GameObject;

class WeaponHolder : public Behaviour {
public:
    std::vector<Ref<GameObject>> weapons;
    int current = 0;
    bool hideWeapons = false;

    void update() override;

    BOOST_DESCRIBE_CLASS(WeaponHolder, (), (weapons, current, hideWeapons), (), ())

private:
    bool warned_ = false;
};

}  // namespace vt
