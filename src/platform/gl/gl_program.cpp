/*
 * Compiles a vertex and a fragment shader, links them into a program and keeps the uniform
 * locations asked for. Build must succeed before Uniform is called, and a failed Build leaves no
 * program behind.
 */
#include "platform/gl/gl_program.h"

namespace apogee::gl {
namespace {

// Returns 0 on failure, after deleting the shader and putting its name, stage and log in `error`
// when one is given.
GLuint Compile(GLenum type, const char* text, const char* name, std::string* error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // Keeps at least one byte, even when the driver reports an empty log.
    std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    if (error) *error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_program) glDeleteProgram(m_program);
}

bool GlProgram::Build(const ShaderSource& source, std::string* error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, source.vertex, source.name, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, source.fragment, source.name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // The attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(m_program, length, nullptr, log.data());
    if (error) *error = std::string(source.name) + " program: " + log;
    glDeleteProgram(m_program);
    m_program = 0;
    return false;
}

GLint GlProgram::Uniform(const char* name) {
    // A linear search by text. Misses are stored as -1 too, so an absent name is also looked up
    // just once.
    for (const auto& [n, loc] : m_uniforms)
        if (n == name) return loc;
    const GLint loc = glGetUniformLocation(m_program, name);
    m_uniforms.emplace_back(name, loc);
    return loc;
}

}  // namespace apogee::gl
