/*
 * Turns the parts of a RenderFrame into GL draw calls and counts them in m_stats. Programs,
 * blending, depth and culling go through setters that cache the current state, so a pass that
 * changes such state with direct GL calls has to reset the cached value afterwards. Passes after
 * the opaque meshes test against the depth those left but do not write their own. DrawBatches
 * relies on DrawScene having filled m_instanceBuffer, and particles and UI share one index buffer
 * of quads.
 */
#include "platform/gl/gl_renderer.h"

// The passes of a frame, in the order DrawScene calls them: opaque meshes, sky (where they left
// the depth buffer clear), blob shadows, transparent meshes, particles, UI.

#include "platform/gl/gl_draw_helpers.h"

namespace apogee::gl {

// The caller checks f.sky first: it is dereferenced here without a test.
void GlRenderer::DrawSky(const RenderFrame& f) {
    const Material& sky = *f.sky;
    // The program must be in use before any uniform is set, since glUniform calls write to the
    // current program.
    UseProgram(m_sky);
    // Drawn after the opaque meshes at the far plane: only pixels nothing covers are shaded.
    SetDepth(true, false);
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

// Runs twice in a frame with a camera, for the opaque and then the transparent batches. Batches
// are drawn in the order given, which matters for blended ones.
void GlRenderer::DrawBatches(const RenderFrame& f, const std::vector<MeshBatch>& batches) {
    if (batches.empty()) return;
    // Two programs, the same lighting: untextured batches (most) skip the texture fetch. Each
    // gets the frame's uniforms before its first batch here.
    const bool anyFog = f.settings.fog && f.settings.fogMode != FogMode::Linear;
    // The first frame with such fog starts both programs and waits for them on the spot. If either
    // fails, m_ready goes false and DrawFrame returns early from the next frame on.
    if (anyFog && !m_meshAnyFog.Finished()) {
        m_meshAnyFog.Start(kMeshAnyFogShader);
        m_texturedMeshAnyFog.Start(kTexturedMeshAnyFogShader);
        if (!m_meshAnyFog.Finish(&m_error) || !m_texturedMeshAnyFog.Finish(&m_error)) {
            m_ready = false;
            return;
        }
    }
    GlProgram& plain = anyFog ? m_meshAnyFog : m_mesh;
    GlProgram& texturedProgram = anyFog ? m_texturedMeshAnyFog : m_texturedMesh;
    // Indexed by `textured`: 0 is the plain program, 1 the textured one. Uniform values stay with
    // their program, so going back and forth between the two needs no second prepare within this
    // call.
    bool prepared[2] = {false, false};
    auto prepare = [&](GlProgram& p) {
        UseProgram(p);
        SetFrameUniforms(p, f);
        const RenderSettings& s = f.settings;
        glUniform3f(p.Uniform("uLightDir"), f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
        SetRgbUniform(p.Uniform("uLightColor"), f.lightColor);
        SetRgbUniform(p.Uniform("uAmbientSky"), s.ambientSkyColor);
        SetRgbUniform(p.Uniform("uAmbientGround"), s.ambientGroundColor);
        if (&p == &texturedProgram) glUniform1i(p.Uniform("uTexture"), 0);
    };
    glActiveTexture(GL_TEXTURE0);
    GLuint boundTexture = 0;
    for (const MeshBatch& b : batches) {
        const bool textured = b.texture != nullptr;
        GlProgram& program = textured ? texturedProgram : plain;
        if (!prepared[textured]) {
            prepare(program);
            prepared[textured] = true;
        }
        UseProgram(program);
        const Material& m = *b.material;
        const bool transparent = m.IsTransparent();
        // Transparent surfaces are hidden by nearer opaque ones but leave the depth alone, so they
        // do not hide what is drawn behind them later.
        SetDepth(true, !transparent);
        SetBlend(m.Blend());
        SetCull(m.Cull());
        glUniform1f(program.Uniform("uUnlit"), m.Shader() == ShaderKind::Unlit ? 1.0f : 0.0f);
        glUniform3f(program.Uniform("uMaterial"), m.GetFloat("_RimPower", 3), m.GetFloat("_Gloss", 0.25f),
                    m.GetFloat("_Shade", 0.45f));
        if (textured) {
            const GLuint texture = Upload(b.texture);
            if (texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, texture);
                boundTexture = texture;
                ++m_stats.stateChanges;
            }
        }

        GpuMesh& g = Upload(*b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        // ES 3.0 has no first-instance argument for draws, so the six instance attributes are
        // pointed at the batch's own start instead. With firstInstance 10, attribute 2 begins 10
        // strides plus 32 bytes into the buffer. glVertexAttribPointer records the bound array
        // buffer in the bound vertex array, so both binds above must come first.
        const size_t base = static_cast<size_t>(b.firstInstance) * kInstanceStride;
        for (GLuint i = 0; i < 6; ++i)
            glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  Offset(base + static_cast<size_t>(i) * 16));
        const SubMesh& sub = b.mesh->SubMeshes()[static_cast<size_t>(b.subMesh)];
        // firstIndex counts indices while GL wants bytes: index 36 is byte 144.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                Offset(sub.firstIndex * sizeof(uint32_t)), static_cast<GLsizei>(b.instanceCount));
        ++m_stats.drawCalls;
        // A submesh of 36 indices drawn for 10 instances counts as 120 triangles.
        m_stats.triangles += static_cast<int>(sub.indexCount / 3 * b.instanceCount);
    }
}

void GlRenderer::DrawShadows(const RenderFrame& f) {
    if (f.shadows.empty()) return;
    m_shadowData.clear();
    for (const BlobShadow& b : f.shadows) {
        // Five tightly packed floats, 20 bytes per instance; the vertex layout of m_shadowVao has
        // to match this order.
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
    // Negative offsets pull the blobs towards the viewer in depth, so they pass the depth test
    // against a surface they lie on instead of flickering with it.
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(m_shadowVao);
    const GLsizei count = static_cast<GLsizei>(f.shadows.size());
    if (m_destinationAlpha) {
        // Overlapping blobs must not darken twice: first gather the darkest blob per pixel in the
        // alpha channel, then darken the colour by it once. The alpha is 1 everywhere before
        // (DrawScene keeps the opaque pass off it) and after: it is set to 0 and back to 1 under
        // the blobs only, by the blobs themselves, instead of clearing the whole screen twice.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glDisable(GL_BLEND);
        glUniform1f(pass, 3.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        glEnable(GL_BLEND);
        // GL_MAX ignores the blend factors and keeps the larger alpha: blobs of 0.3 and 0.5 over
        // one pixel leave 0.5, not 0.8.
        glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
        glUniform1f(pass, 0.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlendEquation(GL_FUNC_ADD);
        // The gathered alpha is the weight: at 0.5 the result is half the shader's colour and half
        // what was there. The alpha factors then replace the gathered value with the fragment's
        // own alpha, which is what the next blob over that pixel reads.
        glBlendFuncSeparate(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ZERO);
        glUniform1f(pass, 1.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        // Everything is opaque again for the passes that follow.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glDisable(GL_BLEND);
        glUniform1f(pass, 4.0f);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Blending was changed behind SetBlend's back, so the cached mode is forgotten and the
        // next SetBlend sets it anew.
        m_blend = -1;
        m_stats.drawCalls += 4;
        m_stats.stateChanges += 4;
    } else {
        // No alpha channel to gather in: the first blob over a pixel wins (strongest first).
        SetBlend(BlendMode::Alpha);
        glUniform1f(pass, 2.0f);
        glEnable(GL_STENCIL_TEST);
        // DrawFrame cleared the stencil to 0. The first blob fragment to pass here and in the
        // depth test raises it to 1, and later ones on that pixel fail the comparison.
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
    // The vertices of all batches go up at once; the loop below only picks ranges of quads from
    // them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.particleVertices.size() * sizeof(ParticleVertex)),
                 f.particleVertices.data(), GL_STREAM_DRAW);
    EnsureQuadIndices(f.particleVertices.size() / 4);
    // Bound again so that the draws use this vertex array whatever EnsureQuadIndices left bound.
    glBindVertexArray(m_particleVao);
    UseProgram(m_particle);
    SetFrameUniforms(m_particle, f);
    SetDepth(true, false);
    SetCull(CullMode::Off);
    const GLint additive = m_particle.Uniform("uAdditive");
    for (const ParticleBatch& b : f.particleBatches) {
        SetBlend(b.blend);
        glUniform1f(additive, b.blend == BlendMode::Additive ? 1.0f : 0.0f);
        // Each quad has 4 vertices but 6 indices of 4 bytes, so a batch with firstQuad 5 starts at
        // index 30, byte 120.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
        ++m_stats.drawCalls;
        m_stats.triangles += static_cast<int>(b.quadCount * 2);
    }
}

// With a camera this runs for the world draws first and later for the screen draws; without one,
// only for the screen.
void GlRenderer::DrawUi(const RenderFrame& f, bool world) {
    if (f.uiDraws.empty()) return;
    bool any = false;
    for (const UiDraw& d : f.uiDraws) any = any || d.world == world;
    if (!any) return;
    // Both calls draw from the same vertices, so whichever has something to draw first uploads
    // them for the frame. DrawFrame raises m_frameNumber before drawing, so the initial 0 never
    // matches.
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
        // Uses the frame's full size even when the scene was drawn smaller, because the screen UI
        // comes after the scene has been stretched.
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
        // A draw without an image leaves unit 1 as it is, so the sequence A, none, A binds A once.
        if (d.image && d.image != boundImage) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, Upload(d.image));
            // Back to unit 0, where the atlas stays bound and where later texture binds are
            // expected to land.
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
