#pragma once
// The base of the two-dimensional colliders: shapes on the XY plane of the world, taken from the
// object's transform (position, rotation about Z, scale in X and Y). They have no dynamics; a
// trigger raises enter and exit events with every other 2D collider it comes to overlap, checked
// at each physics step.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

class Physics2D;

// A shape on the plane, in world units.
struct Shape2D {
    enum class Kind { box, circle } kind = Kind::box;
    Vec2 centre{0.f};
    Vec2 axis_x{1.f, 0.f}, axis_y{0.f, 1.f};  // the box's unit axes
    Vec2 half{0.f};                           // the box's half sizes along them
    float radius = 0;                         // the circle's
};

class Collider2D : public Behaviour {
public:
    Collider2D();
    Collider2D(const Collider2D& other);
    Collider2D& operator=(const Collider2D&) = delete;
    ~Collider2D() override;

    bool is_trigger() const { return trigger_; }
    void set_trigger(bool trigger) { trigger_ = trigger; }
    const Vec2& offset() const { return offset_; }
    void set_offset(const Vec2& o) { offset_ = o; }
    std::uint32_t id() const { return id_; }
    bool in_world() const { return world_ != nullptr; }

    // The shape where the object is now.
    virtual Shape2D world_shape() const = 0;

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(Collider2D, (), (set_trigger), (), ())

private:
    friend class Physics2D;
    bool trigger_ = false;
    Vec2 offset_{0.f};
    std::uint32_t id_ = 0;
    std::uint32_t generation_ = 0;
    Physics2D* world_ = nullptr;
    std::size_t slot_ = 0;
};

}  // namespace vt
