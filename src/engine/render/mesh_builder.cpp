/*
 * Generates lathes, boxes, rounded boxes and prisms as vertices with normals plus one index list
 * per sub-mesh. The generators add their vertices through AddVertex and hand the returned indices
 * to AddTriangle or AddQuad, where the winding is settled from the normals. All sub-meshes index
 * one common vertex array, and the current colour and sub-mesh apply to whatever is added next.
 * Append merges another builder through a matrix, and Build joins the index lists into a Mesh.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace apogee {

// A negative index selects slot 0. Jumping ahead also creates the slots between, so a list's
// position stays equal to its material slot.
void MeshBuilder::SetSubMesh(int index) {
    m_current = std::max(index, 0);
    if (static_cast<size_t>(m_current) >= m_subIndices.size()) m_subIndices.resize(static_cast<size_t>(m_current) + 1);
}

// The normal may have any non-zero length here. The returned index stays valid for later triangles
// in every sub-mesh, because vertices are only ever appended.
uint32_t MeshBuilder::AddVertex(Vec3 position, Vec3 normal, Vec2 uv) {
    m_vertices.push_back({position, normal.Normalized(), uv, m_color});
    return static_cast<uint32_t>(m_vertices.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vertex& va = m_vertices[a];
    const Vertex& vb = m_vertices[b];
    const Vertex& vc = m_vertices[c];
    const Vec3 face = Cross(vb.position - va.position, vc.position - va.position);
    // The cross product's length is twice the area, so this drops triangles whose doubled area is
    // 1e-10 or less. Generators rely on it: a quad touching a lathe's axis has two coinciding
    // corners, and just its non-empty half is kept.
    if (face.SqrLength() <= 1e-20f) return;
    auto& list = m_subIndices[static_cast<size_t>(m_current)];
    // A negative dot means the face looks away from the summed vertex normals, and swapping two
    // corners turns it round. Callers may therefore pass corners in either order.
    if (Dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

void MeshBuilder::AddLathe(const std::vector<ProfilePoint>& profile, int segments, float hardAngleDegrees,
                           const std::function<bool(int, int)>& include, LatheUv uvMode, Vec3 offset) {
    // Each pair of neighbouring profile points makes one row, so 5 points give 4 rows.
    const int rows = static_cast<int>(profile.size()) - 1;
    if (rows < 1 || segments < 3) return;
    // Outward 2D normal (radial, vertical) of every profile interval, and the length along it.
    std::vector<Vec2> rowNormal(static_cast<size_t>(rows));
    std::vector<float> along(profile.size(), 0.0f);
    for (int s = 0; s < rows; ++s) {
        const float dr = profile[s + 1].radius - profile[s].radius;
        const float dy = profile[s + 1].y - profile[s].y;
        const float len = std::sqrt(dr * dr + dy * dy);
        // The interval's direction turned by a quarter turn. Going straight up at constant radius
        // (dr = 0, dy = 1) gives (1, 0), away from the axis, so the outer side of a profile must
        // be listed from bottom to top. A zero-length interval has no direction and gets a
        // stand-by normal.
        rowNormal[s] = len > 0 ? Vec2{dy / len, -dr / len} : Vec2{1, 0};
        along[s + 1] = along[s] + len;
    }
    const float cosHard = std::cos(hardAngleDegrees * kDeg2Rad);
    auto blend = [&](int a, int b) {
        const Vec2 na = rowNormal[a], nb = rowNormal[b];
        // Both normals have length 1, so the dot is the cosine of the angle between them. At the
        // default 40 degrees cosHard is about 0.766: a 90 degree corner has dot 0 and keeps the
        // row's own normal, while a 20 degree bend (0.94) is averaged.
        if (na.x * nb.x + na.y * nb.y < cosHard) return na;
        const Vec2 sum = na + nb;
        const float len = sum.Length();
        return len > 1e-6f ? sum / len : na;
    };
    auto included = [&](int seg, int row) { return !include || include(seg, row); };

    // The emitted region, for region UVs.
    int segLo = segments, segHi = -1;
    // The limits start inverted so that the first included quad sets them.
    float yLo = 1e30f, yHi = -1e30f;
    for (int row = 0; row < rows; ++row)
        for (int seg = 0; seg < segments; ++seg)
            if (included(seg, row)) {
                segLo = std::min(segLo, seg);
                // The right edge of the quad counts too. With segments 2 to 4 included the range
                // is 2 to 5, and u runs (seg - 2) / 3 from 0 to 1.
                segHi = std::max(segHi, seg + 1);
                yLo = std::min({yLo, profile[row].y, profile[row + 1].y});
                yHi = std::max({yHi, profile[row].y, profile[row + 1].y});
            }
    if (segHi < 0) return;

    // Caches the vertex indices of one row, bottom end first and then top end, with -1 for not
    // made yet. There is one column more than segments: the last lies on the first in space but
    // carries u = 1, so the texture does not run backwards across the seam.
    std::vector<int64_t> ring(static_cast<size_t>(2 * (segments + 1)));
    for (int row = 0; row < rows; ++row) {
        if (along[row + 1] - along[row] <= 0) continue;
        // Each row makes its own vertices, which lets a hard corner have two normals at one point.
        // At a smooth corner both rows compute the same blended normal, so the shading still runs
        // through.
        std::fill(ring.begin(), ring.end(), -1);
        const Vec2 normals[2] = {row > 0 ? blend(row, row - 1) : rowNormal[row],
                                 row + 1 < rows ? blend(row, row + 1) : rowNormal[row]};
        auto vertex = [&](int seg, int end) -> uint32_t {
            int64_t& slot =
                ring[static_cast<size_t>(end) * static_cast<size_t>(segments + 1) + static_cast<size_t>(seg)];
            if (slot >= 0) return static_cast<uint32_t>(slot);
            const ProfilePoint& p = profile[row + end];
            const float angle = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
            const float c = std::cos(angle), s = std::sin(angle);
            const Vec2 n = normals[end];
            Vec2 uv;
            if (uvMode == LatheUv::Wrap) {
                uv = {static_cast<float>(seg) / static_cast<float>(segments), along[row + end] / along.back()};
            } else {
                uv = {static_cast<float>(seg - segLo) / static_cast<float>(segHi - segLo),
                      yHi > yLo ? (p.y - yLo) / (yHi - yLo) : 0.0f};
            }
            // The 2D normal is swung round the axis by the same angle as the point; the offset
            // moves the position only.
            slot = AddVertex(Vec3{p.radius * c, p.y, p.radius * s} + offset, {n.x * c, n.y, n.x * s}, uv);
            return static_cast<uint32_t>(slot);
        };
        for (int seg = 0; seg < segments; ++seg) {
            if (!included(seg, row)) continue;
            AddQuad(vertex(seg, 0), vertex(seg, 1), vertex(seg + 1, 1), vertex(seg + 1, 0));
        }
    }
}

// Every face gets its own four vertices, 24 in all, because a shared corner could hold just one
// normal and the faces would no longer shade flat.
void MeshBuilder::AddBox(Vec3 center, Vec3 size) {
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n, u, v;
            float hn, hu, hv;
            if (axis == 0) {
                n = {1, 0, 0};
                u = {0, 0, 1};
                v = {0, 1, 0};
                hn = h.x;
                hu = h.z;
                hv = h.y;
            } else if (axis == 1) {
                n = {0, 1, 0};
                u = {1, 0, 0};
                v = {0, 0, 1};
                hn = h.y;
                hu = h.x;
                hv = h.z;
            } else {
                n = {0, 0, 1};
                u = {1, 0, 0};
                v = {0, 1, 0};
                hn = h.z;
                hu = h.x;
                hv = h.y;
            }
            // Only the normal is mirrored for the negative side. The corner order stays as it is
            // and AddTriangle turns the winding.
            n = n * static_cast<float>(sign);
            const Vec3 c = center + n * hn;
            const uint32_t a = AddVertex(c - u * hu - v * hv, n, {0, 0});
            const uint32_t b = AddVertex(c + u * hu - v * hv, n, {1, 0});
            const uint32_t d = AddVertex(c + u * hu + v * hv, n, {1, 1});
            const uint32_t e = AddVertex(c - u * hu + v * hv, n, {0, 1});
            AddQuad(a, b, d, e);
        }
}

namespace {
// Grid coordinates along one side of a rounded box, spaced evenly in angle over the rounding.
std::vector<float> RoundedSamples(float half, float radius, int steps) {
    // Past the flat part the offsets grow with the tangent of equal angle steps up to 45 degrees,
    // where the neighbouring face takes over. Half 1, radius 0.25 and 2 steps give -1, -0.854,
    // -0.75, 0.75, 0.854, 1.
    const float inner = half - radius;
    std::vector<float> out;
    for (int k = steps; k >= 1; --k) out.push_back(-inner - radius * std::tan(0.25f * kPi * k / steps));
    out.push_back(-inner);
    // When the radius takes up the whole half side, both ends of the flat part fall on 0 and one
    // sample is enough.
    if (inner > 1e-6f) out.push_back(inner);
    for (int k = 1; k <= steps; ++k) out.push_back(inner + radius * std::tan(0.25f * kPi * k / steps));
    return out;
}
}  // namespace

void MeshBuilder::AddRoundedBox(Vec3 center, Vec3 size, float radius, int steps) {
    const float h[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    radius = std::clamp(radius, 0.0f, std::min({h[0], h[1], h[2]}));
    steps = std::max(steps, 1);
    // Without a radius each surface point would equal its inner point below, leaving no direction
    // to take a normal from.
    if (radius <= 0) {
        AddBox(center, size);
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int bAxis = (axis + 1) % 3, cAxis = (axis + 2) % 3;
        const std::vector<float> sb = RoundedSamples(h[bAxis], radius, steps);
        const std::vector<float> sc = RoundedSamples(h[cAxis], radius, steps);
        for (int sign = -1; sign <= 1; sign += 2) {
            const uint32_t first = static_cast<uint32_t>(m_vertices.size());
            for (size_t i = 0; i < sb.size(); ++i)
                for (size_t k = 0; k < sc.size(); ++k) {
                    float p[3];
                    p[axis] = static_cast<float>(sign) * h[axis];
                    p[bAxis] = sb[i];
                    p[cAxis] = sc[k];
                    float in[3];
                    // Clamping to the box shrunk by the radius finds the nearest inner point. The
                    // direction from there to the grid point is the normal, and going one radius
                    // along it lands on the rounded surface. Over the flat part only the face axis
                    // differs, so the point stays on the plain face.
                    for (int a = 0; a < 3; ++a) in[a] = std::clamp(p[a], -(h[a] - radius), h[a] - radius);
                    const Vec3 inner{in[0], in[1], in[2]};
                    const Vec3 n = (Vec3{p[0], p[1], p[2]} - inner).Normalized();
                    const Vec2 uv{(sb[i] / h[bAxis] + 1) * 0.5f, (sc[k] / h[cAxis] + 1) * 0.5f};
                    AddVertex(center + inner + n * radius, n, uv);
                }
            const uint32_t stride = static_cast<uint32_t>(sc.size());
            for (uint32_t i = 0; i + 1 < sb.size(); ++i)
                for (uint32_t k = 0; k + 1 < stride; ++k) {
                    // Grid point (i, k) has index first + i * stride + k, so adding stride steps
                    // along bAxis and adding 1 steps along cAxis.
                    const uint32_t a = first + i * stride + k;
                    AddQuad(a, a + stride, a + stride + 1, a + 1);
                }
        }
    }
}

void MeshBuilder::AddPrism(const std::vector<Vec2>& polygon, Vec3 origin, Vec3 u, Vec3 v, Vec3 w, float thickness) {
    const size_t count = polygon.size();
    if (count < 3) return;
    const Vec3 wn = w.Normalized();
    // The polygon's plane is the middle of the slab, which reaches half the thickness to either
    // side.
    const Vec3 half = wn * (thickness * 0.5f);
    Vec2 centroid;
    for (const Vec2& p : polygon) centroid += p;
    centroid = centroid / static_cast<float>(count);
    auto at = [&](Vec2 p) { return origin + u * p.x + v * p.y; };
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 n = wn * static_cast<float>(side);
        const uint32_t first = static_cast<uint32_t>(m_vertices.size());
        for (const Vec2& p : polygon) AddVertex(at(p) + half * static_cast<float>(side), n, p);
        // A fan around the first point, which is why the polygon must be convex: four points give
        // (0, 1, 2) and (0, 2, 3).
        for (uint32_t i = 1; i + 1 < count; ++i) AddTriangle(first, first + i, first + i + 1);
    }
    const Vec3 mid = at(centroid);
    for (size_t i = 0; i < count; ++i) {
        const Vec3 a = at(polygon[i]), b = at(polygon[(i + 1) % count]);
        Vec3 n = Cross(b - a, wn).Normalized();
        // The cross product points in or out depending on whether the points run clockwise. In a
        // convex polygon the average point lies inside, so a normal facing it is flipped.
        if (Dot(n, (a + b) * 0.5f - mid) < 0) n = -n;
        const uint32_t i0 = AddVertex(a - half, n, {0, 0});
        const uint32_t i1 = AddVertex(b - half, n, {1, 0});
        const uint32_t i2 = AddVertex(b + half, n, {1, 1});
        const uint32_t i3 = AddVertex(a + half, n, {0, 1});
        AddQuad(i0, i1, i2, i3);
    }
}

// The matrix must be invertible for the normals. Appended vertices keep their own colours, and the
// current colour and sub-mesh of this builder stay as they were.
void MeshBuilder::Append(const MeshBuilder& other, const Mat4& m) {
    const Mat4 inv = m.Inverse();
    // Read before anything is added: with 24 vertices already here, index 0 of the other builder
    // becomes 24.
    const uint32_t base = static_cast<uint32_t>(m_vertices.size());
    for (Vertex v : other.m_vertices) {
        v.position = m.MultiplyPoint3x4(v.position);
        const Vec3 n = v.normal;
        // Normals go through the inverse transpose so that non-uniform scales keep them upright.
        v.normal = Vec3{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                        inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                        inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z}
                       .Normalized();
        m_vertices.push_back(v);
    }
    if (m_subIndices.size() < other.m_subIndices.size()) m_subIndices.resize(other.m_subIndices.size());
    for (size_t s = 0; s < other.m_subIndices.size(); ++s)
        for (uint32_t i : other.m_subIndices[s]) m_subIndices[s].push_back(base + i);
}

// Copies the collected data, so the builder can go on growing and build again.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subs;
    for (const auto& list : m_subIndices) {
        // Lists of 6 and 3 indices give {0, 6} and {6, 3}. An empty list still gets its entry,
        // which keeps later sub-meshes on their material slots.
        subs.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(list.size())});
        indices.insert(indices.end(), list.begin(), list.end());
    }
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->Set(m_vertices, std::move(indices), std::move(subs));
    return mesh;
}

}  // namespace apogee
