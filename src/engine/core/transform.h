#pragma once
// Position, rotation and scale of an object in a hierarchy. Local values are stored; world values
// are derived and cached until the transform or one of its parents changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace vt {

enum class Space { self, world };

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& o)
        : Component(o), local_position_(o.local_position_), local_rotation_(o.local_rotation_),
          local_scale_(o.local_scale_) {}

    // Local pose, relative to the parent.
    const glm::vec3& local_position() const { return local_position_; }
    const glm::quat& local_rotation() const { return local_rotation_; }
    const glm::vec3& local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& p);
    void set_local_rotation(const glm::quat& q);
    void set_local_scale(const glm::vec3& s);
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 euler_angles() const;  // degrees, each in 0..360
    glm::vec3 lossy_scale() const;
    void set_position(const glm::vec3& p);
    void set_rotation(const glm::quat& q);
    void set_euler_angles(const glm::vec3& degrees);
    void set_position_and_rotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void set_forward(const glm::vec3& f);

    const glm::mat4& local_to_world() const;
    glm::mat4 world_to_local() const;
    // Raised whenever the world pose may have changed since it was last read (this transform's or
    // a parent's local pose, or the parent itself): a reader that keeps the version it saw with
    // what it read needs to read again only when the version differs.
    std::uint32_t pose_version() const { return pose_version_; }
    glm::vec3 transform_point(const glm::vec3& p) const;
    glm::vec3 inverse_transform_point(const glm::vec3& p) const;
    glm::vec3 transform_direction(const glm::vec3& d) const;  // rotation only
    glm::vec3 inverse_transform_direction(const glm::vec3& d) const;
    glm::vec3 transform_vector(const glm::vec3& v) const;  // rotation and scale
    glm::vec3 inverse_transform_vector(const glm::vec3& v) const;

    void translate(const glm::vec3& delta, Space space = Space::self);
    void rotate(const glm::vec3& euler_degrees, Space space = Space::self);
    void rotate_around(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void look_at(const glm::vec3& target, const glm::vec3& world_up = {0, 1, 0});
    void look_at(const Transform& target, const glm::vec3& world_up = {0, 1, 0});

    // Hierarchy. Re-parenting keeps the world pose unless told otherwise; a transform cannot be
    // made a child of itself or of one of its descendants (refused with a log line).
    Transform* parent() const { return parent_; }
    Transform& root();
    bool set_parent(Transform* parent, bool world_position_stays = true);
    int child_count() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;  // nullptr (and a log line) when out of range
    const std::vector<Transform*>& children() const { return children_; }
    // Room for this many children, so that parenting up to that many allocates nothing.
    void reserve_children(std::size_t n) { children_.reserve(n); }
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_first_sibling() { set_sibling_index(0); }
    void set_as_last_sibling();
    // A direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool is_child_of(const Transform& ancestor) const;
    void detach_children();
    // Takes another transform's local position, rotation and scale exactly as they are.
    void copy_local_pose(const Transform& from);
    // Leaves the parent's children without keeping the world pose or refreshing the hierarchy's
    // active state: the object is being destroyed.
    void leave_parent();

private:
    friend class GameObject;
    friend class Scene;
    void mark_dirty();
    void update_world() const;

    glm::vec3 local_position_{0.f};
    glm::quat local_rotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 local_scale_{1.f};

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable glm::mat4 world_{1.f};
    mutable glm::quat world_rotation_{1.f, 0.f, 0.f, 0.f};
    mutable bool dirty_ = true;
    std::uint32_t pose_version_ = 0;
};

}  // namespace vt
