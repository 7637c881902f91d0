#pragma once
// GlProgram: one linked shader program and its uniform locations, looked up once by name.

#include <GLES3/gl3.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gl/gl_shaders.h"

namespace apogee::gl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure returns false with the compiler's log in `error`.
    bool Build(const ShaderSource& source, std::string* error);
    GLuint Id() const { return m_program; }
    // The location of a uniform (cached), -1 when the program has none of that name.
    GLint Uniform(const char* name);

private:
    GLuint m_program = 0;
    std::vector<std::pair<std::string, GLint>> m_uniforms;
};

}  // namespace apogee::gl
