#pragma once
// Textured, coloured triangles collected and drawn in as few calls as the texture changes allow:
// the user interface (in screen pixels) and the particles (in world space). The vertex store is
// sized once; a full store is drawn and refilled, so drawing does not allocate.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/window/shader_program.h"

namespace vt::window {

struct BatchVertex {
    Vec3 position{0.f};
    Vec2 uv{0.f};
    Color color{1.f};
};

class QuadBatch {
public:
    static constexpr int kCapacity = 6 * 4096;

    explicit QuadBatch(const char* glsl_version);
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Starts a run drawn through this matrix (pixels to clip space, or view-projection).
    void begin(const glm::mat4& matrix);
    void set_texture(unsigned texture);
    // Corners in order around the quad, with their texture coordinates.
    void quad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& color);
    void quad_gradient(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs,
                       const std::array<Color, 4>& colors);
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua, const Vec2& ub, const Vec2& uc,
                  const Color& color);
    // Draws what is collected.
    void flush();
    int draw_calls() const { return draw_calls_; }
    void reset_stats() { draw_calls_ = 0; }

private:
    void room_for(int vertices);

    ShaderProgram shader_;
    int u_matrix_ = -1, u_texture_ = -1;
    unsigned vao_ = 0, vbo_ = 0;
    unsigned texture_ = 0;
    std::vector<BatchVertex> vertices_;
    glm::mat4 matrix_{1.f};
    int draw_calls_ = 0;
};

}  // namespace vt::window
