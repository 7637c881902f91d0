/*
 * Builds the engine's stock shapes as meshes around the origin. Sphere, cylinder, cone, capsule
 * and ring hand a profile to the lathe, the boxes use the builder's own box calls, and torus,
 * gear, plane and quad add their vertices and normals by hand. The winding of those quads is free,
 * because the builder turns each triangle to the side of its normals. Get makes a shape on first
 * use and then shares it, while Generate makes a new mesh on each call.
 */
#include "engine/render/primitives.h"

#include <array>
#include <cmath>

#include "engine/render/mesh_builder.h"

namespace apogee {
namespace {

constexpr int kRoundSegments = 32;

// Angles run from the outward radius towards +y, so -90 is the bottom and 90 the top. There are
// steps + 1 points: the sphere's 17 go from (0, -0.5) through (0.5, 0) at i = 8 to (0, 0.5).
std::vector<ProfilePoint> Arc(float radius, float centerY, float fromDegrees, float toDegrees, int steps) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / steps) * kDeg2Rad;
        out.push_back({radius * std::cos(a), centerY + radius * std::sin(a)});
    }
    return out;
}

std::shared_ptr<Mesh> MakeSphere() {
    MeshBuilder b;
    b.AddLathe(Arc(0.5f, 0, -90, 90, 16), kRoundSegments, 60.0f);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> MakeCylinder() {
    MeshBuilder b;
    // The profile turns by 90 degrees at both rims, past the default 40, which gives caps and wall
    // separate normals.
    b.AddLathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, kRoundSegments);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MakeCone() {
    MeshBuilder b;
    b.AddLathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, kRoundSegments);
    return b.Build("Cone");
}

std::shared_ptr<Mesh> MakeCapsule() {
    MeshBuilder b;
    std::vector<ProfilePoint> profile = Arc(0.5f, -0.5f, -90, 0, 8);
    const std::vector<ProfilePoint> top = Arc(0.5f, 0.5f, 0, 90, 8);
    // The joint between the two arcs, from (0.5, -0.5) to (0.5, 0.5), becomes the straight wall;
    // the whole capsule is 2 high.
    profile.insert(profile.end(), top.begin(), top.end());
    b.AddLathe(profile, kRoundSegments, 60.0f);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> MakeTorus() {
    MeshBuilder b;
    constexpr float kRing = 0.4f, kTube = 0.1f;
    constexpr int kAround = 32, kTubeSteps = 12;
    std::vector<uint32_t> ids;
    // Both loops include their end value, so the seams have a second set of vertices with u or v
    // at 1; sharing the first set would run the texture backwards across the last strip. That
    // makes 33 * 13 = 429 vertices.
    for (int i = 0; i <= kAround; ++i)
        for (int j = 0; j <= kTubeSteps; ++j) {
            const float t = 2 * kPi * i / kAround, p = 2 * kPi * j / kTubeSteps;
            const Vec3 n{std::cos(p) * std::cos(t), std::sin(p), std::cos(p) * std::sin(t)};
            const Vec3 pos{(kRing + kTube * std::cos(p)) * std::cos(t), kTube * std::sin(p),
                           (kRing + kTube * std::cos(p)) * std::sin(t)};
            ids.push_back(b.AddVertex(pos, n, {static_cast<float>(i) / kAround, static_cast<float>(j) / kTubeSteps}));
        }
    constexpr int stride = kTubeSteps + 1;
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kTubeSteps; ++j) {
            const uint32_t a = ids[i * stride + j];
            b.AddQuad(a, ids[(i + 1) * stride + j], ids[(i + 1) * stride + j + 1], ids[i * stride + j + 1]);
        }
    return b.Build("Torus");
}

std::shared_ptr<Mesh> MakeRing() {
    MeshBuilder b;
    // Repeating the first point closes the cross-section; the last interval is the inner wall.
    b.AddLathe({{0.35f, -0.05f}, {0.5f, -0.05f}, {0.5f, 0.05f}, {0.35f, 0.05f}, {0.35f, -0.05f}}, 48);
    return b.Build("Ring");
}

std::shared_ptr<Mesh> MakeGear() {
    MeshBuilder b;
    constexpr int kTeeth = 12;
    constexpr float kTip = 0.5f, kRoot = 0.41f, kHole = 0.14f, kHalf = 0.1f;
    // One tooth: root, rising flank, flat tip, falling flank (fractions of the tooth's pitch).
    constexpr std::array<std::pair<float, float>, 6> kTooth{
        {{0.0f, kRoot}, {0.12f, kRoot}, {0.3f, kTip}, {0.55f, kTip}, {0.73f, kRoot}, {0.86f, kRoot}}};
    // Each tooth covers 30 degrees, with its tip from 9 to 16.5. The last entry stops at 0.86
    // because the next tooth's first point continues the root, giving 72 points in all.
    std::vector<Vec2> outline;  // (angle, radius)
    for (int t = 0; t < kTeeth; ++t)
        for (const auto& [f, r] : kTooth) outline.emplace_back((static_cast<float>(t) + f) * 2 * kPi / kTeeth, r);
    const size_t n = outline.size();
    auto point = [](Vec2 ar, float radius, float y) {
        return Vec3{radius * std::cos(ar.x), y, radius * std::sin(ar.x)};
    };
    for (int side = -1; side <= 1; side += 2) {
        const float y = kHalf * static_cast<float>(side);
        const Vec3 up{0, static_cast<float>(side), 0};
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = outline[i], c = outline[(i + 1) % n];
            auto uv = [](Vec3 p) { return Vec2{p.x + 0.5f, p.z + 0.5f}; };
            const Vec3 p0 = point(a, kHole, y), p1 = point(a, a.y, y), p2 = point(c, c.y, y), p3 = point(c, kHole, y);
            // C++ leaves the order of these AddVertex calls open; that only changes the numbering,
            // since the returned ids hold the corners in place.
            b.AddQuad(b.AddVertex(p0, up, uv(p0)), b.AddVertex(p1, up, uv(p1)), b.AddVertex(p2, up, uv(p2)),
                      b.AddVertex(p3, up, uv(p3)));
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], c = outline[(i + 1) % n];
        // Outer wall, one flat face per outline edge so the teeth stay crisp.
        const Vec3 o0 = point(a, a.y, -kHalf), o1 = point(c, c.y, -kHalf);
        const Vec3 edge = o1 - o0;
        const Vec3 out = Vec3{edge.z, 0, -edge.x}.Normalized();
        // The perpendicular may point either way; a negative dot with a point on the wall means it
        // faces the axis and is turned round.
        const Vec3 outward = Dot(out, o0) < 0 ? -out : out;
        b.AddQuad(b.AddVertex(o0, outward, {0, 0}), b.AddVertex(o1, outward, {1, 0}),
                  b.AddVertex(o1 + Vec3{0, 2 * kHalf, 0}, outward, {1, 1}),
                  b.AddVertex(o0 + Vec3{0, 2 * kHalf, 0}, outward, {0, 1}));
        // The hole's wall faces the axis.
        const Vec3 h0 = point(a, kHole, -kHalf), h1 = point(c, kHole, -kHalf);
        // Taken from each corner's own angle, so neighbouring faces agree at their shared edge and
        // the hole looks round.
        const Vec3 n0{-std::cos(a.x), 0, -std::sin(a.x)}, n1{-std::cos(c.x), 0, -std::sin(c.x)};
        b.AddQuad(b.AddVertex(h0, n0, {0, 0}), b.AddVertex(h1, n1, {1, 0}),
                  b.AddVertex(h1 + Vec3{0, 2 * kHalf, 0}, n1, {1, 1}),
                  b.AddVertex(h0 + Vec3{0, 2 * kHalf, 0}, n0, {0, 1}));
    }
    return b.Build("Gear");
}

std::shared_ptr<Mesh> MakePlane() {
    MeshBuilder b;
    const Vec3 up{0, 1, 0};
    b.AddQuad(b.AddVertex({-0.5f, 0, -0.5f}, up, {0, 0}), b.AddVertex({-0.5f, 0, 0.5f}, up, {0, 1}),
              b.AddVertex({0.5f, 0, 0.5f}, up, {1, 1}), b.AddVertex({0.5f, 0, -0.5f}, up, {1, 0}));
    return b.Build("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    MeshBuilder b;
    const Vec3 back{0, 0, -1};
    b.AddQuad(b.AddVertex({-0.5f, -0.5f, 0}, back, {0, 0}), b.AddVertex({-0.5f, 0.5f, 0}, back, {0, 1}),
              b.AddVertex({0.5f, 0.5f, 0}, back, {1, 1}), b.AddVertex({0.5f, -0.5f, 0}, back, {1, 0}));
    return b.Build("Quad");
}

std::shared_ptr<Mesh> MakeBox() {
    MeshBuilder b;
    b.AddBox({}, Vec3::One());
    return b.Build("Box");
}

std::shared_ptr<Mesh> MakeRoundedBox() {
    MeshBuilder b;
    b.AddRoundedBox({}, Vec3::One(), 0.15f, 3);
    return b.Build("RoundedBox");
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    // Indexed by the enum's value, so this order must match the enumerators; a swap would misname
    // shapes without a compile error.
    static constexpr std::array<const char*, kPrimitiveTypeCount> kNames{
        "Box", "RoundedBox", "Sphere", "Cylinder", "Cone", "Capsule", "Torus", "Ring", "Gear", "Plane", "Quad"};
    return kNames[static_cast<size_t>(type)];
}

std::shared_ptr<Mesh> Primitives::Generate(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return MakeBox();
        case PrimitiveType::RoundedBox:
            return MakeRoundedBox();
        case PrimitiveType::Sphere:
            return MakeSphere();
        case PrimitiveType::Cylinder:
            return MakeCylinder();
        case PrimitiveType::Cone:
            return MakeCone();
        case PrimitiveType::Capsule:
            return MakeCapsule();
        case PrimitiveType::Torus:
            return MakeTorus();
        case PrimitiveType::Ring:
            return MakeRing();
        case PrimitiveType::Gear:
            return MakeGear();
        case PrimitiveType::Plane:
            return MakePlane();
        case PrimitiveType::Quad:
            return MakeQuad();
    }
    return MakeBox();
}

std::shared_ptr<Mesh> Primitives::Get(PrimitiveType type) {
    static std::array<std::shared_ptr<Mesh>, kPrimitiveTypeCount> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    // The cache keeps its own reference, so the mesh outlives its renderers, and a Set on it shows
    // up wherever it is shared.
    if (!slot) slot = Generate(type);
    return slot;
}

}  // namespace apogee
