#pragma once
// Mesh: interleaved vertices, one index list split into sub-meshes (one per material slot), and
// bounds. Meshes are shared (std::shared_ptr) between renderers; renderers never own them.
// Winding: seen from the front a triangle runs clockwise, so Cross(b - a, c - a) points out of
// the surface (the left-handed convention of the engine).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace apogee {

// RGBA8 packed as bytes r, g, b, a in memory order (little endian: r in the low byte).
uint32_t PackColor(Color c);
Color UnpackColor(uint32_t packed);

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    uint32_t color = 0xffffffffu;
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    explicit Mesh(std::string name);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return m_name; }
    // Unique for the life of the process; backends key their buffers by it.
    uint32_t Id() const { return m_id; }
    // Bumped by every change, so backends know when to upload again.
    uint32_t Version() const { return m_version; }

    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    const std::vector<SubMesh>& SubMeshes() const { return m_subMeshes; }
    int SubMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    size_t TriangleCount() const { return m_indices.size() / 3; }
    const Bounds& LocalBounds() const { return m_bounds; }

    // Replaces the content. Each sub-mesh is a range of `indices`; an empty list means one
    // sub-mesh over all indices. Bounds are recomputed.
    void Set(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::vector<SubMesh> subMeshes = {});

private:
    std::string m_name;
    uint32_t m_id;
    uint32_t m_version = 0;
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<SubMesh> m_subMeshes;
    Bounds m_bounds;
};

}  // namespace apogee
