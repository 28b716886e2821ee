#pragma once
// The layout rectangle of a user-interface element, next to its object's Transform.
//
// The rectangle hangs from anchors in the parent's rectangle (anchor_min and anchor_max, 0..1 of
// the parent's width and height). Its size is the span between the anchors plus size_delta; its
// pivot (0..1 of its own size) sits at anchored_position from the anchors' reference point (the
// point between the anchors that the pivot names). The Transform's local position is that pivot
// point in the parent's rectangle space, so world positions of elements under a screen canvas
// are screen pixels.
//
// The anchored position is the element's lasting place: when the parent's rectangle changes size
// (a new screen size, say) the layout pass moves the Transform so that the anchored position
// stays (so do changed anchors: the element keeps its offset from the new ones). Moving the
// Transform directly (a tween of the world position, code placing an icon) is taken over as the
// new anchored position, measured from the anchors as they are then.
#include <array>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace vt {

class GameObject;

class RectLayout final : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size_delta{100.f, 100.f};

    Vec2 anchored_position() const;
    void set_anchored_position(Vec2 position);

    // Width and height in the parent's units.
    Vec2 size() const;
    // Sets size_delta so that the rectangle has this size with the current anchors.
    void set_size(Vec2 size);
    // The rectangle in its own space: the pivot at the origin.
    Rect rect() const;
    // The parent's RectLayout, if the parent has one.
    RectLayout* parent_rect_layout() const;

    // Corners in world space (screen pixels under a screen canvas): bottom-left, top-left,
    // top-right, bottom-right.
    std::array<Vec3, 4> world_corners() const;
    // The screen-aligned box around the world corners.
    Rect world_rect() const;

    // Keeps the anchored position against a changed parent rectangle (the event system runs it
    // over every canvas before input and before drawing).
    void layout();

    BOOST_DESCRIBE_CLASS(RectLayout, (), (anchor_min, anchor_max, pivot, size_delta, layout), (), ())

private:
    Vec2 reference_point() const;

    Vec2 anchored_{0.f, 0.f};
    Vec2 last_local_{0.f, 0.f};  // the local position this component last wrote or read
    bool synced_ = false;
};

// The object's RectLayout, added when it has none.
RectLayout& ensure_rect_layout(GameObject& object);

// Whether a point lies in the quadrilateral of four world corners (as world_corners gives them),
// looking along z; edges included.
bool corners_contain(const std::array<Vec3, 4>& corners, Vec2 point);

}  // namespace vt
