/*
 * Filters changes of program, blending, depth and culling through members that remember the last
 * value set. This works only while such changes go through these methods: a direct GL call
 * elsewhere would leave a member stale and a needed change would be skipped. SetFrameUniforms
 * caches nothing and writes to the program in use, so UseProgram must come first.
 */
#include "platform/gl/gl_renderer.h"

// Cached render state: unchanged state is not set again, and each change is counted.

#include "platform/gl/gl_draw_helpers.h"

namespace apogee::gl {

void GlRenderer::UseProgram(GlProgram& program) {
    if (m_currentProgram == program.Id()) return;
    glUseProgram(program.Id());
    m_currentProgram = program.Id();
    ++m_stats.stateChanges;
}

void GlRenderer::SetBlend(BlendMode blend) {
    if (m_blend == static_cast<int>(blend)) return;
    m_blend = static_cast<int>(blend);
    ++m_stats.stateChanges;
    switch (blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.75,
            // where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds light to the colour and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

void GlRenderer::SetDepth(bool test, bool write) {
    // Bit 0 is the test and bit 1 the write, giving 0 to 3. GL writes no depth while the test is
    // disabled, whatever the mask says.
    const int state = (test ? 1 : 0) | (write ? 2 : 0);
    if (m_depth == state) return;
    m_depth = state;
    ++m_stats.stateChanges;
    if (test) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlRenderer::SetCull(CullMode cull) {
    if (m_cull == static_cast<int>(cull)) return;
    m_cull = static_cast<int>(cull);
    ++m_stats.stateChanges;
    if (cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // Front faces wind clockwise on screen (the engine's left-handed convention).
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
}

void GlRenderer::SetFrameUniforms(GlProgram& p, const RenderFrame& f) {
    const RenderSettings& s = f.settings;
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, &f.viewProjection.m[0][0]);
    glUniform3f(p.Uniform("uCameraPos"), f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    // The shaders compare this number with 0.5, 1.5 and 2.5, so the values must stay in step with
    // FogVisibility.
    const float mode = !s.fog                              ? 0.0f
                       : s.fogMode == FogMode::Linear      ? 1.0f
                       : s.fogMode == FogMode::Exponential ? 2.0f
                                                           : 3.0f;
    glUniform4f(p.Uniform("uFog"), s.fogStartDistance, s.fogEndDistance, s.fogDensity, mode);
    SetRgbUniform(p.Uniform("uFogColor"), s.fogColor);
}

}  // namespace apogee::gl
