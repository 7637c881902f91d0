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
    bool Build(const ShaderSource& source, std::string* error) {
        Start(source);
        return Finish(error);
    }
    // Hands the sources to GL to compile and link without asking how it went: a driver that
    // compiles elsewhere (a browser's GPU process) works on them while the caller goes on.
    void Start(const ShaderSource& source);
    // Waits for the started program and checks it: false with the compiler's log in `error`.
    // Asked again, gives the same answer without waiting.
    bool Finish(std::string* error);
    bool Finished() const { return m_state == State::Ready || m_state == State::Failed; }
    GLuint Id() const { return m_program; }
    // The location of a uniform (cached), -1 when the program has none of that name.
    GLint Uniform(const char* name);

private:
    enum class State { Idle, Started, Ready, Failed };
    State m_state = State::Idle;
    const ShaderSource* m_source = nullptr;
    std::string m_error;
    GLuint m_vertex = 0;
    GLuint m_fragment = 0;
    GLuint m_program = 0;
    std::vector<std::pair<std::string, GLint>> m_uniforms;
};

}  // namespace apogee::gl
