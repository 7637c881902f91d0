// Building a frame for the backend: batching and instancing, culling, transparency order, the sky,
// scene settings, lights, blob shadows and particle quads.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/fixtures/stand_in_art.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_world.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// A camera at (0, 2, -10) looking along +z.
Camera& LookForward(test::Harness& h) {
    GameObject& go = h.Create("Camera");
    // Nothing hands this camera to the RenderWorld, so the frame must find it in the scene. The
    // rotation stays at identity, which is what makes it look along +z.
    go.SetTag("MainCamera");
    go.transform().SetPosition({0, 2, -10});
    return go.AddComponent<Camera>();
}

// The component belongs to its game object, so the returned reference is good only while the
// harness lives and the object is not destroyed. Callers use it to change the renderer before the
// frame is built.
MeshRenderer& Put(test::Harness& h, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vec3 at) {
    GameObject& go = h.Create("Thing");
    go.transform().SetPosition(at);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMesh(std::move(mesh));
    r.SetSharedMaterial(std::move(material));
    return r;
}

// Two calls with the same type get the same shared mesh from Primitives::Get, so boxes put down
// separately can still land in one batch.
MeshRenderer& Put(test::Harness& h, PrimitiveType mesh, std::shared_ptr<Material> material, Vec3 at) {
    return Put(h, Primitives::Get(mesh), std::move(material), at);
}

// Builds the frame directly, without stepping the engine: scene changes made just before the call
// must already show, and particles exist only if the test stepped first. The frame points at
// materials such as the sky, so those must outlive it.
RenderFrame Build(test::Harness& h) {
    RenderFrame f;
    h->Module<RenderWorld>().BuildFrame(f);
    return f;
}

TEST(RenderFrame, OneMeshAndMaterialMakeOneInstancedBatch) {
    test::Harness h;
    LookForward(h);
    auto shared = Material::Lit("Shared", {1, 0.5f, 0});
    // A ten by ten grid: x runs from -5 to 4 and z from 5 to 14, the division being an integer
    // one. Box 37 stands at x = 2, z = 8. All of them are in view, so culling does not disturb the
    // counts.
    for (int i = 0; i < 100; ++i)
        Put(h, PrimitiveType::Box, shared, {static_cast<float>(i % 10) - 5, 0, 5.0f + i / 10});
    const RenderFrame f = Build(h);
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].instanceCount, 100u);
    EXPECT_EQ(f.instances.size(), 100u);
    EXPECT_EQ(f.stats.batches, 1);
    EXPECT_EQ(f.stats.visible, 100);
    EXPECT_EQ(f.instances[0].color[1], 0.5f);
}

struct BatchCase {
    const char* what;
    int batches;
};

TEST(RenderFrame, BatchesSplitOnlyWhereMeshTextureOrStateDiffer) {
    // Each scene gets its own harness, so nothing from an earlier one is counted. That harness is
    // gone when the lambda returns; the checks below therefore read only sizes and values stored
    // in the frame itself.
    auto build = [](auto scene) {
        test::Harness h;
        LookForward(h);
        scene(h);
        return Build(h);
    };
    // Shared by all the scenes below. It stays white because the first scene recolours the private
    // copies that GetMaterial makes, and a later one changes a clone.
    auto body = Material::Lit("Body", {1, 1, 1});
    // Per-renderer copies that differ only in colour still share a batch: colour is per instance.
    RenderFrame f = build([&](test::Harness& h) {
        for (int i = 0; i < 5; ++i)
            Put(h, PrimitiveType::Box, body, {static_cast<float>(i), 0, 5})
                .GetMaterial()
                ->SetMainColor({0.2f * i, 0, 0});
    });
    EXPECT_EQ(f.opaque.size(), 1u);
    // The box made with i = 3 has red 0.2 * 3 = 0.6, so this also checks that the instances of a
    // batch keep the order in which the boxes were created.
    EXPECT_EQ(f.instances[3].color[0], 0.6f);
    f = build([&](test::Harness& h) {
        Put(h, PrimitiveType::Box, body, {0, 0, 5});
        Put(h, PrimitiveType::Sphere, body, {1, 0, 5});
        // The sphere was created between the two boxes, yet this box must join the first one: two
        // batches rather than three.
        Put(h, PrimitiveType::Box, body, {2, 0, 5});
    });
    EXPECT_EQ(f.opaque.size(), 2u) << "two meshes";
    f = build([&](test::Harness& h) {
        Put(h, PrimitiveType::Box, body, {0, 0, 5});
        // The clone has the body's mesh, colour and blend mode, so the gloss value is the only
        // thing that can split the batch.
        auto glossy = body->Clone();
        glossy->SetFloat("_Gloss", 0.9f);
        Put(h, PrimitiveType::Box, glossy, {1, 0, 5});
    });
    EXPECT_EQ(f.opaque.size(), 2u) << "a uniform differs";
    f = build([&](test::Harness& h) {
        // This object has one material per sub-mesh, while the next has just the body, which then
        // serves both of its parts. Two objects of two parts make four instances. Face and body
        // are both plain white lit materials, so each sub-mesh keeps its two instances in one
        // batch.
        auto r = &Put(h, test::TwoPartMesh(), body, {0, 0, 5});
        r->SetSharedMaterials({body, Material::Lit("Face", Color::White())});
        Put(h, test::TwoPartMesh(), body, {1, 0, 5});
    });
    EXPECT_EQ(f.opaque.size(), 2u) << "one batch per sub-mesh; the second face joins the body's material";
    EXPECT_EQ(f.instances.size(), 4u);
}

TEST(RenderFrame, CullsWhatTheCameraCannotSee) {
    test::Harness h;
    Camera& cam = LookForward(h);
    // With the camera at z = -10 the far plane lies at z = 90. The last box covers z = 89.3 to
    // 90.3 and must be kept, since a renderer that is partly inside still shows.
    cam.SetClipPlanes(0.3f, 100);
    auto m = Material::Lit("M", Color::White());
    Put(h, PrimitiveType::Box, m, {0, 0, 5});      // in view
    Put(h, PrimitiveType::Box, m, {0, 0, -20});    // behind
    Put(h, PrimitiveType::Box, m, {0, 0, 200});    // past the far plane
    Put(h, PrimitiveType::Box, m, {80, 0, 5});     // far to the side
    Put(h, PrimitiveType::Box, m, {0, 0, 89.8f});  // straddles the far plane
    const RenderFrame f = Build(h);
    // The renderer count is taken before culling and the visible count after it, so the two differ
    // by the three boxes that were dropped.
    EXPECT_EQ(f.stats.renderers, 5);
    EXPECT_EQ(f.stats.visible, 2);
    EXPECT_EQ(f.instances.size(), 2u);
}

TEST(RenderFrame, TransparentDrawsComeBackToFrontAfterTheOpaqueOnes) {
    test::Harness h;
    LookForward(h);
    auto glass = Material::Lit("Glass", {1, 1, 1, 0.5f});
    glass->SetBlend(BlendMode::Alpha);
    // Created in the order z = 2, 30, 10, so neither creation order nor its reverse gives the
    // expected 30, 10, 2. The solid box comes last to show that it still goes to the opaque list.
    Put(h, PrimitiveType::Sphere, glass, {0, 0, 2});
    Put(h, PrimitiveType::Box, glass, {0, 0, 30});
    Put(h, PrimitiveType::Sphere, glass, {0, 0, 10});
    Put(h, PrimitiveType::Box, Material::Lit("Solid", Color::White()), {0, 0, 5});
    const RenderFrame f = Build(h);
    EXPECT_EQ(f.opaque.size(), 1u);
    // Far box, then the two spheres (next to each other in the order, so one batch).
    ASSERT_EQ(f.transparent.size(), 2u);
    // Larger than any depth in the scene, so the first instance passes. After that each z must be
    // strictly smaller than the one before, across batch borders as well as within a batch.
    float last = 1e9f;
    int drawn = 0;
    for (const MeshBatch& b : f.transparent)
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i, ++drawn) {
            // Element 14 of the model matrix is the z of its translation, here the object's world
            // z. The camera looks along +z, so a larger z means farther away.
            const float z = f.instances[i].model[14];
            EXPECT_LT(z, last);
            last = z;
        }
    // Without this count the loop above would also pass on batches that hold no instances.
    EXPECT_EQ(drawn, 3);
}

TEST(RenderFrame, SkyMaterialPaintsTheBackgroundAndIsNotDrawnAsAMesh) {
    test::Harness h;
    Camera& cam = LookForward(h);
    auto sky = Material::Create("Sky", ShaderKind::Sky);
    sky->SetColor("_Top", {0, 0, 1});
    // Centred on the origin and scaled by 500, the sphere surrounds the camera. It is the only
    // mesh in the scene, so an empty opaque list proves that it was taken out because of its
    // shader kind.
    Put(h, PrimitiveType::Sphere, sky, {}).transform().SetLocalScale(Vec3::One() * 500);
    RenderFrame f = Build(h);
    EXPECT_EQ(f.sky, sky.get());
    EXPECT_TRUE(f.opaque.empty());
    // The sky sphere is still in the scene; the clear flags alone must make the frame drop it and
    // use the background colour.
    cam.SetClearFlags(CameraClear::SolidColor);
    cam.SetBackgroundColor({1, 0, 0});
    f = Build(h);
    EXPECT_EQ(f.sky, nullptr);
    EXPECT_EQ(f.clearColor, (Color{1, 0, 0}));
}

TEST(RenderFrame, CarriesTheSettingsAsTheyAreWhenBuilt) {
    test::Harness h;
    LookForward(h);
    // A reference to the live settings, so the edits below reach the module without being set
    // again. The frame receives the values they have at the moment it is built.
    RenderSettings& s = h->Module<RenderWorld>().Settings();
    s.fog = true;
    s.fogColor = {0.41f, 0.45f, 0.86f};
    s.fogEndDistance = 85;
    RenderFrame f = Build(h);
    EXPECT_TRUE(f.settings.fog);
    EXPECT_EQ(f.settings.fogEndDistance, 85);
    // The launch pushes the fog out a little every frame.
    s.fogStartDistance = Lerp(s.fogStartDistance, 100.0f, 0.5f);
    s.fogEndDistance = Lerp(s.fogEndDistance, 500.0f, 0.5f);
    f = Build(h);
    // Half way from 0 to 100 is 50, and half way from 85 to 500 is 292.5. The start distance was
    // not set before, so the first number also depends on its default being 0.
    EXPECT_EQ(f.settings.fogStartDistance, 50);
    EXPECT_EQ(f.settings.fogEndDistance, 292.5f);
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 1280);
}

TEST(RenderFrame, UsesTheBrightestLightOrTheDefaultSun) {
    test::Harness h;
    LookForward(h);
    // There is no Light component yet, so the direction must come from the settings, normalized
    // because the frame carries a unit vector.
    RenderFrame f = Build(h);
    EXPECT_NEAR(Distance(f.lightDirection, h->Module<RenderWorld>().Settings().defaultLightDirection.Normalized()), 0,
                1e-5f);
    GameObject& dim = h.Create("Dim");
    dim.AddComponent<Light>().SetIntensity(0.3f);
    GameObject& sun = h.Create("Sun");
    sun.transform().SetEulerAngles({90, 0, 0});  // straight down
    Light& l = sun.AddComponent<Light>();
    l.SetIntensity(1.5f);
    l.SetColor({1, 0.5f, 0});
    f = Build(h);
    EXPECT_NEAR(f.lightDirection.y, -1, 1e-5f);
    // The frame's light colour is already multiplied by the intensity: red 1 * 1.5 = 1.5 and green
    // 0.5 * 1.5 = 0.75. Values above 1 are not clamped.
    EXPECT_NEAR(f.lightColor.r, 1.5f, 1e-5f);
    EXPECT_NEAR(f.lightColor.g, 0.75f, 1e-5f);
    // With the sun's object inactive the dim light is the brightest one left: its default red of 1
    // times 0.3. The default sun returns only when no light is active.
    sun.SetActive(false);
    f = Build(h);
    EXPECT_NEAR(f.lightColor.r, 0.3f, 1e-5f);
}

TEST(RenderFrame, BlobShadowsFadeWithHeightAboveTheGround) {
    test::Harness h;
    LookForward(h);
    RenderSettings& s = h->Module<RenderWorld>().Settings();
    s.shadowStrength = 0.4f;
    s.shadowFadeHeight = 4;
    auto m = Material::Lit("M", Color::White());
    struct Case {
        float bottom;  // height of the box's underside
        float alpha;   // expected, 0 = no shadow
    };
    // Alpha is the strength times the share of the fade height still left: at 2 of 4 units, 0.4 *
    // (1 - 2 / 4) = 0.2. At 5 the box is past the fade height, and at -3 its underside is below
    // the ground; neither casts.
    for (const Case c : {Case{0, 0.4f}, Case{2, 0.2f}, Case{3, 0.1f}, Case{5, 0}, Case{-3, 0}}) {
        test::Harness one;
        LookForward(one);
        // Every case runs in a fresh harness holding a single box, so the settings are copied over
        // from the outer one.
        one->Module<RenderWorld>().Settings() = s;
        // The unit box is centred on its origin, so the centre sits half a unit above the wanted
        // underside.
        Put(one, PrimitiveType::Box, m, {0, c.bottom + 0.5f, 5}).SetCastShadow(true);
        const RenderFrame f = Build(one);
        // A fully faded shadow is left out of the list rather than stored with alpha 0.
        if (c.alpha == 0) {
            EXPECT_TRUE(f.shadows.empty()) << c.bottom;
            continue;
        }
        ASSERT_EQ(f.shadows.size(), 1u) << c.bottom;
        EXPECT_NEAR(f.shadows[0].alpha, c.alpha, 1e-4f) << c.bottom;
        EXPECT_EQ(f.shadows[0].center.y, 0) << "on the ground plane";
    }
    Put(h, PrimitiveType::Box, m, {0, 0.5f, 5});  // does not cast
    EXPECT_TRUE(Build(h).shadows.empty());
    // The scene-wide switch wins over the renderer's own flag: this box asks for a shadow and
    // still gets none.
    s.blobShadows = false;
    Put(h, PrimitiveType::Box, m, {1, 0.5f, 5}).SetCastShadow(true);
    EXPECT_TRUE(Build(h).shadows.empty());
}

TEST(RenderFrame, DestroyedAndDisabledRenderersAreNotDrawn) {
    test::Harness h;
    LookForward(h);
    auto m = Material::Lit("M", Color::White());
    MeshRenderer& a = Put(h, PrimitiveType::Box, m, {0, 0, 5});
    MeshRenderer& b = Put(h, PrimitiveType::Box, m, {1, 0, 5});
    Put(h, PrimitiveType::Box, m, {2, 0, 5});
    // Destroying removes the whole object, disabling only the one component. The frame is built
    // with no step in between, so both must drop out at once. The reference a must not be used
    // after this line.
    h->Destroy(a.gameObject());
    b.SetEnabled(false);
    EXPECT_EQ(Build(h).instances.size(), 1u);
}

ParticleSystem& Sparks(test::Harness& h, ParticleRenderMode mode, BlendMode blend, Vec3 at) {
    ParticleSettings s;
    s.rateOverTime = 0;
    // Ten particles at time 0, in one cycle. With no angle and no radius they all leave from one
    // point in one direction, which makes the quads predictable.
    s.bursts = {{0, 10, 1, 0.1f}};
    s.startSpeed = 3;
    s.angle = 0;
    s.radius = 0;
    s.renderMode = mode;
    s.blend = blend;
    GameObject& go = h.Create("Sparks");
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles({-90, 0, 0});  // emitting upwards
    return go.AddComponent<ParticleSystem>(s);
}

TEST(RenderFrame, ParticlesBecomeQuadsInOneBatchPerBlendMode) {
    test::Harness h;
    LookForward(h);
    Sparks(h, ParticleRenderMode::Billboard, BlendMode::Additive, {0, 0, 5});
    Sparks(h, ParticleRenderMode::Horizontal, BlendMode::Alpha, {2, 0, 8});
    Sparks(h, ParticleRenderMode::Stretched, BlendMode::Alpha, {-2, 0, 6});
    // The burst goes off during the step; a frame built before it would hold no particles.
    h.Step();
    const RenderFrame f = Build(h);
    // Three systems of ten make 30 quads, at four vertices each 120. The 20 alpha quads fill the
    // front of the buffer, so the additive batch begins at quad 20.
    EXPECT_EQ(f.stats.particles, 30);
    EXPECT_EQ(f.particleVertices.size(), 120u);
    ASSERT_EQ(f.particleBatches.size(), 2u);
    EXPECT_EQ(f.particleBatches[0].blend, BlendMode::Alpha) << "alpha first, back to front";
    EXPECT_EQ(f.particleBatches[0].quadCount, 20u);
    EXPECT_EQ(f.particleBatches[1].blend, BlendMode::Additive);
    EXPECT_EQ(f.particleBatches[1].firstQuad, 20u);
    // The farther alpha system (z = 8, flat on the ground) comes first: its corners share a height.
    for (int v = 0; v < 4; ++v) EXPECT_NEAR(f.particleVertices[v].position.y, f.particleVertices[0].position.y, 1e-4f);
    // Stretched sparks point along their upward flight: the quad is taller than wide.
    const ParticleVertex* s = &f.particleVertices[40];
    // Vertex 40 is where the stretched system starts, after ten flat quads of four corners.
    // Corners 0 to 1 span the width of a quad and corners 1 to 2 its height.
    EXPECT_GT(std::fabs(s[2].position.y - s[1].position.y), std::fabs(s[1].position.x - s[0].position.x));
    // Billboards face the camera: corners share the camera-facing depth.
    const ParticleVertex* b = &f.particleVertices[80];
    // Vertex 80 is the first corner of quad 20, the start of the additive batch. The camera looks
    // straight along z, so an equal z means an equal depth.
    for (int v = 0; v < 4; ++v) EXPECT_NEAR(b[v].position.z, b[0].position.z, 1e-4f);
}

TEST(RenderWorld, SimulatesParticlesInTheRenderStepAndDrawsThroughTheBackend) {
    struct Counting : RenderBackend {
        RenderStats DrawFrame(const RenderFrame& frame) override {
            ++frames;
            instances = frame.instances.size();
            // Arbitrary numbers that the scene could not produce by itself; finding the 7 in
            // LastStats shows that the backend's answer is what gets stored.
            return {7, 12, 3};
        }
        int frames = 0;
        size_t instances = 0;
    } backend;
    // Made after the backend and so destroyed before it, because the world is given only the
    // backend's address.
    test::Harness h;
    LookForward(h);
    Put(h, PrimitiveType::Box, Material::Lit("M", Color::White()), {0, 0, 5});
    RenderWorld& world = h->Module<RenderWorld>();
    h.Step(2);
    EXPECT_EQ(world.LastFrame().instances.size(), 0u) << "headless: no frame is built";
    world.SetBackend(&backend);
    h.Step(3);
    EXPECT_EQ(backend.frames, 3);
    EXPECT_EQ(backend.instances, 1u);
    EXPECT_EQ(world.LastStats().drawCalls, 7);
    // Draws at once without a step, so the frame count goes from 3 to 4.
    world.DrawNow();
    EXPECT_EQ(backend.frames, 4);
}

}  // namespace
}  // namespace apogee
