#pragma once
// A group of user-interface elements shown and switched as a whole: everything below its object
// is drawn with its opacity, is interactable only while it is, and catches the pointer only while
// it blocks input. Groups nest: opacities multiply, and a group below a non-interactable or
// non-blocking one is neither, unless it ignores its parent groups.
//
// Opacity and input are separate: a group at opacity 0 that still blocks input catches taps.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class Transform;

class UiGroup : public Behaviour {
public:
    bool interactable = true;
    bool blocks_raycasts = true;
    bool ignore_parent_groups = false;

    float alpha() const { return alpha_; }
    // Clamped to 0..1 (NaN reads as 0).
    void set_alpha(float alpha);

    BOOST_DESCRIBE_CLASS(UiGroup, (), (interactable, blocks_raycasts, ignore_parent_groups, set_alpha), (), ())

private:
    float alpha_ = 1.f;
};

// What the enabled groups at and above a node say about it.
struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocks_raycasts = true;

    // This state with one more group below it applied.
    GroupState with(const UiGroup& group) const;
};

GroupState group_state_of(const Transform& node);

}  // namespace vt
