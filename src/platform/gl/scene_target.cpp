/*
 * Renders a frame's scene into a smaller texture and enlarges it onto the real target. Begin picks
 * the reduced size, has Make rebuild the buffers when that size changed, and asks the multisample
 * target for a framebuffer that resolves into this one. After the scene is drawn, Compose resolves
 * if needed and stretches the texture with one triangle. The GL context must be current for all of
 * it, destruction included.
 */
#include "platform/gl/scene_target.h"

#include <algorithm>
#include <cmath>

namespace apogee::gl {
namespace {

// Vertices 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), computed from gl_VertexID alone, so no
// vertex buffer is needed. The parts beyond 1 are clipped, and vUv runs from 0 to 1 over the
// visible area.
const ShaderSource kStretchShader{"scene stretch",
                                  R"(#version 300 es
out vec2 vUv;
void main() {
    // One triangle covering the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)",
                                  R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    // Frames end opaque whatever the scene left in its alpha (blob shadows gather there).
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
)"};

}  // namespace

SceneTarget::~SceneTarget() {
    Release();
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
}

void SceneTarget::Release() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_color) glDeleteTextures(1, &m_color);
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    m_framebuffer = m_color = m_depthStencil = 0;
    m_width = m_height = 0;
}

GLuint SceneTarget::Begin(bool use, float scale, int width, int height, int samples) {
    m_drawing = false;
    // Written as a negated comparison so that a NaN scale also ends up here.
    if (!(scale < 1.0f) || scale <= 0.0f || width <= 0 || height <= 0) {
        Release();
        return 0;
    }
    if (!use || m_failed) return 0;
    // Rounds to the nearest pixel, halves upwards: 1001 at 0.5 gives 501. A 1-pixel edge at 0.3
    // would round to 0, hence the floor of 1.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if ((w != m_width || h != m_height || !m_framebuffer) && !Make(w, h)) {
        m_failed = true;
        return 0;
    }
    const GLuint multisampled = m_multisample.Prepare(samples, w, h, m_framebuffer);
    m_drawTarget = multisampled ? multisampled : m_framebuffer;
    m_drawing = true;
    return m_drawTarget;
}

bool SceneTarget::Make(int width, int height) {
    Release();
    if (!m_programTried) {
        // Set before the build, so a shader that fails is not compiled again. The program and
        // vertex array outlive Release and serve every later size.
        m_programTried = true;
        if (!m_program.Build(kStretchShader, nullptr)) return false;
        glGenVertexArrays(1, &m_vao);
    }
    if (!m_program.Finished() || !m_vao) return false;
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    // RGBA: the blob shadows gather in the destination alpha.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        return false;
    }
    // Stored only once the framebuffer is complete; after a failure the size stays 0.
    m_width = width;
    m_height = height;
    return true;
}

void SceneTarget::Compose(GLuint target, int width, int height) {
    if (m_drawTarget != m_framebuffer) m_multisample.Resolve(m_framebuffer);
    // The scene's framebuffer has to be unbound before its colour texture is sampled, or the draw
    // would read what it writes.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // The mask stays off after the draw, and glClear obeys it, so depth writes must be enabled
    // again before the next depth clear.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(m_program.Id());
    glUniform1i(m_program.Uniform("uScene"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_color);
    glBindVertexArray(m_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    m_drawing = false;
}

}  // namespace apogee::gl
