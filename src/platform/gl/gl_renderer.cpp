#include "platform/gl/gl_renderer.h"

// The renderer's life and its frame: programs, the frame's set-up and the order of its passes.
// The passes are in gl_renderer_passes.cpp, cached state in gl_renderer_state.cpp, uploads and
// shared buffers in gl_renderer_resources.cpp.

#include <algorithm>

namespace apogee::gl {

bool GlRenderer::Init(std::string* error, ProgramWait wait) {
    // The UI's first: a driver that compiles in order has it ready before the others.
    m_ui.Start(kUiShader);
    m_mesh.Start(kMeshShader);
    m_texturedMesh.Start(kTexturedMeshShader);
    m_sky.Start(kSkyShader);
    m_shadow.Start(kShadowShader);
    m_particle.Start(kParticleShader);
    if (!m_ui.Finish(error)) return false;
    if (wait == ProgramWait::All && !FinishPrograms(error)) return false;
    MakeSharedBuffers();
    m_ready = true;
    return true;
}

bool GlRenderer::FinishPrograms(std::string* error) {
    if (!m_programsFinished) {
        m_programsFinished = true;
        for (GlProgram* p : {&m_mesh, &m_texturedMesh, &m_sky, &m_shadow, &m_particle})
            if (!p->Finish(&m_error)) {
                m_ready = false;
                break;
            }
    }
    if (!m_error.empty() && error) *error = m_error;
    return m_error.empty();
}

std::string GlRenderer::DescribeContext() {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        // glGetString gives null when it fails, for instance with no current context, and a
        // std::string must not be built from that.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

bool GlRenderer::IsSoftwareRasterizer() {
    const GLubyte* name = glGetString(GL_RENDERER);
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}

// Reads the framebuffer bound for reading, so the caller binds the right one first.
void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Makes rows tightly packed whatever was set before. With an alignment of 8, a row of 3 pixels
    // would take 16 bytes instead of the 12 counted here.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
}

RenderStats GlRenderer::DrawFrame(const RenderFrame& frame) {
    m_stats = {};
    if (!m_ready) return m_stats;
    const bool scene = frame.hasCamera && (frame.sky || !frame.opaque.empty() || !frame.transparent.empty() ||
                                           !frame.shadows.empty() || !frame.particleBatches.empty());
    if (scene && !FinishPrograms(nullptr)) return m_stats;
    ++m_frameNumber;
    // Someone else may have touched GL state since the last frame: forget what was cached.
    m_currentProgram = 0;
    m_blend = m_depth = m_cull = -1;

    const GLuint smallScene = m_sceneTarget.Begin(scene, m_sceneScale, frame.width, frame.height, m_samples);
    const GLuint multisampled =
        smallScene ? 0 : m_multisample.Prepare(m_samples, frame.width, frame.height, m_framebuffer);
    const GLuint target = smallScene ? smallScene : multisampled ? multisampled : m_framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (m_checkedFramebuffer != static_cast<int64_t>(target)) {
        GLint alphaBits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        m_destinationAlpha = alphaBits > 0;
        m_checkedFramebuffer = target;
    }
    if (smallScene)
        glViewport(0, 0, m_sceneTarget.Width(), m_sceneTarget.Height());
    else
        glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DrawScene(frame);
    glBindVertexArray(0);
    if (multisampled) m_multisample.Resolve(m_framebuffer);
    return m_stats;
}

void GlRenderer::DrawScene(const RenderFrame& frame) {
    if (!frame.hasCamera) {
        DrawUi(frame, false);
        return;
    }
    if (!frame.instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(InstanceData)),
                     frame.instances.data(), GL_STREAM_DRAW);
    }
    // Blob shadows gather in the alpha channel, which must be 1 (the clear's) under them: the
    // opaque meshes and the sky then leave it alone.
    const bool gatherShadows = m_destinationAlpha && !frame.shadows.empty();
    if (gatherShadows) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    DrawBatches(frame, frame.opaque);
    if (frame.sky) DrawSky(frame);
    if (gatherShadows) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    DrawShadows(frame);
    DrawBatches(frame, frame.transparent);
    DrawParticles(frame);
    DrawUi(frame, true);
    if (m_sceneTarget.Drawing()) {
        // The scene was drawn small: stretched over the frame, the screen UI then at full size.
        m_sceneTarget.Compose(m_framebuffer, frame.width, frame.height);
        ++m_stats.drawCalls;
        m_currentProgram = 0;
        m_blend = m_depth = m_cull = -1;
    }
    DrawUi(frame, false);
    SetDepth(true, true);
    SetBlend(BlendMode::Opaque);
    if (m_frameNumber % 120 == 0) ReleaseUnused();
}

}  // namespace apogee::gl
