/*
 * Turns anchors, pivot and size_delta into a size, a reference point and finally the Transform's
 * local position. Sizes and reference points are worked out afresh by walking up the parents. What
 * is stored is the last anchored position and the local position that went with it; comparing that
 * with the Transform tells a move made from outside from a change in the parent's rectangle.
 */
#include "engine/ui/rect_layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(RectLayout, "RectLayout");
VT_PROPERTIES(RectLayout, (anchored_position, anchored_position, set_anchored_position));

RectLayout* RectLayout::parent_rect_layout() const {
    Transform* p = transform().parent();
    return p ? p->game_object().get_component<RectLayout>() : nullptr;
}

// Recurses up to the first ancestor without a RectLayout parent, whose parent size counts as zero,
// so its size is just size_delta. With a parent 800 wide, anchors 0.25 to 0.75 and a size_delta of
// 20, the width is 800 * 0.5 + 20 = 420.
Vec2 RectLayout::size() const {
    const RectLayout* parent = parent_rect_layout();
    const Vec2 parent_size = parent ? parent->size() : Vec2(0.f);
    return parent_size * (anchor_max - anchor_min) + size_delta;
}

void RectLayout::set_size(Vec2 s) {
    const RectLayout* parent = parent_rect_layout();
    const Vec2 parent_size = parent ? parent->size() : Vec2(0.f);
    size_delta = s - parent_size * (anchor_max - anchor_min);
}

Rect RectLayout::rect() const {
    const Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectLayout::reference_point() const {
    const RectLayout* parent = parent_rect_layout();
    if (!parent) return Vec2(0.f);
    const Rect pr = parent->rect();
    // The parent's rectangle has its own pivot at the origin. For a width of 800 and pivot 0.5 it
    // starts at -400, so anchors 0.25 and 0.75 give -200 and 200, and a pivot of 0 here picks
    // -200.
    const Vec2 lo = pr.min() + anchor_min * pr.size();
    const Vec2 hi = pr.min() + anchor_max * pr.size();
    return lo + (hi - lo) * pivot;
}

Vec2 RectLayout::anchored_position() const {
    const Vec2 local(transform().local_position());
    // An exact match means nobody moved the Transform since the last write, so the stored value
    // holds even if the parent has since changed size. Otherwise the offset is measured from the
    // present reference point.
    if (synced_ && local == last_local_) return anchored_;
    return local - reference_point();
}

void RectLayout::set_anchored_position(Vec2 position) {
    const Vec2 ref = reference_point();
    anchored_ = position;
    last_local_ = ref + position;
    synced_ = true;
    const Vec3 local = transform().local_position();
    transform().set_local_position({last_local_, local.z});
}

void RectLayout::layout() {
    // Must be read before the stored fields are overwritten, since it compares against the old
    // last_local_. Parents need not be laid out first: the reference point uses their sizes and
    // pivots, not their positions.
    const Vec2 anchored = anchored_position();
    const Vec2 ref = reference_point();
    const Vec2 target = ref + anchored;
    const Vec3 local = transform().local_position();
    if (Vec2(local) != target) transform().set_local_position({target, local.z});
    anchored_ = anchored;
    last_local_ = target;
    synced_ = true;
}

std::array<Vec3, 4> RectLayout::world_corners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.transform_point({r.x, r.y, 0.f}), t.transform_point({r.x, r.y + r.height, 0.f}),
            t.transform_point({r.x + r.width, r.y + r.height, 0.f}), t.transform_point({r.x + r.width, r.y, 0.f})};
}

// For a rotated element this box is larger than the rectangle itself.
Rect RectLayout::world_rect() const {
    const auto c = world_corners();
    Vec2 lo(c[0]), hi(c[0]);
    for (const Vec3& p : c) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectLayout& ensure_rect_layout(GameObject& object) {
    if (auto* r = object.get_component<RectLayout>()) return *r;
    return *object.add_component<RectLayout>();
}

bool corners_contain(const std::array<Vec3, 4>& c, Vec2 p) {
    // Inside a convex quadrilateral: on the same side of every edge (either winding).
    bool any_positive = false, any_negative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 a(c[i]), b(c[(i + 1) % 4]);
        // A point on an edge's line gives zero and sets neither flag, which is why edges count as
        // inside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        any_positive |= cross > 0;
        any_negative |= cross < 0;
    }
    if (any_positive && any_negative) return false;
    // A degenerate (zero-area) quadrilateral holds nothing.
    const Vec2 d1 = Vec2(c[2]) - Vec2(c[0]), d2 = Vec2(c[3]) - Vec2(c[1]);
    // The cross product of the diagonals is twice the signed area: a 2 by 1 rectangle gives (2, 1)
    // and (2, -1), hence -4.
    return d1.x * d2.y - d1.y * d2.x != 0.f;
}

}  // namespace vt
