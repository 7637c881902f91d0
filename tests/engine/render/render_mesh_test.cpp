// Procedural meshes: shared once, outward-facing, closed where they should be, the sizes the
// header promises.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/render/mesh_builder.h"
#include "engine/render/primitives.h"

namespace apogee {
namespace {

Vec3 At(const Mesh& m, uint32_t i) { return m.Vertices()[i].position; }

// Signed volume by the divergence theorem, measured from `origin`: the same from every origin
// when the surface is closed, positive when its triangles face outwards.
double Volume(const Mesh& m, Vec3 origin) {
    double v = 0;
    const auto& idx = m.Indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3 a = At(m, idx[t]) - origin, b = At(m, idx[t + 1]) - origin, c = At(m, idx[t + 2]) - origin;
        v += Dot(a, Cross(b - a, c - a)) / 6.0;
    }
    return v;
}

struct PrimitiveCase {
    PrimitiveType type;
    bool closed;
    double volume;  // expected enclosed volume (closed meshes), 0 = not checked
    double tolerance;
    Vec3 min, max;  // expected bounds
};

// gtest prints a parameter in test listings (and so in ctest's names): the primitive's name
// rather than a dump of the struct's bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << PrimitiveName(c.type); }

constexpr double kPi64 = 3.14159265358979;
const PrimitiveCase kCases[] = {
    {PrimitiveType::Box, true, 1.0, 1e-4, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    // An inner 0.7 cube grown by 0.15: i^3 + 6 i^2 r + 3 pi i r^2 + 4/3 pi r^3.
    {PrimitiveType::RoundedBox,
     true,
     0.343 + 0.441 + 3 * kPi64 * 0.7 * 0.0225 + 4.0 / 3 * kPi64 * 0.003375,
     0.02,
     {-0.5f, -0.5f, -0.5f},
     {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Sphere, true, kPi64 / 6, 0.03, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Cylinder, true, kPi64 / 4, 0.01, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Cone, true, kPi64 / 12, 0.01, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Capsule, true, kPi64 / 4 + kPi64 / 6, 0.03, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    // A twelve-sided tube holds 4.5% less than a round one.
    {PrimitiveType::Torus, true, 2 * kPi64* kPi64 * 0.4 * 0.01, 0.06, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}},
    {PrimitiveType::Ring, true, kPi64*(0.25 - 0.1225) * 0.1, 0.01, {-0.5f, -0.05f, -0.5f}, {0.5f, 0.05f, 0.5f}},
    {PrimitiveType::Gear, true, 0, 0, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}},
    {PrimitiveType::Plane, false, 0, 0, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    {PrimitiveType::Quad, false, 0, 0, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
};

class PrimitiveShape : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveShape, HasTheSizeVolumeAndOrientationItPromises) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = Primitives::Get(c.type);
    ASSERT_TRUE(mesh);
    SCOPED_TRACE(PrimitiveName(c.type));
    EXPECT_EQ(mesh->Name(), PrimitiveName(c.type));
    ASSERT_GT(mesh->TriangleCount(), 0u);
    const Bounds b = mesh->LocalBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.Min()[i], c.min[i], 0.02f) << "axis " << i;
        EXPECT_NEAR(b.Max()[i], c.max[i], 0.02f) << "axis " << i;
    }
    if (c.closed) {
        const double v0 = Volume(*mesh, {});
        EXPECT_GT(v0, 0) << "triangles face inwards";
        EXPECT_NEAR(Volume(*mesh, {3, -2, 5}), v0, 1e-4 + std::fabs(v0) * 1e-4) << "the surface is not closed";
        if (c.volume > 0) {
            EXPECT_NEAR(v0, c.volume, c.volume * c.tolerance);
        }
    }
}

TEST_P(PrimitiveShape, TrianglesFaceTheWayTheirNormalsPointAndUvsStayInRange) {
    const auto mesh = Primitives::Get(GetParam().type);
    int disagreeing = 0;
    const auto& idx = mesh->Indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vertex& a = mesh->Vertices()[idx[t]];
        const Vertex& b = mesh->Vertices()[idx[t + 1]];
        const Vertex& c = mesh->Vertices()[idx[t + 2]];
        const Vec3 face = Cross(b.position - a.position, c.position - a.position);
        if (Dot(face, a.normal + b.normal + c.normal) <= 0) ++disagreeing;
    }
    EXPECT_EQ(disagreeing, 0);
    for (const Vertex& v : mesh->Vertices()) {
        EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-3f);
        EXPECT_GE(v.uv.x, -1e-4f);
        EXPECT_LE(v.uv.x, 1 + 1e-4f);
        EXPECT_GE(v.uv.y, -1e-4f);
        EXPECT_LE(v.uv.y, 1 + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveShape, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(PrimitiveName(p.param.type)); });

TEST(Primitives, AreGeneratedOnceAndSharedWhileGenerateMakesFreshCopies) {
    for (int t = 0; t < kPrimitiveTypeCount; ++t) {
        const auto type = static_cast<PrimitiveType>(t);
        const auto a = Primitives::Get(type);
        EXPECT_EQ(a, Primitives::Get(type)) << PrimitiveName(type);
        const auto fresh = Primitives::Generate(type);
        EXPECT_NE(fresh->Id(), a->Id());
        EXPECT_EQ(fresh->Vertices().size(), a->Vertices().size());
    }
}

TEST(Primitives, FrontFacesWindClockwiseOnScreen) {
    // The box's -z face seen by a viewer at z = -5 looking along +z (x right, y up on screen):
    // the triangles of that face run clockwise, the convention the renderer culls by.
    const auto box = Primitives::Get(PrimitiveType::Box);
    const auto& idx = box->Indices();
    int facing = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vertex& a = box->Vertices()[idx[t]];
        if (a.normal.z > -0.9f) continue;
        const Vec3 b = box->Vertices()[idx[t + 1]].position, c = box->Vertices()[idx[t + 2]].position;
        const float signedArea =
            (b.x - a.position.x) * (c.y - a.position.y) - (b.y - a.position.y) * (c.x - a.position.x);
        EXPECT_LT(signedArea, 0) << "counter-clockwise front face";
        ++facing;
    }
    EXPECT_EQ(facing, 2);
}

TEST(MeshBuilder, OrientsTrianglesByNormalsDropsDegenerateOnesAndKeepsSubMeshes) {
    MeshBuilder b;
    const uint32_t a = b.AddVertex({0, 0, 0}, {0, 1, 0}, {});
    const uint32_t c = b.AddVertex({1, 0, 0}, {0, 1, 0}, {});
    const uint32_t d = b.AddVertex({0, 0, 1}, {0, 1, 0}, {});
    b.AddTriangle(a, c, d);  // given with its face pointing down; flipped to face up
    b.AddTriangle(a, a, d);  // no area: dropped
    b.SetSubMesh(2);
    b.AddTriangle(a, d, c);
    const auto mesh = b.Build("Test");
    ASSERT_EQ(mesh->SubMeshCount(), 3);
    EXPECT_EQ(mesh->SubMeshes()[0].indexCount, 3u);
    EXPECT_EQ(mesh->SubMeshes()[1].indexCount, 0u);
    EXPECT_EQ(mesh->SubMeshes()[2].indexCount, 3u);
    for (int t = 0; t < 2; ++t) {
        const auto& i = mesh->Indices();
        const Vec3 face =
            Cross(At(*mesh, i[t * 3 + 1]) - At(*mesh, i[t * 3]), At(*mesh, i[t * 3 + 2]) - At(*mesh, i[t * 3]));
        EXPECT_GT(face.y, 0);
    }
}

TEST(MeshBuilder, AppendTransformsPositionsAndKeepsNormalsUnderNonUniformScale) {
    MeshBuilder part;
    part.AddVertex({1, 1, 0}, Vec3{1, 1, 0}.Normalized(), {});
    MeshBuilder whole;
    whole.Append(part, Mat4::TRS({0, 2, 0}, Quat::Identity(), {2, 1, 1}));
    const auto mesh = whole.Build("Scaled");
    const Vertex& v = mesh->Vertices()[0];
    EXPECT_EQ(v.position, (Vec3{2, 3, 0}));
    // The surface x + y = 2 becomes x / 2 + y = 2: its normal leans towards y.
    EXPECT_NEAR(v.normal.x, 1 / std::sqrt(5.0f), 1e-4f);
    EXPECT_NEAR(v.normal.y, 2 / std::sqrt(5.0f), 1e-4f);
}

TEST(MeshColor, PacksToBytesAndBack) {
    const Color c{1.0f, 0.5f, 0.0f, 0.25f};
    const uint32_t p = PackColor(c);
    EXPECT_EQ(p & 0xff, 255u);
    EXPECT_EQ((p >> 8) & 0xff, 128u);
    EXPECT_EQ((p >> 16) & 0xff, 0u);
    EXPECT_EQ(p >> 24, 64u);
    const Color back = UnpackColor(p);
    EXPECT_NEAR(back.g, 0.5f, 0.003f);
    EXPECT_NEAR(back.a, 0.25f, 0.003f);
    EXPECT_EQ(PackColor({2, -1, 0.5f, 1}), PackColor({1, 0, 0.5f, 1}));  // clamped
}

}  // namespace
}  // namespace apogee
