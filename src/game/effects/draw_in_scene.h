#pragma once
// A mesh drawn only by editors at the object's place; nothing in the game.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class DrawInScene : public Behaviour {
public:
    std::string _mesh;  // the mesh's name; drawn only by editors

    BOOST_DESCRIBE_CLASS(DrawInScene, (), (_mesh), (), ())
};

}  // namespace vt::game
