// Materials and renderers: named properties, shared materials against per-renderer instances,
// and the material array swap the character's face relies on.
#include <gtest/gtest.h>

#include "engine/fixtures/stand_in_art.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "harness/harness.h"

namespace apogee {
namespace {

TEST(Material, NamedPropertiesFallBackAndCountChanges) {
    auto sky = Material::Create("Sky", ShaderKind::Sky);
    EXPECT_FALSE(sky->HasColor("_Top"));
    EXPECT_EQ(sky->GetColor("_Top", Color::Black()), Color::Black());
    EXPECT_EQ(sky->GetFloat("_mult", 2.5f), 2.5f);
    // The starting version is read rather than assumed, so only the difference counts. Reading
    // properties, including missing ones, comes before this point.
    const uint32_t v0 = sky->Version();
    sky->SetColor("_Top", {0.2f, 0.3f, 0.4f});
    sky->SetColor("_Top", {0.3f, 0.3f, 0.4f});
    sky->SetFloat("_mult", 1.06f);
    sky->SetFloat("_pwer", 1.91f);
    EXPECT_EQ(sky->GetColor("_Top"), (Color{0.3f, 0.3f, 0.4f}));
    EXPECT_EQ(sky->GetFloat("_mult"), 1.06f);
    EXPECT_EQ(sky->GetFloat("_pwer"), 1.91f);
    EXPECT_TRUE(sky->HasFloat("_pwer"));
    // Four sets make four versions: writing _Top a second time counts again, although it replaces
    // the value instead of adding a property.
    EXPECT_EQ(sky->Version(), v0 + 4);
    auto face = Material::Lit("Face", Color::White());
    EXPECT_FALSE(face->MainTexture());
    face->SetMainTexture(test::Swatch(2));
    // Two calls to Swatch with the same number compare equal, so the texture can be checked
    // without keeping a pointer to it.
    EXPECT_EQ(face->GetTexture("_MainTex"), test::Swatch(2));
    EXPECT_TRUE(face->HasTexture("_MainTex"));
}

// The clone starts with the source's blend mode and a marked name. Changing its colour must leave
// the source red, so the two cannot share their property storage.
TEST(Material, ClonesAreIndependent) {
    auto a = Material::Lit("Body", {1, 0, 0});
    a->SetBlend(BlendMode::Alpha);
    auto b = a->Clone();
    EXPECT_EQ(b->Name(), "Body (Instance)");
    EXPECT_EQ(b->Blend(), BlendMode::Alpha);
    b->SetMainColor({0, 1, 0});
    EXPECT_EQ(a->MainColor(), (Color{1, 0, 0}));
    EXPECT_EQ(b->MainColor(), (Color{0, 1, 0}));
}

// The mesh has two sub-meshes whatever the list holds, so a list of one material or none exercises
// the fallback for the missing slots.
MeshRenderer& MakeRenderer(test::Harness& h, std::vector<std::shared_ptr<Material>> materials) {
    auto& r = h.Create("R").AddComponent<MeshRenderer>();
    r.SetMesh(test::TwoPartMesh());
    r.SetSharedMaterials(std::move(materials));
    return r;
}

TEST(MeshRenderer, SharedMaterialChangesReachEveryUserButAnInstanceIsPrivate) {
    test::Harness h;
    auto shared = Material::Lit("Shared", Color::White());
    MeshRenderer& a = MakeRenderer(h, {shared});
    MeshRenderer& b = MakeRenderer(h, {shared});
    // Changed after both renderers received it: they hold the same object, so b sees the new grey
    // without being told.
    shared->SetMainColor({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(b.SharedMaterial()->MainColor(), (Color{0.5f, 0.5f, 0.5f}));

    // The first call copies the shared material and puts the copy in the renderer's slot. From
    // then on SharedMaterial returns that copy too, and the original no longer reaches a.
    auto own = a.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.GetMaterial(), own) << "copied once, then kept";
    EXPECT_EQ(a.SharedMaterial(), own);
    own->SetMainColor({1, 0, 0});
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_EQ(shared->MainColor(), (Color{0.5f, 0.5f, 0.5f}));
    // Assigning a shared material discards the private copy, so the next GetMaterial has to make a
    // new one instead of handing out the red one.
    a.SetSharedMaterial(shared);
    EXPECT_NE(a.GetMaterial(), shared) << "a new shared material is copied again when asked";
}

TEST(MeshRenderer, SwappingSlotOneThroughACopyOfTheArrayShowsAnotherFace) {
    test::Harness h;
    std::vector<std::shared_ptr<Material>> faces;
    // The loop further down picks faces up to index 3, so there must be at least four swatches.
    for (int i = 0; i < test::kSwatchCount; ++i) {
        faces.push_back(Material::Lit("Face", Color::White()));
        faces.back()->SetMainTexture(test::Swatch(i));
    }
    MeshRenderer& r = MakeRenderer(h, {Material::Lit("Body", {1, 0.3f, 0.3f}), faces[0]});
    // Begins with a face other than the initial one and ends on face 0, so each pass is a real
    // change, including the way back.
    for (int emoji : {1, 3, 2, 0}) {
        std::vector<std::shared_ptr<Material>> copy = r.GetMaterials();
        // Changing the local array does nothing to the renderer until SetMaterials hands it back.
        // Slot 0, the body, travels along untouched.
        copy[1] = faces[static_cast<size_t>(emoji)];
        r.SetMaterials(copy);
        // Compares addresses: the slot must hold the very material that was assigned, not a copy
        // of it.
        EXPECT_EQ(r.MaterialForSubMesh(1), faces[static_cast<size_t>(emoji)].get());
        EXPECT_EQ(r.MaterialForSubMesh(1)->MainTexture(), test::Swatch(emoji));
    }
    EXPECT_EQ(r.SharedMaterials().size(), 2u);
    EXPECT_EQ(faces[0]->MainTexture(), test::Swatch(0)) << "the shared faces stay as made";
}

TEST(MeshRenderer, SubMeshesPastTheArrayUseTheLastMaterial) {
    test::Harness h;
    auto only = Material::Lit("Only", Color::White());
    MeshRenderer& r = MakeRenderer(h, {only});
    EXPECT_EQ(r.MaterialForSubMesh(0), only.get());
    // Slot 1 does not exist, so the lookup falls back to the last entry, here slot 0. With an
    // empty list there is no last entry and the answer is null, which callers must expect.
    EXPECT_EQ(r.MaterialForSubMesh(1), only.get());
    MeshRenderer& none = MakeRenderer(h, {});
    EXPECT_EQ(none.MaterialForSubMesh(0), nullptr);
    EXPECT_EQ(none.SharedMaterial(), nullptr);
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    test::Harness h;
    MeshRenderer& r = MakeRenderer(h, {Material::Lit("M", Color::White())});
    // Replaces the two-part mesh with the unit box, whose half extents of 0.5 make the numbers
    // below easy to follow.
    r.SetMesh(Primitives::Get(PrimitiveType::Box));
    r.transform().SetPosition({5, 1, 0});
    r.transform().SetLocalScale({2, 4, 1});
    r.transform().SetEulerAngles({0, 90, 0});
    const Bounds b = r.WorldBounds();
    // Scaling by 2, 4, 1 gives half extents of 1, 2, 0.5. The quarter turn about y then swaps x
    // and z, leaving 0.5, 2, 1 around the object's position.
    EXPECT_NEAR(b.center.x, 5, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);  // depth 1 turned onto x
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace apogee
