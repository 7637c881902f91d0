#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <cstddef>

#include "platform/gl/mip_chain.h"

namespace apogee::gl {
namespace {

constexpr GLsizei kInstanceStride = sizeof(InstanceData);
constexpr uint64_t kEvictAfterFrames = 600;

// GL takes buffer offsets as pointers.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }  // NOLINT(performance-no-int-to-ptr)

void SetColorUniform(GLint loc, Color c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
void SetRgbUniform(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

GlRenderer::~GlRenderer() {
    for (auto& [id, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    for (auto& [id, t] : m_textures) glDeleteTextures(1, &t.id);
    const GLuint buffers[] = {m_instanceBuffer,   m_shadowCorners, m_shadowInstances,
                              m_particleVertices, m_quadIndices,   m_uiVertices};
    glDeleteBuffers(6, buffers);
    const GLuint vaos[] = {m_emptyVao, m_shadowVao, m_particleVao, m_uiVao};
    glDeleteVertexArrays(4, vaos);
    if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
}

bool GlRenderer::Init(std::string* error, ProgramWait wait) {
    // The UI's first: a driver that compiles in order has it ready before the others.
    m_ui.Start(kUiShader);
    m_mesh.Start(kMeshShader);
    m_sky.Start(kSkyShader);
    m_shadow.Start(kShadowShader);
    m_particle.Start(kParticleShader);
    if (!m_ui.Finish(error)) return false;
    if (wait == ProgramWait::All && !FinishPrograms(error)) return false;
    glGenBuffers(1, &m_instanceBuffer);
    glGenVertexArrays(1, &m_emptyVao);

    // Blob shadows: a unit quad as a strip, plus per-blob centre/radius and alpha.
    glGenVertexArrays(1, &m_shadowVao);
    glBindVertexArray(m_shadowVao);
    glGenBuffers(1, &m_shadowCorners);
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, m_shadowCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &m_shadowInstances);
    glBindBuffer(GL_ARRAY_BUFFER, m_shadowInstances);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), Offset(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    // Particles: world-space corners streamed each frame, drawn as indexed quads.
    glGenVertexArrays(1, &m_particleVao);
    glBindVertexArray(m_particleVao);
    glGenBuffers(1, &m_particleVertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVertices);
    constexpr GLsizei stride = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ParticleVertex, sprite)));
    glGenBuffers(1, &m_quadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);

    // UI quads: streamed each frame, sharing the quad index list.
    glGenVertexArrays(1, &m_uiVao);
    glBindVertexArray(m_uiVao);
    glGenBuffers(1, &m_uiVertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_uiVertices);
    constexpr GLsizei uiStride = sizeof(UiVertex);
    const struct {
        GLint size;
        GLenum type;
        size_t offset;
    } uiAttributes[] = {{3, GL_FLOAT, offsetof(UiVertex, position)},      {2, GL_FLOAT, offsetof(UiVertex, batch)},
                        {2, GL_FLOAT, offsetof(UiVertex, local)},         {2, GL_FLOAT, offsetof(UiVertex, uv)},
                        {4, GL_UNSIGNED_BYTE, offsetof(UiVertex, color)}, {4, GL_FLOAT, offsetof(UiVertex, shape)},
                        {4, GL_FLOAT, offsetof(UiVertex, mode)},          {4, GL_FLOAT, offsetof(UiVertex, clip)}};
    for (GLuint i = 0; i < 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, uiAttributes[i].size, uiAttributes[i].type, uiAttributes[i].type == GL_UNSIGNED_BYTE,
                              uiStride, Offset(uiAttributes[i].offset));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
    glBindVertexArray(0);

    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_ready = true;
    return true;
}

bool GlRenderer::FinishPrograms(std::string* error) {
    if (!m_programsFinished) {
        m_programsFinished = true;
        for (GlProgram* p : {&m_mesh, &m_sky, &m_shadow, &m_particle})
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

void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
}

// ---------------------------------------------------------------------------------------------
// Resources

GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = m_meshes[mesh.Id()];
    g.lastUsed = m_frameNumber;
    if (g.vao && g.version == mesh.Version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertices);
        glGenBuffers(1, &g.indices);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
        constexpr GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(Vertex, color)));
        for (GLuint i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(kModel0 + i);
            glVertexAttribDivisor(kModel0 + i, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    } else {
        glBindVertexArray(g.vao);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    g.version = mesh.Version();
    return g;
}

GLuint GlRenderer::Upload(const Texture* texture) {
    if (!texture) return m_whiteTexture;
    GpuTexture& g = m_textures[texture->Id()];
    g.lastUsed = m_frameNumber;
    if (g.id && g.version == texture->Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Pixels().data());
    const bool nearest = texture->filter == TextureFilter::Nearest;
    if (texture->mipmaps) UploadMipLevels(*texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    texture->mipmaps ? (nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                     : (nearest ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = texture->Version();
    return g.id;
}

void GlRenderer::UploadMipLevels(const Texture& texture) {
    const std::vector<uint8_t>* above = &texture.Pixels();
    int width = texture.Width(), height = texture.Height();
    size_t next = 0;
    for (GLint level = 1; width > 1 || height > 1; ++level) {
        std::vector<uint8_t>& out = m_mipLevels[next];
        HalveRgba8(*above, width, height, out, width, height);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        above = &out;
        next ^= 1;
    }
}

void GlRenderer::ReleaseUnused() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (m_frameNumber - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertices);
            glDeleteBuffers(1, &it->second.indices);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (m_frameNumber - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::EnsureQuadIndices(size_t quads) {
    if (quads <= m_quadIndexCapacity) return;
    const size_t capacity = std::max<size_t>(quads, m_quadIndexCapacity * 2 + 256);
    std::vector<uint32_t> indices(capacity * 6);
    for (uint32_t q = 0; q < capacity; ++q) {
        const uint32_t v = q * 4;
        const uint32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy_n(quad, 6, &indices[static_cast<size_t>(q) * 6]);
    }
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    m_quadIndexCapacity = capacity;
}

// ---------------------------------------------------------------------------------------------
// State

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
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

void GlRenderer::SetDepth(bool test, bool write) {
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
    const float mode = !s.fog                              ? 0.0f
                       : s.fogMode == FogMode::Linear      ? 1.0f
                       : s.fogMode == FogMode::Exponential ? 2.0f
                                                           : 3.0f;
    glUniform4f(p.Uniform("uFog"), s.fogStartDistance, s.fogEndDistance, s.fogDensity, mode);
    SetRgbUniform(p.Uniform("uFogColor"), s.fogColor);
}

// ---------------------------------------------------------------------------------------------
// The frame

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

    const GLuint multisampled = m_multisample.Prepare(m_samples, frame.width, frame.height, m_framebuffer);
    const GLuint target = multisampled ? multisampled : m_framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (m_checkedFramebuffer != static_cast<int64_t>(target)) {
        GLint alphaBits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        m_destinationAlpha = alphaBits > 0;
        m_checkedFramebuffer = target;
    }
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
    if (frame.sky) DrawSky(frame);
    DrawBatches(frame, frame.opaque);
    DrawShadows(frame);
    DrawBatches(frame, frame.transparent);
    DrawParticles(frame);
    DrawUi(frame, true);
    DrawUi(frame, false);
    SetDepth(true, true);
    SetBlend(BlendMode::Opaque);
    if (m_frameNumber % 120 == 0) ReleaseUnused();
}

void GlRenderer::DrawSky(const RenderFrame& f) {
    const Material& sky = *f.sky;
    UseProgram(m_sky);
    SetDepth(false, false);
    SetBlend(BlendMode::Opaque);
    SetCull(CullMode::Off);
    const Mat4 inv = f.viewProjection.Inverse();
    SetFrameUniforms(m_sky, f);  // camera and fog
    glUniformMatrix4fv(m_sky.Uniform("uInvViewProj"), 1, GL_FALSE, &inv.m[0][0]);
    SetColorUniform(m_sky.Uniform("uTop"), sky.GetColor("_Top", Color{0.4f, 0.6f, 1.0f}));
    SetColorUniform(m_sky.Uniform("uBottom"), sky.GetColor("_Bottom", Color{0.9f, 0.95f, 1.0f}));
    glUniform2f(m_sky.Uniform("uShape"), sky.GetFloat("_mult", 1.0f), sky.GetFloat("_pwer", 1.0f));
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    ++m_stats.triangles;
}

void GlRenderer::DrawBatches(const RenderFrame& f, const std::vector<MeshBatch>& batches) {
    if (batches.empty()) return;
    UseProgram(m_mesh);
    SetFrameUniforms(m_mesh, f);
    const RenderSettings& s = f.settings;
    glUniform3f(m_mesh.Uniform("uLightDir"), f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
    SetRgbUniform(m_mesh.Uniform("uLightColor"), f.lightColor);
    SetRgbUniform(m_mesh.Uniform("uAmbientSky"), s.ambientSkyColor);
    SetRgbUniform(m_mesh.Uniform("uAmbientGround"), s.ambientGroundColor);
    glUniform1i(m_mesh.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    const GLint unlit = m_mesh.Uniform("uUnlit"), hasTexture = m_mesh.Uniform("uHasTexture");
    const GLint material = m_mesh.Uniform("uMaterial");
    GLuint boundTexture = 0;
    for (const MeshBatch& b : batches) {
        const Material& m = *b.material;
        const bool transparent = m.IsTransparent();
        SetDepth(true, !transparent);
        SetBlend(m.Blend());
        SetCull(m.Cull());
        glUniform1f(unlit, m.Shader() == ShaderKind::Unlit ? 1.0f : 0.0f);
        glUniform3f(material, m.GetFloat("_RimPower", 3), m.GetFloat("_Gloss", 0.25f), m.GetFloat("_Shade", 0.45f));
        const GLuint texture = Upload(b.texture);
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
            ++m_stats.stateChanges;
        }
        glUniform1f(hasTexture, b.texture ? 1.0f : 0.0f);

        GpuMesh& g = Upload(*b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        const size_t base = static_cast<size_t>(b.firstInstance) * kInstanceStride;
        for (GLuint i = 0; i < 6; ++i)
            glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  Offset(base + static_cast<size_t>(i) * 16));
        const SubMesh& sub = b.mesh->SubMeshes()[static_cast<size_t>(b.subMesh)];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                Offset(sub.firstIndex * sizeof(uint32_t)), static_cast<GLsizei>(b.instanceCount));
        ++m_stats.drawCalls;
        m_stats.triangles += static_cast<int>(sub.indexCount / 3 * b.instanceCount);
    }
}

void GlRenderer::DrawShadows(const RenderFrame& f) {
    if (f.shadows.empty()) return;
    m_shadowData.clear();
    for (const BlobShadow& b : f.shadows) {
        const float blob[5] = {b.center.x, b.center.y, b.center.z, b.radius, b.alpha};
        m_shadowData.insert(m_shadowData.end(), blob, blob + 5);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_shadowInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_shadowData.size() * sizeof(float)), m_shadowData.data(),
                 GL_STREAM_DRAW);
    UseProgram(m_shadow);
    SetFrameUniforms(m_shadow, f);
    SetRgbUniform(m_shadow.Uniform("uShadowColor"), f.settings.shadowColor);
    const GLint pass = m_shadow.Uniform("uPass");
    SetDepth(true, false);
    SetCull(CullMode::Off);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(m_shadowVao);
    const GLsizei count = static_cast<GLsizei>(f.shadows.size());
    if (m_destinationAlpha) {
        // Overlapping blobs must not darken twice: first gather the darkest blob per pixel in the
        // alpha channel, then darken the colour by it once (clearing the alpha as it goes).
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
        glUniform1f(pass, 0.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ZERO);
        glUniform1f(pass, 1.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        // Everything is opaque again for the passes that follow.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_blend = -1;
        m_stats.drawCalls += 2;
        m_stats.stateChanges += 4;
    } else {
        // No alpha channel to gather in: the first blob over a pixel wins (strongest first).
        SetBlend(BlendMode::Alpha);
        glUniform1f(pass, 2.0f);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        glDisable(GL_STENCIL_TEST);
        ++m_stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    m_stats.triangles += static_cast<int>(f.shadows.size() * 2);
}

void GlRenderer::DrawParticles(const RenderFrame& f) {
    if (f.particleBatches.empty()) return;
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.particleVertices.size() * sizeof(ParticleVertex)),
                 f.particleVertices.data(), GL_STREAM_DRAW);
    EnsureQuadIndices(f.particleVertices.size() / 4);
    glBindVertexArray(m_particleVao);
    UseProgram(m_particle);
    SetFrameUniforms(m_particle, f);
    SetDepth(true, false);
    SetCull(CullMode::Off);
    const GLint additive = m_particle.Uniform("uAdditive");
    for (const ParticleBatch& b : f.particleBatches) {
        SetBlend(b.blend);
        glUniform1f(additive, b.blend == BlendMode::Additive ? 1.0f : 0.0f);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
        ++m_stats.drawCalls;
        m_stats.triangles += static_cast<int>(b.quadCount * 2);
    }
}

void GlRenderer::DrawUi(const RenderFrame& f, bool world) {
    if (f.uiDraws.empty()) return;
    bool any = false;
    for (const UiDraw& d : f.uiDraws) any = any || d.world == world;
    if (!any) return;
    if (m_uiUploadedFrame != m_frameNumber) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uiVertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.uiVertices.size() * sizeof(UiVertex)),
                     f.uiVertices.data(), GL_STREAM_DRAW);
        EnsureQuadIndices(f.uiVertices.size() / 4);
        m_uiUploadedFrame = m_frameNumber;
    }
    glBindVertexArray(m_uiVao);
    UseProgram(m_ui);
    if (world) {
        glUniformMatrix4fv(m_ui.Uniform("uMatrix"), 1, GL_FALSE, &f.viewProjection.m[0][0]);
        SetDepth(true, false);
    } else {
        const Mat4 screen = Mat4::Orthographic(0, static_cast<float>(f.width), 0, static_cast<float>(f.height), -1, 1);
        glUniformMatrix4fv(m_ui.Uniform("uMatrix"), 1, GL_FALSE, &screen.m[0][0]);
        SetDepth(false, false);
    }
    SetCull(CullMode::Off);
    SetBlend(BlendMode::Alpha);
    glUniform1i(m_ui.Uniform("uAtlas"), 0);
    glUniform1i(m_ui.Uniform("uImage"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Upload(f.uiAtlas));
    const Texture* boundImage = nullptr;
    for (const UiDraw& d : f.uiDraws) {
        if (d.world != world) continue;
        if (d.image && d.image != boundImage) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, Upload(d.image));
            glActiveTexture(GL_TEXTURE0);
            boundImage = d.image;
            ++m_stats.stateChanges;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.quadCount * 6), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(d.firstQuad) * 6 * sizeof(uint32_t)));
        ++m_stats.drawCalls;
        m_stats.triangles += static_cast<int>(d.quadCount * 2);
    }
}

}  // namespace apogee::gl
