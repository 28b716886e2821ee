#pragma once
// The OpenGL entry points of the front-end: desktop OpenGL 3.3 core through libepoxy, or
// OpenGL ES 3.0 (WebGL 2) in the browser build. The renderer keeps to what both share: vertex
// arrays, buffers, 2D textures, GLSL 3.30 / 3.00 es with one source and the version line chosen
// when the context is made (see shader_program.h).
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstddef>

namespace vt::window {

// Vertex attribute `index` reads `components` floats at `offset` bytes into each vertex of
// `stride` bytes of the bound array buffer.
inline void float_attribute(unsigned index, int components, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace vt::window
