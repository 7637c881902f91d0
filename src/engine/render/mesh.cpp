/*
 * Packs colours into 32 bits and holds mesh content, where Set replaces the geometry as a whole,
 * recomputes the bounds and raises the version.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/render/texture.h"

namespace apogee {
namespace {
// Atomic, so meshes made on different threads still get different ids.
std::atomic<uint32_t> g_nextMeshId{1};

uint32_t ToByte(float v) { return UnitToByte(v); }
}  // namespace

uint32_t PackColor(Color c) { return ToByte(c.r) | (ToByte(c.g) << 8) | (ToByte(c.b) << 16) | (ToByte(c.a) << 24); }

Color UnpackColor(uint32_t p) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>(p & 0xff) * k, static_cast<float>((p >> 8) & 0xff) * k,
            static_cast<float>((p >> 16) & 0xff) * k, static_cast<float>((p >> 24) & 0xff) * k};
}

Mesh::Mesh(std::string name) : m_name(std::move(name)), m_id(g_nextMeshId.fetch_add(1)) {}

void Mesh::Set(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::vector<SubMesh> subMeshes) {
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    m_subMeshes = std::move(subMeshes);
    // Even an empty mesh ends up with one sub-mesh; 36 indices and no list give {0, 36}.
    if (m_subMeshes.empty()) m_subMeshes.push_back({0, static_cast<uint32_t>(m_indices.size())});
    if (m_vertices.empty()) {
        m_bounds = {};
    } else {
        // Starting from the first vertex rather than from zero keeps the origin out of the bounds
        // of a mesh that lies away from it.
        Vec3 lo = m_vertices[0].position, hi = lo;
        for (const Vertex& v : m_vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
        m_bounds = Bounds::FromMinMax(lo, hi);
    }
    ++m_version;
}

}  // namespace apogee
