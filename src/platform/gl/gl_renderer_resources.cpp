/*
 * Keeps long-lived GL objects in step with the engine's meshes and textures. Both Upload overloads
 * find an entry by asset Id, stamp it with m_frameNumber and send data only when the stored
 * version differs. ReleaseUnused reads those stamps to pick what to free, and the destructor frees
 * what is left. MakeSharedBuffers has to run before EnsureQuadIndices or an upload of a null
 * texture, since both use names it generates. Several methods leave their own vertex array or
 * texture bound, so callers should bind what they need afterwards.
 */
#include "platform/gl/gl_renderer.h"

// The renderer's GPU resources: the buffers its passes share, meshes and textures uploaded on
// first use (and again when their version changes), evicted when unused for a while.

#include <algorithm>
#include <cstddef>

#include "platform/gl/gl_draw_helpers.h"
#include "platform/gl/mip_chain.h"

namespace apogee::gl {
namespace {

// Compared with a strict greater-than: an entry last used in frame 100 survives frame 700 and can
// go from frame 701. At 60 frames a second that is about ten seconds.
constexpr uint64_t kEvictAfterFrames = 600;

}  // namespace

// The GL context that made these objects must still be current here. GL ignores the name 0 in
// delete calls, so a member still at zero does no harm.
GlRenderer::~GlRenderer() {
    for (auto& [id, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    for (auto& [id, t] : m_textures) glDeleteTextures(1, &t.id);
    // The counts 6 and 4 in the delete calls are written by hand; a name added to either list
    // leaks unless its count grows too.
    const GLuint buffers[] = {m_instanceBuffer,   m_shadowCorners, m_shadowInstances,
                              m_particleVertices, m_quadIndices,   m_uiVertices};
    glDeleteBuffers(6, buffers);
    const GLuint vaos[] = {m_emptyVao, m_shadowVao, m_particleVao, m_uiVao};
    glDeleteVertexArrays(4, vaos);
    if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
}

// glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
// each buffer is bound just before its attributes are described. The streamed buffers get a name
// and a layout here but no storage.
void GlRenderer::MakeSharedBuffers() {
    glGenBuffers(1, &m_instanceBuffer);
    glGenVertexArrays(1, &m_emptyVao);

    // Blob shadows: a unit quad as a strip, plus per-blob centre/radius and alpha.
    glGenVertexArrays(1, &m_shadowVao);
    glBindVertexArray(m_shadowVao);
    glGenBuffers(1, &m_shadowCorners);
    // Corners run from -1 to 1 because the shadow shader takes their length as the distance from
    // the blob's centre, with the fade ending at 1.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, m_shadowCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &m_shadowInstances);
    glBindBuffer(GL_ARRAY_BUFFER, m_shadowInstances);
    glEnableVertexAttribArray(1);
    // One blob is five floats, 20 bytes: centre and radius from byte 0, alpha at byte 16. The
    // divisor of 1 steps to the next blob per instance instead of per corner.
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
    // GL_TRUE maps the bytes 0..255 to 0..1, so the shader sees 255 as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ParticleVertex, sprite)));
    glGenBuffers(1, &m_quadIndices);
    // The element buffer binding is stored in the bound vertex array, so this must happen while
    // m_particleVao is bound.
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
    // The loop index is the attribute location, so the table's order must match the layout numbers
    // in kUiShader, and the 8 must match its length. Only the byte colour is normalised.
    for (GLuint i = 0; i < 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, uiAttributes[i].size, uiAttributes[i].type, uiAttributes[i].type == GL_UNSIGNED_BYTE,
                              uiStride, Offset(uiAttributes[i].offset));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
    // Unbound so that a later element buffer binding can't replace the one stored in the UI
    // layout.
    glBindVertexArray(0);

    // One opaque white texel: a shader that multiplies by it keeps its colour unchanged. The
    // nearest filter is needed because GL's default minifying filter expects mip levels, and
    // without them the texture would be incomplete.
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Returns the cached entry, creating or refilling it as needed. The early return binds nothing, so
// the caller can't rely on the mesh's vertex array being bound.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = m_meshes[mesh.Id()];
    // Stamped before the early return, so that a mesh that never changes still counts as used and
    // isn't evicted while it is being drawn.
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
        // Locations 4 to 9 are the four matrix columns, the colour and the emission, all advancing
        // once per instance. No pointers are set here; they must be aimed at instance data before
        // a draw.
        for (GLuint i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(kModel0 + i);
            glVertexAttribDivisor(kModel0 + i, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    } else {
        // This also restores the mesh's own index buffer for the upload below. The GL_ARRAY_BUFFER
        // binding is not part of a vertex array, hence the separate bind that follows.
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

// Returns a texture name without promising that it is bound, as a cached texture returns early.
// Filter, wrap and mipmaps are read only during an upload, so changing them takes effect only with
// a new version.
GLuint GlRenderer::Upload(const Texture* texture) {
    if (!texture) return m_whiteTexture;
    GpuTexture& g = m_textures[texture->Id()];
    g.lastUsed = m_frameNumber;
    if (g.id && g.version == texture->Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are tightly packed. With an alignment of 8 left set elsewhere, a row of 3 pixels, 12
    // bytes, would be read as 16.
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

// Works on the texture the caller has bound, after level 0 is in place. Sizes halve, rounding down
// but not below 1, until both are 1: 5x3 gives 2x1, then 1x1. Stopping earlier would leave the
// texture incomplete for the mipmap filters.
void GlRenderer::UploadMipLevels(const Texture& texture) {
    const std::vector<uint8_t>* above = &texture.Pixels();
    int width = texture.Width(), height = texture.Height();
    size_t next = 0;
    for (GLint level = 1; width > 1 || height > 1; ++level) {
        // Two scratch buffers take turns, since each level is made from the one before and must
        // not overwrite its own source.
        std::vector<uint8_t>& out = m_mipLevels[next];
        // The size goes in by value and comes back through references to the same variables, so
        // the old size is still used for reading.
        HalveRgba8(*above, width, height, out, width, height);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        above = &out;
        next ^= 1;
    }
}

void GlRenderer::ReleaseUnused() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        // The GL names are deleted before the entry is erased, because the entry holds the only
        // copy kept here. An evicted asset that is used again gets a new entry and a full upload.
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
    // More than doubles to keep refills rare: from 0, a request for 10 quads makes 256, and a
    // later one for 300 makes 768.
    const size_t capacity = std::max<size_t>(quads, m_quadIndexCapacity * 2 + 256);
    std::vector<uint32_t> indices(capacity * 6);
    for (uint32_t q = 0; q < capacity; ++q) {
        const uint32_t v = q * 4;
        // Quad 1 becomes 4, 5, 6 and 4, 6, 7, so the four vertices of a quad must be written in
        // order around its edge.
        const uint32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy_n(quad, 6, &indices[static_cast<size_t>(q) * 6]);
    }
    // Binding an element buffer changes the current vertex array, so one that already holds this
    // buffer is bound first. The UI layout refers to the same buffer name and sees the new indices
    // too.
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    m_quadIndexCapacity = capacity;
}

}  // namespace apogee::gl
