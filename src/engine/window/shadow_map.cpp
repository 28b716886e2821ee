/*
 * Makes a depth-only render target with its own program, works out the sun's matrices for a view,
 * and brackets the pass that fills the target. build() comes first; after it fit() computes the
 * matrices and begin() uploads one of them, so a view drawn without its own fit() would use the
 * previous view's matrices. Caster draws belong between begin() and end(), and lookup() matches
 * the texture until the next fit().
 */
#include "engine/window/shadow_map.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/window/gl.h"
#include "engine/window/scene_renderer.h"

namespace vt::window {

ShadowMap::~ShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::build(const char* glsl_version, const char* depth_source, int size) {
    if (!depth_.build("shadow depth", glsl_version, depth_source)) return false;
    u_view_proj_ = depth_.uniform("u_view_proj");
    size_ = size;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler: each lookup is a 2x2 filtered test, four lookups make the PCF.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 where the point's depth is at or below the stored one, so nothing nearer
    // the sun covers it, and 0 where something does.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // The framebuffer has no colour attachment, and some GL versions call it incomplete unless
    // colour drawing and reading are both turned off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log("the shadow map's framebuffer is incomplete; drawing without shadows");
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
        // Zeroed names keep valid() false and stop the destructor from deleting them again.
        framebuffer_ = texture_ = 0;
        return false;
    }
    return true;
}

void ShadowMap::fit(const CameraView& view, float fov_degrees, float aspect, float near_plane,
                    const Vec3& sun_direction, float distance) {
    // The slice's bounding sphere: for a symmetric frustum its centre lies on the view axis.
    const float t = std::tan(glm::radians(std::clamp(fov_degrees, 1.f, 170.f)) * 0.5f);
    const float k2 = t * t * (1.f + aspect * aspect);  // squared half-diagonal at depth 1
    const float n = near_plane, f = std::max(distance, near_plane + 1.f);
    // The depth on the axis equally far from the near and far corners. With 60 degrees, aspect 1,
    // near 1 and far 61, k2 is 2/3, z is 51.67 and both distances are 50.67, so the radius becomes
    // 51 and a 1024 map's texel about 0.1.
    float z = 0.5f * (n + f) * (1.f + k2);
    // A wide view puts that point beyond the far plane; held at f, the sphere is centred on the
    // far rectangle and still holds the near one.
    z = std::min(z, f);
    const float radius_far = std::sqrt((f - z) * (f - z) + f * f * k2);
    const float radius_near = std::sqrt((z - n) * (z - n) + n * n * k2);
    const float radius = std::ceil(std::max(radius_far, radius_near));
    Vec3 centre = view.position + view.forward * z;

    const Vec3 dir = glm::length(sun_direction) > 1e-4f ? glm::normalize(sun_direction) : Vec3(0.f, -1.f, 0.f);
    // A sun close to vertical would be nearly parallel to the Y axis and leave lookAtLH no usable
    // sideways axis.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 1.f, 0.f);
    texel_ = 2.f * radius / static_cast<float>(std::max(size_, 1));
    // Snap the centre to whole texels in the sun's view.
    const glm::mat4 rot = glm::lookAtLH(Vec3(0.f), dir, up);
    // The rotation is taken about the world's origin, not the camera, so the texel grid stays
    // fixed while the sun does. With a texel of 0.1, an x of 3.27 becomes 3.2.
    Vec3 c = Vec3(rot * Vec4(centre, 1.f));
    c.x = std::floor(c.x / texel_) * texel_;
    c.y = std::floor(c.y / texel_) * texel_;
    centre = Vec3(glm::inverse(rot) * Vec4(c, 1.f));

    const float back = radius + 80.f;  // casters up to 80 m beyond the sphere towards the sun
    const glm::mat4 light_view = glm::lookAtLH(centre - dir * back, centre, up);
    const glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.f, back + radius);
    view_proj_ = proj * light_view;
    // Takes clip space's -1..1 to 0..1 on all three axes, since orthoLH_NO gives depth from -1
    // too.
    const glm::mat4 bias = glm::translate(glm::mat4(1.f), Vec3(0.5f)) * glm::scale(glm::mat4(1.f), Vec3(0.5f));
    lookup_ = bias * view_proj_;
}

// Needs a successful build(): framebuffer 0 is the screen, whose depth would be cleared instead.
void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    // A scissor left on would limit the clear as well as the draws.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Casters' back faces and a slope-scaled offset keep lit faces from shadowing themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    depth_.use();
    depth_.set(u_view_proj_, view_proj_);
}

// Undoes the offset, the culled side, the target and the viewport; the scissor stays off, and
// depth testing and culling stay on.
void ShadowMap::end(int width, int height) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

}  // namespace vt::window
