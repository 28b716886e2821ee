#pragma once
// A marker moved on demand: SetNewPath(index) puts this object at Targets[index] (an index
// outside the list is a log line and no move); DebugSetNewPath does it with CurrentIndex.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/context_menu.h"

namespace vt::game {

class ManualPathSetter : public Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {{"SetPath", "DebugSetNewPath"}};
    std::vector<Ref<Transform>> Targets;
    int CurrentIndex = 0;

    void SetNewPath(int index);
    void DebugSetNewPath() { SetNewPath(CurrentIndex); }

    BOOST_DESCRIBE_CLASS(ManualPathSetter, (), (Targets, CurrentIndex, SetNewPath, DebugSetNewPath), (), ())
};

}  // namespace vt::game
