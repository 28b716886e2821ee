#pragma once
// A capsule that moves only when told to: move() slides it along what it meets, climbs steps up
// to the step offset, walks slopes up to the slope limit and keeps a thin skin of space between
// itself and the geometry. The capsule stays upright whatever the object's rotation; its centre
// is in the object's own space and the world scale applies (height by the vertical scale, radius
// by the larger horizontal one). Rays and casts hit it, bodies bounce off it and it raises
// trigger events like a body.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/physics/collider.h"

namespace vt {

enum MoverFlags : std::uint32_t {
    mover_none = 0,
    mover_sides = 1u << 0,  // touched a wall or a slope too steep to walk
    mover_above = 1u << 1,  // touched a ceiling
    mover_below = 1u << 2,  // stood on walkable ground at the end of the move
};

class CharacterMover final : public Collider {
public:
    CharacterMover() = default;
    CharacterMover(const CharacterMover&) = default;
    CharacterMover& operator=(const CharacterMover&) = delete;

    const Vec3& center() const { return center_; }
    void set_center(const Vec3& c);
    float height() const { return height_; }
    void set_height(float h);
    float radius() const { return radius_; }
    void set_radius(float r);
    float slope_limit() const { return slope_limit_; }  // degrees
    void set_slope_limit(float degrees);
    float step_offset() const { return step_offset_; }
    void set_step_offset(float h);
    float skin_width() const { return skin_width_; }
    void set_skin_width(float w);

    // Moves by a displacement (world units) and returns the MoverFlags of what it touched.
    // Outside the world (disabled or inactive) nothing moves.
    std::uint32_t move(const Vec3& displacement);
    bool is_grounded() const { return grounded_; }
    // The last move's displacement divided by the frame time (zero when no time passed).
    const Vec3& velocity() const { return velocity_; }
    std::uint32_t collision_flags() const { return flags_; }

    BOOST_DESCRIBE_CLASS(CharacterMover, (Collider),
                         (set_center, set_height, set_radius, set_slope_limit, set_step_offset, set_skin_width, move),
                         (), ())

protected:
    std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale) override;
    Vec3 local_centre() const override { return center_; }
    bool attaches_to_bodies() const override { return false; }
    bool is_mover() const override { return true; }

private:
    struct Sweep;
    bool sweep(const Vec3& from, const Vec3& motion, Sweep& hit) const;
    float sweep_move(Vec3& pos, const Vec3& motion, std::uint32_t& flags, Vec3* normal) const;
    void slide(Vec3& pos, const Vec3& motion, std::uint32_t& flags) const;
    bool descend(Vec3& pos, float fall, float snap, float highest_ground, std::uint32_t& flags) const;
    float gap_along(const Vec3& dir, const Vec3& normal) const;
    bool ground_below(const Vec3& pos, float reach) const;
    void recover(Vec3& pos) const;
    bool walkable(const Vec3& normal) const;
    void place(const Vec3& capsule_centre);

    Vec3 center_{0.f};
    float height_ = 2.f;
    float radius_ = 0.5f;
    float slope_limit_ = 45.f;
    float step_offset_ = 0.3f;
    float skin_width_ = 0.02f;

    bool grounded_ = false;
    Vec3 velocity_{0.f};
    std::uint32_t flags_ = 0;
    float half_height_ = 1.f;    // of the capsule as built (world units)
    float world_radius_ = 0.5f;
    bool warned_ = false;
};

}  // namespace vt
