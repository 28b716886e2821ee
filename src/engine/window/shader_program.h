#pragma once
// A linked GLSL program made from one source for both stages: the version line, then
// "#define VERTEX" or "#define FRAGMENT", then the source. Uniform locations are looked up once by
// name and kept.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace vt::window {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; a failure logs the compiler's message with the program's name and
    // leaves the program invalid (nothing is drawn with it).
    bool build(std::string_view name, const char* version_line, std::string_view source);
    bool valid() const { return program_ != 0; }
    void use() const;

    // The location of a uniform, -1 when the program has none of that name.
    int uniform(const char* name) const;

    void set(int location, int v) const;
    void set(int location, float v) const;
    void set(int location, const Vec2& v) const;
    void set(int location, const Vec3& v) const;
    void set(int location, const Vec4& v) const;
    void set(int location, const glm::mat3& m) const;
    void set(int location, const glm::mat4& m) const;
    void set_array(int location, const Vec4* v, int count) const;

private:
    unsigned program_ = 0;
};

}  // namespace vt::window
