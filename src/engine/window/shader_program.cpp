/*
 * Builds an OpenGL program from one source text compiled twice, and sends uniform values to it.
 * build compiles both stages, links them and swaps the result in; use then has to come before the
 * set calls, because glUniform writes to whichever program is current. All of it, the destructor
 * included, needs a current GL context.
 */
#include "engine/window/shader_program.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/window/gl.h"

namespace vt::window {
namespace {

// Returns 0 after logging when compilation fails. The version text must end in a newline, since
// the #define is appended directly to it.
GLuint compile(std::string_view name, GLenum stage, const char* version, std::string_view source) {
    const std::string head = std::string(version) + (stage == GL_VERTEX_SHADER ? "#define VERTEX\n" : "#define FRAGMENT\n");
    const char* parts[] = {head.c_str(), source.data()};
    // Explicit lengths are passed because a string_view need not end in a zero byte.
    const GLint lengths[] = {static_cast<GLint>(head.size()), static_cast<GLint>(source.size())};
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 2, parts, lengths);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        logf("shader {} ({}) does not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment", msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view name, const char* version_line, std::string_view source) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, version_line, source);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, version_line, source);
    // Both stages are compiled before this test, so one attempt logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is merely marked for deletion here and goes away together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
        logf("shader {} does not link: {}", name, msg);
        glDeleteProgram(p);
        return false;
    }
    // The old program is replaced after a successful link; locations fetched from it must then be
    // looked up again.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return true;
}

void ShaderProgram::use() const { glUseProgram(program_); }

// A result of -1 can be passed on to set, as glUniform ignores that location.
int ShaderProgram::uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

void ShaderProgram::set(int location, int v) const { glUniform1i(location, v); }
void ShaderProgram::set(int location, float v) const { glUniform1f(location, v); }
void ShaderProgram::set(int location, const Vec2& v) const { glUniform2f(location, v.x, v.y); }
void ShaderProgram::set(int location, const Vec3& v) const { glUniform3f(location, v.x, v.y, v.z); }
void ShaderProgram::set(int location, const Vec4& v) const { glUniform4f(location, v.x, v.y, v.z, v.w); }
void ShaderProgram::set(int location, const glm::mat3& m) const {
    // GL_FALSE means no transpose: glm stores matrices by column, as OpenGL expects.
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::set(int location, const glm::mat4& m) const {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::set_array(int location, const Vec4* v, int count) const {
    glUniform4fv(location, count, glm::value_ptr(*v));
}

}  // namespace vt::window
