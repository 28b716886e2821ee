/*
 * Makes the component known to reflection and starts navigation on demand.
 */
#include "engine/navigation/nav_mesh_source.h"

#include "engine/navigation/navigation_system.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(NavMeshSource, "NavMeshSource");

// Called for its side effect: only the first call adds the system.
void NavMeshSource::awake() { navigation(); }

}  // namespace vt
