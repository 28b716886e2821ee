#pragma once
// The sun's shadow: one depth map drawn from the sun over the part of the view nearer than the
// shadow distance, and the matrix that takes a world point to its place (and depth) in the map.
//
// Fitting: the slice of the camera's frustum from its near plane to the shadow distance is
// wrapped in a sphere; the map is a square orthographic view of that sphere from the sun, its
// depth range stretched towards the sun so that tall casters outside the slice still shadow it.
// The sphere's radius is rounded up to a whole metre and its centre snapped to the map's texels,
// so the shadows' edges stay still while the camera turns and walks. With a 1024-texel map a
// 60 m distance gives texels of about 10 cm, 120 m about 16 cm: a standing figure's shadow
// (half a metre across) is three to five texels wide, which the filtered taps keep readable
// without cascades; the map's fill is a quarter of a 2048-texel one's.
#include "engine/core/math.h"
#include "engine/window/shader_program.h"

namespace vt::window {

struct CameraView;

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the depth texture (size x size) and the depth-only program; false when either fails.
    bool build(const char* glsl_version, const char* depth_source, int size);
    bool valid() const { return texture_ != 0 && depth_.valid(); }
    int size() const { return size_; }

    // Fits the map to the view: the camera's view, its vertical field of view and aspect, the
    // sun's direction (where its light travels) and how far the shadows reach.
    void fit(const CameraView& view, float fov_degrees, float aspect, float near_plane, const Vec3& sun_direction,
             float distance);
    // The sun's view-projection (for drawing the map and culling its casters) and the lookup
    // matrix (the same into 0..1 texture coordinates and depth).
    const glm::mat4& light_view_proj() const { return view_proj_; }
    const glm::mat4& lookup() const { return lookup_; }
    // World size of one texel.
    float texel() const { return texel_; }

    // Binds the map as the target and the depth program; end() restores the screen.
    void begin();
    void end(int width, int height);
    const ShaderProgram& depth_program() const { return depth_; }
    int view_proj_uniform() const { return u_view_proj_; }
    unsigned texture() const { return texture_; }

private:
    ShaderProgram depth_;
    int u_view_proj_ = -1;
    unsigned texture_ = 0, framebuffer_ = 0;
    int size_ = 0;
    glm::mat4 view_proj_{1.f}, lookup_{1.f};
    float texel_ = 0.f;
};

}  // namespace vt::window
