/*
 * Builds a shader pair in two steps, so that the wait for the driver can be put off. Start issues
 * the compile and link calls without asking anything back and leaves the state at Started. Finish
 * asks for the result, gathers the error text and settles on Ready or Failed; later calls only
 * repeat that answer. Uniform then serves locations from a list filled on demand, so it belongs
 * after a successful Finish.
 */
#include "platform/gl/gl_program.h"

namespace apogee::gl {
namespace {

GLuint StartShader(GLenum type, const char* text) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The compiler's complaint about `shader`, empty when it compiled.
std::string CompileError(GLuint shader, GLenum type, const char* name) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_vertex) glDeleteShader(m_vertex);
    if (m_fragment) glDeleteShader(m_fragment);
    if (m_program) glDeleteProgram(m_program);
}

void GlProgram::Start(const ShaderSource& source) {
    // Only the pointer is kept, and Finish reads the name through it, so the source must live
    // until then.
    m_source = &source;
    m_vertex = StartShader(GL_VERTEX_SHADER, source.vertex);
    m_fragment = StartShader(GL_FRAGMENT_SHADER, source.fragment);
    m_program = glCreateProgram();
    glAttachShader(m_program, m_vertex);
    glAttachShader(m_program, m_fragment);
    glLinkProgram(m_program);
    m_state = State::Started;
}

bool GlProgram::Finish(std::string* error) {
    if (m_state == State::Started) {
        // One question when all went well: a program that linked had both shaders compile. In a
        // browser each question waits for the GPU process, so the compile logs are asked for only
        // when the link failed.
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (!linked) {
            m_error = CompileError(m_vertex, GL_VERTEX_SHADER, m_source->name);
            if (m_error.empty()) m_error = CompileError(m_fragment, GL_FRAGMENT_SHADER, m_source->name);
        }
        if (!linked && m_error.empty()) {
            GLint length = 0;
            glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
            glGetProgramInfoLog(m_program, length, nullptr, log.data());
            // The prefix makes this text non-empty even when the driver's log is empty, so m_error
            // alone can decide between Ready and Failed below.
            m_error = std::string(m_source->name) + " program: " + log;
        }
        // Deleting an attached shader only marks it: GL frees it along with the program. Zeroed
        // ids keep the destructor from deleting them again.
        glDeleteShader(m_vertex);
        glDeleteShader(m_fragment);
        m_vertex = m_fragment = 0;
        if (!m_error.empty()) {
            glDeleteProgram(m_program);
            m_program = 0;
        }
        m_state = m_error.empty() ? State::Ready : State::Failed;
    }
    if (m_state == State::Idle) m_error = "program never started";
    if (m_state != State::Ready && error) *error = m_error;
    return m_state == State::Ready;
}

GLint GlProgram::Uniform(const char* name) {
    for (const auto& [n, loc] : m_uniforms)
        if (n == name) return loc;
    const GLint loc = glGetUniformLocation(m_program, name);
    // A -1 is stored too, so an absent name is asked of GL only once.
    m_uniforms.emplace_back(name, loc);
    return loc;
}

}  // namespace apogee::gl
