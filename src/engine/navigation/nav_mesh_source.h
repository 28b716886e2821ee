#pragma once
// Marks the static colliders of its object (and, with `include_children`, of its descendants) as
// geometry of the navigation mesh: walkable ground or an obstacle. Box and triangle-mesh colliders
// count; colliders moved by a non-kinematic rigid body are not static and are left out. The mesh
// is built when the scene has loaded; a source added later counts from the next rebuild.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/navigation/nav_mesh_builder.h"

namespace vt {

BOOST_DESCRIBE_ENUM(NavArea, walkable, obstacle)

class NavMeshSource : public Component {
public:
    NavArea area = NavArea::walkable;
    bool include_children = false;

    // Brings the navigation system into the engine, so that the scene gets its mesh.
    void awake() override;

    BOOST_DESCRIBE_CLASS(NavMeshSource, (), (area, include_children), (), ())
};

}  // namespace vt
