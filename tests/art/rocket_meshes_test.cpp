// The rocket's parts: stages that stack, the bottom's fins and bell, two sub-meshes each, the nose
// cone's face patch, all known to the mesh library by the names scenes use.
#include "art/rocket_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "art/art_register.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh_library.h"

namespace apogee {
namespace {

class RocketMeshesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterArt(); }
};

TEST_F(RocketMeshesTest, StagesStackAndTheBottomCarriesFinsAndABell) {
    const Bounds stage = MeshLibrary::Find("RocketStage")->LocalBounds();
    EXPECT_NEAR(stage.Min().y, 0.0f, 1e-4f);
    EXPECT_NEAR(stage.Max().y, RocketMeshes::kStageHeight, 1e-4f);
    EXPECT_NEAR(stage.extents.x, 0.53f, 0.03f);
    const Bounds bottom = MeshLibrary::Find("RocketBottom")->LocalBounds();
    EXPECT_LT(bottom.Min().y, -0.2f);
    EXPECT_NEAR(bottom.Max().y, RocketMeshes::kStageHeight, 1e-4f);
    EXPECT_GT(bottom.extents.x, 0.5f);  // the fins reach past the body
    for (const char* name : {"RocketStage", "RocketBottom", "MiniRocket"}) {
        const auto m = MeshLibrary::Find(name);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(m->SubMeshCount(), 2) << name;
        for (const SubMesh& s : m->SubMeshes()) EXPECT_GT(s.indexCount, 0u) << name;
    }
    const Bounds mini = MeshLibrary::Find("MiniRocket")->LocalBounds();
    EXPECT_NEAR(mini.Max().y - mini.Min().y, 0.7f, 0.02f);
}

TEST_F(RocketMeshesTest, NoseConeFaceIsSubMeshOneFacingMinusZWithFullUvs) {
    const auto nose = MeshLibrary::Find("NoseCone");
    ASSERT_EQ(nose->SubMeshCount(), 2);
    const SubMesh face = nose->SubMeshes()[1];
    ASSERT_GT(face.indexCount, 0u);
    Vec3 normalSum;
    Vec2 lo{1, 1}, hi{0, 0};
    for (uint32_t i = face.firstIndex; i < face.firstIndex + face.indexCount; ++i) {
        const Vertex& v = nose->Vertices()[nose->Indices()[i]];
        normalSum += v.normal;
        lo = {std::min(lo.x, v.uv.x), std::min(lo.y, v.uv.y)};
        hi = {std::max(hi.x, v.uv.x), std::max(hi.y, v.uv.y)};
    }
    const Vec3 n = normalSum.Normalized();
    EXPECT_LT(n.z, -0.9f);
    EXPECT_NEAR(n.x, 0.0f, 0.02f);
    EXPECT_EQ(lo, (Vec2{0, 0}));
    EXPECT_EQ(hi, (Vec2{1, 1}));
    // Left of the face (u = 0) is on the viewer's left (-x) when looking along +z.
    for (uint32_t i = face.firstIndex; i < face.firstIndex + face.indexCount; ++i) {
        const Vertex& v = nose->Vertices()[nose->Indices()[i]];
        if (v.uv.x == 0) {
            EXPECT_LT(v.position.x, 0);
        }
        if (v.uv.x == 1) {
            EXPECT_GT(v.position.x, 0);
        }
    }
}

}  // namespace
}  // namespace apogee
