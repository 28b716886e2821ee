/*
 * Collects coloured, textured triangles in memory and sends them to the GPU in one draw per run of
 * equal matrix and texture. A caller gives the matrix with begin, picks a texture, adds shapes and
 * ends with flush; a change of matrix or texture, or a full store, flushes earlier by itself.
 * Blending, depth and culling are left as the caller set them, so they must not change while
 * vertices are waiting.
 */
#include "engine/window/quad_batch.h"

#include <cstddef>

#include "engine/window/gl.h"

namespace vt::window {
namespace {

constexpr const char* kSource = R"(
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
#else
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
#endif
)";

}  // namespace

QuadBatch::QuadBatch(const char* glsl_version) {
    shader_.build("sprite", glsl_version, kSource);
    u_matrix_ = shader_.uniform("u_matrix");
    u_texture_ = shader_.uniform("u_texture");
    vertices_.reserve(kCapacity);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Reserves storage for a full batch without filling it; flush overwrites the front part, and
    // room_for keeps the count within it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kCapacity * sizeof(BatchVertex)), nullptr, GL_DYNAMIC_DRAW);
    float_attribute(0, 3, sizeof(BatchVertex), offsetof(BatchVertex, position));
    float_attribute(1, 2, sizeof(BatchVertex), offsetof(BatchVertex, uv));
    float_attribute(2, 4, sizeof(BatchVertex), offsetof(BatchVertex, color));
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::begin(const glm::mat4& matrix) {
    // Vertices already collected belong to the old matrix, so they are drawn before it is
    // replaced.
    flush();
    matrix_ = matrix;
}

void QuadBatch::set_texture(unsigned texture) {
    if (texture == texture_) return;
    flush();
    texture_ = texture;
}

// Called with a whole shape's vertex count, so no shape is split between draws. The store holds
// 24576 vertices, or 4096 quads; the next quad draws those first and starts again with the same
// texture and matrix.
void QuadBatch::room_for(int vertices) {
    if (static_cast<int>(vertices_.size()) + vertices > kCapacity) flush();
}

void QuadBatch::quad(const std::array<Vec3, 4>& c, const std::array<Vec2, 4>& uv, const Color& color) {
    room_for(6);
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const auto k = static_cast<std::size_t>(i);
        vertices_.push_back({c[k], uv[k], color});
    }
}

void QuadBatch::quad_gradient(const std::array<Vec3, 4>& c, const std::array<Vec2, 4>& uv,
                              const std::array<Color, 4>& color) {
    room_for(6);
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const auto k = static_cast<std::size_t>(i);
        vertices_.push_back({c[k], uv[k], color[k]});
    }
}

void QuadBatch::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua, const Vec2& ub,
                         const Vec2& uc, const Color& color) {
    room_for(3);
    vertices_.push_back({a, ua, color});
    vertices_.push_back({b, ub, color});
    vertices_.push_back({c, uc, color});
}

void QuadBatch::flush() {
    // Without a working shader the vertices are thrown away; kept, they would pile up past the
    // capacity.
    if (vertices_.empty() || !shader_.valid()) {
        vertices_.clear();
        return;
    }
    shader_.use();
    shader_.set(u_matrix_, matrix_);
    shader_.set(u_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array's state, so the upload needs it
    // bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)),
                    vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++draw_calls_;
    vertices_.clear();
}

}  // namespace vt::window
