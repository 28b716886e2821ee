#pragma once
// A camera: what it clears to, which layers it shows, its projection and where on the screen it
// draws, plus the conversions between world points, viewport points (0..1 across the camera's
// area, z the depth in world units in front of the camera) and screen points (pixels from the
// bottom-left corner of the screen, z the same depth).
//
// The camera looks along its transform's forward (+Z) with +X to the right and +Y up; its scale
// plays no part. A perspective projection maps points behind the camera (negative depth) through
// the centre of the view, so their x and y come out mirrored, as any projection through a point
// does; callers that place markers for such points test the sign of z.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/render_list.h"

namespace vt {

enum class CameraClear {
    skybox,       // the scene's sky material, or the background colour when the scene has none
    solid_color,  // the background colour
    depth_only,   // keep what earlier cameras drew, clear depth
    nothing,
};
BOOST_DESCRIBE_ENUM(CameraClear, skybox, solid_color, depth_only, nothing)

struct CameraRay {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};  // unit length
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    CameraClear clear_flags = CameraClear::skybox;
    Color background_color{0.19f, 0.3f, 0.47f, 0.f};
    std::uint32_t culling_mask = 0xFFFFFFFFu;  // bit n shows layer n
    float field_of_view = 60.f;                // vertical, degrees (perspective)
    bool orthographic = false;
    float orthographic_size = 5.f;             // half the view's height in world units
    float near_clip_plane = 0.3f;
    float far_clip_plane = 1000.f;
    Rect rect{0.f, 0.f, 1.f, 1.f};             // the camera's area on the screen, 0..1
    float depth = 0.f;                         // cameras draw in increasing depth

    // The scene's main camera and the camera drawing at this moment (see RenderSystem).
    static Camera* main();
    static Camera* current();

    // The camera's area on the screen in pixels (the viewport rect clipped to the screen).
    Rect pixel_rect() const;
    float pixel_width() const { return pixel_rect().width; }
    float pixel_height() const { return pixel_rect().height; }
    float aspect() const;
    bool shows_layer(int layer) const { return layer >= 0 && layer < 32 && (culling_mask >> layer) & 1u; }

    Vec3 world_to_viewport_point(const Vec3& world) const;
    Vec3 viewport_to_world_point(const Vec3& viewport) const;
    Vec3 viewport_to_screen_point(const Vec3& viewport) const;
    Vec3 screen_to_viewport_point(const Vec3& screen) const;
    Vec3 world_to_screen_point(const Vec3& world) const;
    Vec3 screen_to_world_point(const Vec3& screen) const;
    // The ray from the near plane through a viewport or screen point (z ignored).
    CameraRay viewport_point_to_ray(const Vec3& viewport) const;
    CameraRay screen_point_to_ray(const Vec3& screen) const;

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(Camera, (),
                         (clear_flags, background_color, culling_mask, field_of_view, orthographic, orthographic_size,
                          near_clip_plane, far_clip_plane, rect, depth),
                         (), ())

private:
    friend class RenderList<Camera>;
    RenderSlot render_slot_;
    // Half the view's extent at depth 1 (perspective) or in world units (orthographic).
    Vec2 half_extent() const;
};

}  // namespace vt
