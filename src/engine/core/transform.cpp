/*
 * Stores local poses and derives world poses from them on demand, while keeping the parent and
 * child links of the hierarchy in step. Setters write local values and mark the subtree dirty; a
 * world read then rebuilds the cached matrix and rotation, refreshing the ancestors first. World
 * setters convert into the parent's space and store the result as a local value, so nothing but
 * the cache holds world data. Re-parenting reads the world pose before it changes the links and
 * writes it back afterwards.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace vt {

Transform& Component::transform() const { return owner_->transform(); }

// From a clean state, two moves with no world read between them raise the version once: the second
// call returns early. A new transform starts dirty at version 0, so changes before its first world
// read leave the version at 0.
void Transform::mark_dirty() {
    // A dirty transform's descendants are always dirty too.
    // A dirty transform's version was raised when it became dirty and has not been read since.
    if (dirty_) return;
    dirty_ = true;
    ++pose_version_;
    for (Transform* c : children_) c->mark_dirty();
}

void Transform::update_world() const {
    if (!dirty_) return;
    // Applied to a point from right to left: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.f), local_position_) * glm::mat4_cast(local_rotation_) *
                      glm::scale(glm::mat4(1.f), local_scale_);
    if (parent_) {
        // Refreshing the parent first means a clean transform has only clean ancestors. The early
        // return in mark_dirty relies on that: otherwise a dirty parent could hide a clean child
        // from the walk.
        world_ = parent_->local_to_world() * local;
        // Rotation is chained separately because the matrix mixes it with scale; normalizing keeps
        // rounding errors from building up down a deep hierarchy.
        world_rotation_ = glm::normalize(parent_->rotation() * local_rotation_);
    } else {
        world_ = local;
        world_rotation_ = local_rotation_;
    }
    dirty_ = false;
}

void Transform::set_local_position(const glm::vec3& p) {
    local_position_ = p;
    mark_dirty();
}
void Transform::set_local_rotation(const glm::quat& q) {
    local_rotation_ = glm::normalize(q);
    mark_dirty();
}
void Transform::set_local_scale(const glm::vec3& s) {
    local_scale_ = s;
    mark_dirty();
}
glm::vec3 Transform::local_euler_angles() const { return to_euler(local_rotation_); }
void Transform::set_local_euler_angles(const glm::vec3& degrees) { set_local_rotation(euler(degrees)); }

// The reference points at the cache, so its contents change at the next world read after a pose
// change; copy the matrix to keep a value.
const glm::mat4& Transform::local_to_world() const {
    update_world();
    return world_;
}
// Inverted anew on each call, so keep the result when converting many points. A zero scale on this
// transform or an ancestor leaves no inverse.
glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 Transform::position() const { return glm::vec3(local_to_world()[3]); }
glm::quat Transform::rotation() const {
    update_world();
    return world_rotation_;
}
glm::vec3 Transform::euler_angles() const { return to_euler(rotation()); }
// Multiplies scales axis by axis and ignores rotations: 2 under a parent of 3 gives 6. With
// rotated, unevenly scaled parents it only approximates the real stretch, which may include skew.
glm::vec3 Transform::lossy_scale() const {
    glm::vec3 s = local_scale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->local_scale_;
    return s;
}

void Transform::set_position(const glm::vec3& p) {
    // With an unrotated parent at x = 10 and scale 2, a world x of 14 is stored as (14 - 10) / 2 =
    // 2.
    local_position_ = parent_ ? glm::vec3(parent_->world_to_local() * glm::vec4(p, 1.f)) : p;
    mark_dirty();
}
void Transform::set_rotation(const glm::quat& q) {
    // The parent's inverse goes on the left because update_world computes parent * local, which
    // then gives q back.
    local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    mark_dirty();
}
void Transform::set_euler_angles(const glm::vec3& degrees) { set_rotation(euler(degrees)); }
void Transform::set_position_and_rotation(const glm::vec3& p, const glm::quat& q) {
    set_position(p);
    set_rotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::set_forward(const glm::vec3& f) { set_rotation(look_rotation(f)); }

glm::vec3 Transform::transform_point(const glm::vec3& p) const { return glm::vec3(local_to_world() * glm::vec4(p, 1.f)); }
glm::vec3 Transform::inverse_transform_point(const glm::vec3& p) const {
    return glm::vec3(world_to_local() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::transform_direction(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverse_transform_direction(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
// A w of 0 drops the translation, while the matrix still applies rotation and scale.
glm::vec3 Transform::transform_vector(const glm::vec3& v) const { return glm::vec3(local_to_world() * glm::vec4(v, 0.f)); }
glm::vec3 Transform::inverse_transform_vector(const glm::vec3& v) const {
    return glm::vec3(world_to_local() * glm::vec4(v, 0.f));
}

// In self space the delta is rotated but not scaled, so its length is in world units either way.
void Transform::translate(const glm::vec3& delta, Space space) {
    set_position(position() + (space == Space::self ? transform_direction(delta) : delta));
}

void Transform::rotate(const glm::vec3& euler_degrees, Space space) {
    glm::quat r = euler(euler_degrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::self)
        set_local_rotation(local_rotation_ * r);
    else
        set_rotation(r * rotation());
}

void Transform::rotate_around(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = angle_axis(degrees, axis);
    set_position(point + r * (position() - point));
    set_rotation(r * rotation());
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& world_up) {
    glm::vec3 f = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(f, f) < 1e-12f) return;
    set_rotation(look_rotation(f, world_up));
}
void Transform::look_at(const Transform& target, const glm::vec3& world_up) { look_at(target.position(), world_up); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as its own child; set_parent relies on that to
// refuse parenting to itself.
bool Transform::is_child_of(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

bool Transform::set_parent(Transform* parent, bool world_position_stays) {
    if (parent == parent_) return true;
    if (parent && parent->is_child_of(*this)) {
        logf("'{}' cannot become a child of '{}': that would make a loop", game_object().name(),
             parent->game_object().name());
        return false;
    }
    // Must be read before the links change, since afterwards the getters would go through the new
    // parent.
    glm::vec3 wp{}, ws{};
    glm::quat wr{};
    if (world_position_stays) {
        wp = position();
        wr = rotation();
        ws = lossy_scale();
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false;  // force the walk below to reach every descendant
    mark_dirty();
    if (world_position_stays) {
        glm::vec3 ps = parent_ ? parent_->lossy_scale() : glm::vec3(1.f);
        // A world scale of 6 under a parent scale of 3 becomes 2; an axis where the parent is 0
        // gets 0 instead of a division by zero. No mark_dirty is needed, as the transform is still
        // dirty from the call above.
        local_scale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        set_rotation(wr);
        set_position(wp);
    }
    if (GameObject* o = &game_object(); o->scene()) {
        if (Engine* e = Engine::current()) e->refresh_hierarchy(*o);
    }
    return true;
}

void Transform::copy_local_pose(const Transform& from) {
    local_position_ = from.local_position_;
    local_rotation_ = from.local_rotation_;
    local_scale_ = from.local_scale_;
    mark_dirty();
}

// Does not mark the pose dirty, so a cached world pose stays as it was under the parent. Its own
// children remain attached, and a second call does nothing.
void Transform::leave_parent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= child_count()) {
        logf("'{}' has no child {} (it has {})", game_object().name(), index, child_count());
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::sibling_index() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::set_sibling_index(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so the size is the end position. In A, B, C, moving A to 2 gives
    // B, C, A, and so does any larger index.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::set_as_last_sibling() {
    if (parent_) set_sibling_index(static_cast<int>(parent_->children_.size()));
}

// At each level the first child of that name in sibling order wins, without backtracking: for
// "Arm/Hand" with two children named Arm, only the first is searched for Hand. An empty path gives
// nullptr, and a trailing slash is ignored.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->game_object().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

void Transform::detach_children() {
    // Iterates over a copy because set_parent erases each child from children_.
    auto copy = children_;
    for (Transform* c : copy) c->set_parent(nullptr, true);
}

}  // namespace vt
