#pragma once
// MeshBuilder: collects vertices and triangles for procedural meshes, one sub-mesh at a time.
// Triangles are oriented by their vertices' normals (front faces clockwise, the engine's
// convention), so generators only have to get the normals right.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace apogee {

// A point of a lathe profile: radius from the y axis and height.
struct ProfilePoint {
    float radius;
    float y;
};

// Where a lathe's UVs come from.
enum class LatheUv {
    Wrap,    // u = angle / full turn, v = distance along the profile / profile length
    Region,  // u and v span 0..1 over the emitted part only (a decal patch)
};

class MeshBuilder {
public:
    // Colour given to the vertices added from now on.
    void SetColor(Color c) { m_color = PackColor(c); }
    // Triangles added from now on go to sub-mesh (material slot) `index`; it is created when new.
    void SetSubMesh(int index);
    int CurrentSubMesh() const { return m_current; }

    uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 uv);
    // Adds the triangle, flipped when needed so its front faces the side its normals point to.
    // Zero-area triangles are dropped.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }

    // Surface of revolution around the y axis. Corners sharper than `hardAngleDegrees` get split
    // normals; smoother ones are shaded smooth. `segments` around; `include(segment, row)` may
    // drop quads (row = profile interval); `uvMode` chooses the UV mapping.
    void AddLathe(const std::vector<ProfilePoint>& profile, int segments, float hardAngleDegrees = 40.0f,
                  const std::function<bool(int segment, int row)>& include = {}, LatheUv uvMode = LatheUv::Wrap,
                  Vec3 offset = {});
    // Axis-aligned box, flat faces.
    void AddBox(Vec3 center, Vec3 size);
    // A box with edges rounded by `radius` (clamped to half the smallest side); `steps` per corner.
    void AddRoundedBox(Vec3 center, Vec3 size, float radius, int steps);
    // A flat polygon (convex, points in order) extruded by `thickness` along `w`. The polygon's
    // points are origin + u * p.x + v * p.y.
    void AddPrism(const std::vector<Vec2>& polygon, Vec3 origin, Vec3 u, Vec3 v, Vec3 w, float thickness);

    // Appends everything of `other` transformed by `m`, sub-mesh i into sub-mesh i.
    void Append(const MeshBuilder& other, const Mat4& m);

    std::shared_ptr<Mesh> Build(std::string name) const;
    size_t VertexCount() const { return m_vertices.size(); }

private:
    std::vector<Vertex> m_vertices;
    std::vector<std::vector<uint32_t>> m_subIndices{{}};
    int m_current = 0;
    uint32_t m_color = 0xffffffffu;
};

}  // namespace apogee
