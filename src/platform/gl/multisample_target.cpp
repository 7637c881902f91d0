/*
 * Keeps one multisampled framebuffer between frames and rebuilds it when the sample count, size or
 * resolve target differs from the last successful request. Prepare comes first and gives the
 * framebuffer to draw in; a frame that got 0 has nothing to resolve. Resolve then merges the
 * samples into a single-sampled target, using the size Prepare stored as its blit rectangle.
 */
#include "platform/gl/multisample_target.h"

#include <algorithm>

namespace apogee::gl {

MultisampleTarget::~MultisampleTarget() { Release(); }

void MultisampleTarget::Release() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    const GLuint buffers[] = {m_color, m_depthStencil};
    glDeleteRenderbuffers(2, buffers);
    m_framebuffer = m_color = m_depthStencil = 0;
    m_width = m_height = 0;
}

GLuint MultisampleTarget::Prepare(int samples, int width, int height, GLuint resolveTarget) {
    if (m_failed || samples < 2 || width <= 0 || height <= 0) return 0;
    if (m_framebuffer && m_samples == samples && m_width == width && m_height == height &&
        m_resolveTarget == resolveTarget)
        return m_framebuffer;
    Release();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 where the driver allows 4 gives 4; a limit below 2 offers no antialiasing and
    // counts as a lasting failure.
    const GLsizei used = std::min<GLint>(samples, maxSamples);
    if (used < 2) {
        m_failed = true;
        return 0;
    }
    // The resolve target's alpha decides the colour format: a blit from a multisampled buffer
    // needs the same format on both sides. A target multisampled already cannot take the blit
    // (and needs no second buffer).
    glBindFramebuffer(GL_FRAMEBUFFER, resolveTarget);
    GLint alphaBits = 0, targetSamples = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &targetSamples);
    if (targetSamples > 0) return 0;
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        m_failed = true;
        glBindFramebuffer(GL_FRAMEBUFFER, resolveTarget);
        return 0;
    }
    // The requested count is kept, not the clamped one: with 8 asked and 4 used, the next call for
    // 8 still matches and nothing is rebuilt.
    m_samples = samples;
    m_width = width;
    m_height = height;
    m_resolveTarget = resolveTarget;
    return m_framebuffer;
}

void MultisampleTarget::Resolve(GLuint resolveTarget) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget);
    // The scissor test clips blits too, so a rectangle left over from drawing would cut the copied
    // frame.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // OpenGL ES wants equal source and destination rectangles when the source is multisampled, so
    // any stretching needs a separate draw.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveTarget);
}

}  // namespace apogee::gl
